#pragma once

#include "system_audio/audio_capture_backend.h"

#include <QFile>
#include <QString>

namespace qev {

// Writes one WAV file (RIFF, "fmt " and "data" chunks): PCM of 16 or 32-bit integers, or 32-bit
// floats, in the format of the first buffer. The header's sizes are written when the file is
// finished; a file cut short by a crash still opens, with a data size of 0 that readers ignore or
// repair. WAV whatever the file's extension.
class WavWriter {
public:
    // Above this many data bytes the sizes no longer fit the header's 32-bit fields.
    static constexpr qint64 maxDataBytes = 0xFFFFFFFFLL - 36;

    WavWriter() = default;
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;
    ~WavWriter();

    // Creates the file, empty, readable and writable by its owner only (0600). False, with
    // errorString(), when it cannot be created, also when a file of that name exists already
    // (never replaced).
    bool create(const QString &path);
    // Appends the buffer's samples, writing the header before the first ones in their format. False
    // when the write fails (a full disk, a file-size limit) or the format differs from the first.
    bool write(const AudioBuffer &buffer);
    // Fixes the sizes in the header and closes the file. A file that never got a buffer is
    // removed instead. False when the header could not be written.
    bool finish();

    bool isOpen() const { return m_file.isOpen(); }
    bool hasData() const { return m_format.has_value(); }
    QString errorString() const { return m_error; }

    // The 44 bytes of a header for `dataBytes` bytes of samples.
    static QByteArray header(const AudioFormat &format, quint32 dataBytes);

private:
    bool fail(const QString &what);

    QFile m_file;
    std::optional<AudioFormat> m_format;
    qint64 m_dataBytes = 0;
    QString m_error;
};

} // namespace qev
