// The system-audio capture over the sound server (PulseAudio, or PipeWire's pulse server), through
// its simple blocking API: the default output's monitor as 48 kHz stereo 32-bit floats.
#include "system_audio/audio_capture_backend.h"

#include <QtGlobal>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>

namespace qev {

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
// About 20 ms a read: a stop waits at most that long for the read in progress.
constexpr int kFramesPerRead = kRate / 50;

class PulseCaptureStream final : public AudioCaptureStream {
public:
    explicit PulseCaptureStream(pa_simple *connection) : m_connection(connection) {}
    ~PulseCaptureStream() override { pa_simple_free(m_connection); }

    std::optional<AudioBuffer> read() override {
        if (m_interrupted.load()) return std::nullopt;
        AudioBuffer buffer{AudioFormat{AudioSampleType::float32, kRate, kChannels}, QByteArray()};
        buffer.samples.resize(qsizetype(kFramesPerRead) * buffer.format.bytesPerFrame());
        int error = 0;
        if (pa_simple_read(m_connection, buffer.samples.data(), size_t(buffer.samples.size()), &error) < 0)
            throw AudioStreamError(std::string("Sound server read failed: ") + pa_strerror(error));
        if (m_interrupted.load()) return std::nullopt;
        return buffer;
    }

    void interrupt() override { m_interrupted.store(true); }

private:
    pa_simple *m_connection;
    std::atomic<bool> m_interrupted{false};
};

class PulseCaptureBackend final : public AudioCaptureBackend {
public:
    std::unique_ptr<AudioCaptureStream> open() override {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = kRate;
        spec.channels = kChannels;
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.fragsize = uint32_t(kFramesPerRead * kChannels * sizeof(float));
        int error = 0;
        pa_simple *connection = pa_simple_new(nullptr, "Qev", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                              "System audio recording", &spec, nullptr, &attributes, &error);
        if (!connection) throw AudioDeviceUnavailable(std::string("Sound server: ") + pa_strerror(error));
        return std::make_unique<PulseCaptureStream>(connection);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT AudioCaptureBackend *qevSystemAudioBackend() { return new PulseCaptureBackend; }

} // namespace qev
