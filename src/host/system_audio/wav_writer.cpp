#include "system_audio/wav_writer.h"

#include <QtEndian>

namespace qev {

namespace {
constexpr quint16 kPcm = 1;
constexpr quint16 kIeeeFloat = 3;

void put16(QByteArray &out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
} // namespace

WavWriter::~WavWriter() {
    if (m_file.isOpen()) finish();
}

QByteArray WavWriter::header(const AudioFormat &format, quint32 dataBytes) {
    QByteArray h;
    h.reserve(44);
    h.append("RIFF");
    put32(h, 36 + dataBytes);
    h.append("WAVE");
    h.append("fmt ");
    put32(h, 16);
    put16(h, format.sampleType == AudioSampleType::float32 ? kIeeeFloat : kPcm);
    put16(h, quint16(format.channels));
    put32(h, quint32(format.sampleRate));
    put32(h, quint32(format.sampleRate * format.bytesPerFrame()));
    put16(h, quint16(format.bytesPerFrame()));
    put16(h, quint16(format.bytesPerSample() * 8));
    h.append("data");
    put32(h, dataBytes);
    return h;
}

bool WavWriter::fail(const QString &what) {
    m_error = what + QStringLiteral(": ") + m_file.errorString();
    return false;
}

bool WavWriter::create(const QString &path) {
    m_file.setFileName(path);
    m_format.reset();
    m_dataBytes = 0;
    // Unbuffered: a refused write is seen at once, not when a buffer is flushed later. A new file
    // only, readable by its owner alone (a recording is private); an existing one is never replaced.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("Cannot create %1").arg(path));
    return true;
}

bool WavWriter::write(const AudioBuffer &buffer) {
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("The audio file is not open");
        return false;
    }
    if (!m_format) {
        if (m_file.write(header(buffer.format, 0)) != 44) return fail(QStringLiteral("Cannot write the WAV header"));
        m_format = buffer.format;
    } else if (*m_format != buffer.format) {
        m_error = QStringLiteral("The audio format changed during the recording");
        return false;
    }
    if (m_dataBytes + buffer.samples.size() > maxDataBytes) {
        m_error = QStringLiteral("The WAV file reached its largest size");
        return false;
    }
    // Samples are written in host byte order; WAV is little-endian, as are the machines Qev runs on.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const qint64 written = m_file.write(buffer.samples);
    if (written > 0) m_dataBytes += written;
    if (written != buffer.samples.size()) return fail(QStringLiteral("Cannot write audio samples"));
    return true;
}

bool WavWriter::finish() {
    if (!m_file.isOpen()) return true;
    if (!m_format) {
        m_file.close();
        m_file.remove();
        return true;
    }
    // Only whole frames count: a write cut short may have left part of one.
    const qint64 whole = m_dataBytes - m_dataBytes % m_format->bytesPerFrame();
    const bool fixed = m_file.seek(0) && m_file.write(header(*m_format, quint32(whole))) == 44 && m_file.flush();
    if (!fixed) fail(QStringLiteral("Cannot finish the WAV header"));
    m_file.close();
    return fixed;
}

} // namespace qev
