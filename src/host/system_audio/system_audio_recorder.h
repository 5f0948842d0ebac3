#pragma once

#include "core/utils/console_line.h"
#include "system_audio/audio_capture_backend.h"
#include "system_audio/wav_writer.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qev {

// A failure of the recorder's own.
class RecorderError : public std::runtime_error {
public:
    enum class Kind { alreadyRecording, permissionDenied, cannotGetDefaultDevice, cannotCreateStream, cannotStartCapture };

    explicit RecorderError(Kind kind) : std::runtime_error(description(kind).toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    static QString description(Kind kind);

private:
    Kind m_kind;
};

// Records the sound the computer plays (the sound server's output monitor) into a WAV file, with
// a gain. One per process, owned by the host.
//
// Idle -> Recording by a start that succeeds; back to Idle by a stop, or by the capture failing
// or the file refusing a write (a stream error: the recording ends and what was written is kept).
// A start creates the output file before it returns (so a caller told "recording" can rely on
// it); the WAV header follows the first buffer's format, and a recording that got no buffer
// leaves no file.
//
// startRecording and stopRecording block and are meant for a worker thread (the channel runs
// them off the UI thread); they are serialised against each other. Buffers are read, amplified
// and written on the recorder's own capture thread; the stop joins that thread before the file is
// closed, so closing never meets a write. isRecording may be read from any thread.
// recordingStateChanged is emitted on the thread the recorder lives on (the UI thread).
class SystemAudioRecorder : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<AudioCaptureBackend>()>;

    // `backend` opens captures (the sound server's by default, from its module on first use);
    // `console` takes the diagnostic lines.
    explicit SystemAudioRecorder(BackendFactory backend = {}, ConsoleLineSink console = {}, QObject *parent = nullptr);
    ~SystemAudioRecorder() override;

    // The gain used for a requested one: within 1 ... 5, 1 for a value that is not a number.
    static float clampGain(double gain);
    // Amplifies the samples in place, clipping: floats to -1 ... 1, integers to their range with
    // the lowest value of a 16-bit sample at -32767.
    static void applyGain(AudioBuffer &buffer, float gain);

    // Starts a recording into `path`. `includeMicrophone` changes nothing: only the output is
    // captured. RecorderError alreadyRecording while one runs (it goes on untouched);
    // cannotGetDefaultDevice without a sound server or monitor; std::runtime_error when the file
    // cannot be created or the capture fails to start.
    void startRecording(const QString &path, bool includeMicrophone, double gain);
    // Ends the recording and closes its file; returns at once, silently, when none runs.
    void stopRecording();

    bool isRecording() const { return m_recording.load(); }
    float gain() const { return m_gain.load(); }

Q_SIGNALS:
    void recordingStateChanged(bool recording);

private:
    void capture(AudioCaptureStream *stream);
    // Ends the recording from the capture thread after a failure.
    void endWithStreamError(const QString &reason);
    void notify(bool recording);
    void joinCapture();

    BackendFactory m_backendFactory;
    std::unique_ptr<AudioCaptureBackend> m_backend;
    ConsoleLineSink m_console;
    std::mutex m_control; // start and stop
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<float> m_gain{2.0f};
    std::unique_ptr<AudioCaptureStream> m_stream;
    std::thread m_thread;
    WavWriter m_writer; // touched by the capture thread while it runs, else under m_control
};

} // namespace qev
