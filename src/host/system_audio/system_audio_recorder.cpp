/*
 * Pulls buffers from a capture stream on a dedicated thread, amplifies them and hands them to the
 * WAV writer. startRecording opens the stream, creates the file and launches the thread; the
 * recording ends through stopRecording or, after a failure, through endWithStreamError on the
 * thread itself. m_control serialises start and stop, while atomics carry state to and from the
 * capture thread, which never takes that lock. Whoever swaps m_recording from true to false
 * announces the end, so it is signalled once.
 */
#include "system_audio/system_audio_recorder.h"

#include "core/platform/lazy_module.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qev {

namespace {

const QString kModuleFile = QStringLiteral("libQevSystemAudio.so");
constexpr char kModuleEntry[] = "qevSystemAudioBackend";

// The sound server's capture, from its module (which alone links the sound server's library).
std::unique_ptr<AudioCaptureBackend> moduleBackend() {
    try {
        using Entry = AudioCaptureBackend *();
        // The entry returns a raw pointer, owned from here on. A load failure becomes
        // AudioDeviceUnavailable, which startRecording reports as cannotGetDefaultDevice.
        return std::unique_ptr<AudioCaptureBackend>(lazyModuleFunction<Entry>(kModuleFile, kModuleEntry)());
    } catch (const LazyModuleError &e) {
        // Without the module (or the sound server's library it needs) nothing can be captured.
        throw AudioDeviceUnavailable(e.message().toStdString());
    }
}

template<typename Sample>
Sample *samplesOf(AudioBuffer &buffer) {
    // The non-const data() detaches shared bytes, so amplifying does not alter another copy of the
    // buffer.
    return reinterpret_cast<Sample *>(buffer.samples.data());
}

} // namespace

QString RecorderError::description(Kind kind) {
    switch (kind) {
    case Kind::alreadyRecording: return QStringLiteral("Already recording");
    case Kind::permissionDenied:
        return QStringLiteral("Screen recording permission denied. Please grant permission in System Settings > "
                              "Privacy & Security > Screen Recording");
    case Kind::cannotGetDefaultDevice: return QStringLiteral("Cannot get the audio output monitor for capture");
    case Kind::cannotCreateStream: return QStringLiteral("Cannot create capture stream");
    case Kind::cannotStartCapture: return QStringLiteral("Cannot start audio capture");
    }
    return {};
}

SystemAudioRecorder::SystemAudioRecorder(BackendFactory backend, ConsoleLineSink console, QObject *parent)
    : QObject(parent), m_backendFactory(backend ? std::move(backend) : BackendFactory(moduleBackend)),
      m_console(console ? std::move(console) : ConsoleLineSink(consoleLine)) {}

// A capture that failed has already cleared m_recording, so stopRecording returns without joining.
// The join here is still needed: destroying a joinable std::thread terminates the process.
SystemAudioRecorder::~SystemAudioRecorder() {
    stopRecording();
    std::lock_guard lock(m_control);
    joinCapture();
    m_writer.finish();
}

float SystemAudioRecorder::clampGain(double gain) {
    // NaN would pass through the min and max below, as its comparisons are false. Otherwise 0.5
    // gives 1 and 9 gives 5.
    if (std::isnan(gain)) return 1.0f;
    return float(std::max(std::min(gain, 5.0), 1.0));
}

void SystemAudioRecorder::applyGain(AudioBuffer &buffer, float gain) {
    // Whole frames only: trailing bytes short of a frame stay unamplified.
    const qsizetype count = buffer.frameCount() * buffer.format.channels;
    switch (buffer.format.sampleType) {
    case AudioSampleType::float32: {
        float *s = samplesOf<float>(buffer);
        for (qsizetype i = 0; i < count; ++i) s[i] = std::min(1.0f, std::max(-1.0f, s[i] * gain));
        break;
    }
    case AudioSampleType::int16: {
        qint16 *s = samplesOf<qint16>(buffer);
        for (qsizetype i = 0; i < count; ++i) {
            // At gain 2, 20000 scales to about 1.22 and is stored as 32767; -20000 becomes -32767.
            const float c = float(s[i]) / 32767.0f * gain;
            s[i] = c <= -1.0f ? qint16(-32767) : qint16(std::min(1.0f, c) * 32767.0f);
        }
        break;
    }
    case AudioSampleType::int32: {
        qint32 *s = samplesOf<qint32>(buffer);
        constexpr float scale = 2147483648.0f; // 2^31
        for (qsizetype i = 0; i < count; ++i) {
            const float c = float(s[i]) / scale * gain;
            if (c <= -1.0f) {
                s[i] = std::numeric_limits<qint32>::min();
            } else {
                // 2^31 itself does not fit: the largest value is one less.
                const double v = std::trunc(double(std::min(1.0f, c)) * 2147483648.0);
                // With sample 2^30 and gain 2, v is 2^31, which qint32 cannot hold. The limit is
                // applied in double, as float cannot represent 2147483647.
                s[i] = qint32(std::min(v, 2147483647.0));
            }
        }
        break;
    }
    }
}

