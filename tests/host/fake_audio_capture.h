#pragma once

#include "system_audio/audio_capture_backend.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <variant>

namespace qev::hosttest {

// A capture the test feeds: each buffer given (or failure) is what the next read returns. The
// test keeps the state; the recorder owns the backend made over it.
struct FakeAudioCapture {
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::variant<AudioBuffer, std::string>> pending; // a text: the read fails with it
        bool interrupted = false;
        bool unavailable = false;
        int opened = 0;
        int reads = 0; // reads that returned a buffer
    };

    class Stream final : public AudioCaptureStream {
    public:
        explicit Stream(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::optional<AudioBuffer> read() override {
            std::unique_lock lock(m_state->mutex);
            m_state->changed.wait(lock, [&] { return m_state->interrupted || !m_state->pending.empty(); });
            if (m_state->interrupted) return std::nullopt;
            auto next = std::move(m_state->pending.front());
            m_state->pending.pop_front();
            m_state->changed.notify_all();
            if (const std::string *failure = std::get_if<std::string>(&next)) throw AudioStreamError(*failure);
            ++m_state->reads;
            return std::get<AudioBuffer>(std::move(next));
        }
        void interrupt() override {
            std::lock_guard lock(m_state->mutex);
            m_state->interrupted = true;
            m_state->changed.notify_all();
        }

    private:
        std::shared_ptr<State> m_state;
    };

    class Backend final : public AudioCaptureBackend {
    public:
        explicit Backend(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::unique_ptr<AudioCaptureStream> open() override {
            std::lock_guard lock(m_state->mutex);
            if (m_state->unavailable) throw AudioDeviceUnavailable("Connection refused");
            ++m_state->opened;
            m_state->interrupted = false;
            return std::make_unique<Stream>(m_state);
        }

    private:
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    std::function<std::unique_ptr<AudioCaptureBackend>()> factory() const {
        return [s = state] { return std::make_unique<Backend>(s); };
    }
    void setUnavailable(bool unavailable) {
        std::lock_guard lock(state->mutex);
        state->unavailable = unavailable;
    }
    // Hands a buffer (or a failure) to the capture and waits until it has been taken.
    void feed(std::variant<AudioBuffer, std::string> next) {
        std::unique_lock lock(state->mutex);
        state->pending.push_back(std::move(next));
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return state->pending.empty() || state->interrupted; });
    }
};

// A buffer of interleaved samples of one type.
template<typename Sample>
AudioBuffer audioBuffer(AudioSampleType type, int channels, std::initializer_list<Sample> samples) {
    AudioBuffer buffer{AudioFormat{type, 48000, channels}, QByteArray()};
    for (Sample s : samples) buffer.samples.append(reinterpret_cast<const char *>(&s), sizeof s);
    return buffer;
}

} // namespace qev::hosttest
