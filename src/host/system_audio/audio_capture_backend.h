#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <stdexcept>

namespace qev {

enum class AudioSampleType { int16, int32, float32 };

// How the samples of a buffer are laid out: interleaved frames of `channels` samples each.
struct AudioFormat {
    AudioSampleType sampleType = AudioSampleType::float32;
    int sampleRate = 48000;
    int channels = 2;

    int bytesPerSample() const { return sampleType == AudioSampleType::int16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool operator==(const AudioFormat &) const = default;
};

// A run of captured samples in host byte order.
struct AudioBuffer {
    AudioFormat format;
    QByteArray samples; // whole frames

    qsizetype frameCount() const { return format.bytesPerFrame() > 0 ? samples.size() / format.bytesPerFrame() : 0; }
};

// The capture stream failed while it ran (the sound server went away, a read failed).
class AudioStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The audio output monitor could not be opened (no sound server, or no monitor of its output).
class AudioDeviceUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One capture of the system's sound output, used from one thread at a time: opened by the start
// of a recording, then read on the recorder's worker thread until it is closed.
class AudioCaptureStream {
public:
    virtual ~AudioCaptureStream() = default;
    // Blocks until the next buffer. None once the stream has been interrupted; AudioStreamError
    // when the capture fails.
    virtual std::optional<AudioBuffer> read() = 0;
    // Makes a read in progress, or the next one, return none; callable from any thread.
    virtual void interrupt() = 0;
};

// Opens captures of the default output's monitor.
class AudioCaptureBackend {
public:
    virtual ~AudioCaptureBackend() = default;
    // AudioDeviceUnavailable when there is nothing to capture; other failures as std::exception.
    virtual std::unique_ptr<AudioCaptureStream> open() = 0;
};

} // namespace qev