void SystemAudioRecorder::startRecording(const QString &path, bool includeMicrophone, double gain) {
    // Only the output monitor is captured: the microphone has its own source.
    Q_UNUSED(includeMicrophone);
    std::lock_guard lock(m_control);
    // Checked before anything changes, so a refused start leaves the running recording's gain and
    // file alone.
    if (m_recording.load()) throw RecorderError(RecorderError::Kind::alreadyRecording);
    m_gain.store(clampGain(gain));
    // Must precede m_writer.create and the new thread: the old one may still be in its final
    // steps, and assigning over a joinable std::thread terminates the process.
    joinCapture(); // a capture that ended with a stream error

    std::unique_ptr<AudioCaptureStream> stream;
    try {
        // Kept for later starts; when the factory throws, it stays empty and the next start tries
        // again.
        if (!m_backend) m_backend = m_backendFactory();
        stream = m_backend->open();
    } catch (const AudioDeviceUnavailable &e) {
        m_console(QStringLiteral("❌ No audio output monitor: %1").arg(QString::fromUtf8(e.what())));
        throw RecorderError(RecorderError::Kind::cannotGetDefaultDevice);
    }
    if (!stream) throw RecorderError(RecorderError::Kind::cannotCreateStream);
    // The file exists once the start has returned; without any buffer the stop removes it again.
    if (!m_writer.create(path)) throw std::runtime_error(m_writer.errorString().toStdString());

    m_stream = std::move(stream);
    // Both flags are set before the thread runs. A stale m_stopping would end its loop at once,
    // and a first read that fails must find m_recording true to end the recording.
    m_stopping.store(false);
    m_recording.store(true);
    m_thread = std::thread([this, s = m_stream.get()] { capture(s); });
    notify(true);
    m_console(QStringLiteral("✅ System audio recording started from the sound server's output monitor"));
}

void SystemAudioRecorder::stopRecording() {
    std::lock_guard lock(m_control);
    if (!m_recording.load()) return;
    // Set before the interrupt, so a read that fails because of it counts as part of the stop.
    // m_recording stays true until the file is closed.
    m_stopping.store(true);
    if (m_stream) m_stream->interrupt();
    joinCapture();
    const bool finished = m_writer.finish();
    if (!finished) m_console(QStringLiteral("❌ Error closing the audio file: %1").arg(m_writer.errorString()));
    // The capture may have ended by itself meanwhile, and reported it.
    if (m_recording.exchange(false)) {
        notify(false);
        m_console(QStringLiteral("✅ System audio recording stopped"));
    }
}

// Called with m_control held. The thread uses the stream through a raw pointer, so the stream goes
// only after the join.
void SystemAudioRecorder::joinCapture() {
    if (m_thread.joinable()) m_thread.join();
    m_stream.reset();
}

void SystemAudioRecorder::capture(AudioCaptureStream *stream) {
    while (!m_stopping.load()) {
        std::optional<AudioBuffer> buffer;
        try {
            buffer = stream->read();
        } catch (const std::exception &e) {
            endWithStreamError(QString::fromUtf8(e.what()));
            return;
        }
        if (!buffer) return; // interrupted by the stop
        // No write, hence no header: a recording of empty buffers alone leaves no file.
        if (buffer->samples.isEmpty()) continue;
        applyGain(*buffer, m_gain.load());
        // Nothing saved means nothing recorded: the recording ends rather than go on in vain.
        if (!m_writer.write(*buffer)) {
            endWithStreamError(m_writer.errorString());
            return;
        }
    }
}

// Runs on the capture thread, so it neither takes m_control, which a stop holds while joining, nor
// joins itself; the next start or the destructor does that. The file is closed before m_recording
// turns false.
void SystemAudioRecorder::endWithStreamError(const QString &reason) {
    if (m_stopping.load()) return; // the stop closes the file
    m_console(QStringLiteral("❌ Stream stopped with error: %1").arg(reason));
    if (!m_writer.finish()) m_console(QStringLiteral("❌ Error closing the audio file: %1").arg(m_writer.errorString()));
    if (m_recording.exchange(false)) notify(false);
}

// Queued because callers may hold m_control: a slot run directly could deadlock by calling
// stopRecording. Calls still pending are dropped when the recorder is destroyed.
void SystemAudioRecorder::notify(bool recording) {
    QMetaObject::invokeMethod(this, [this, recording] { Q_EMIT recordingStateChanged(recording); }, Qt::QueuedConnection);
}

} // namespace qev
