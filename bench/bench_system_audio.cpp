// The system-audio recorder's work per captured buffer, for one minute of 48 kHz stereo of each
// sample type: the gain applied in place, and the samples written to a WAV file. A capture thread
// must keep far ahead of real time (a minute of sound in well under a second).
//
//   build/bench/bench_system_audio
//
// BM_ApplyGain/<type>   gain 2 with clipping over 2 880 000 samples
// BM_WavWrite/<type>    the same minute written as 20 ms buffers, header fixed at the end

#include "system_audio/system_audio_recorder.h"
#include "system_audio/wav_writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr qsizetype kFramesPerMinute = qsizetype(kRate) * 60;

AudioSampleType typeOf(const benchmark::State &state) { return AudioSampleType(state.range(0)); }

// A minute of a 1 kHz tone at a quarter of full scale.
AudioBuffer minute(AudioSampleType type) {
    AudioBuffer buffer{AudioFormat{type, kRate, kChannels}, QByteArray()};
    buffer.samples.resize(kFramesPerMinute * buffer.format.bytesPerFrame());
    for (qsizetype i = 0; i < kFramesPerMinute * kChannels; ++i) {
        const double x = 0.25 * ((i / kChannels) % 48 < 24 ? 1 : -1);
        switch (type) {
        case AudioSampleType::float32: reinterpret_cast<float *>(buffer.samples.data())[i] = float(x); break;
        case AudioSampleType::int16: reinterpret_cast<qint16 *>(buffer.samples.data())[i] = qint16(x * 32767); break;
        case AudioSampleType::int32: reinterpret_cast<qint32 *>(buffer.samples.data())[i] = qint32(x * 2147483647.0); break;
        }
    }
    return buffer;
}

void BM_ApplyGain(benchmark::State &state) {
    const AudioBuffer source = minute(typeOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        AudioBuffer buffer = source;
        buffer.samples.detach();
        state.ResumeTiming();
        SystemAudioRecorder::applyGain(buffer, 2.0f);
        benchmark::DoNotOptimize(buffer.samples.data());
    }
    state.SetBytesProcessed(state.iterations() * source.samples.size());
}

void BM_WavWrite(benchmark::State &state) {
    const AudioBuffer source = minute(typeOf(state));
    const qsizetype chunk = qsizetype(kRate / 50) * source.format.bytesPerFrame();
    QTemporaryDir dir;
    for (auto _ : state) {
        WavWriter writer;
        if (!writer.create(dir.filePath(QStringLiteral("minute.wav")))) state.SkipWithError("cannot create");
        for (qsizetype at = 0; at < source.samples.size(); at += chunk) {
            const AudioBuffer part{source.format, source.samples.mid(at, chunk)};
            if (!writer.write(part)) state.SkipWithError("cannot write");
        }
        writer.finish();
    }
    state.SetBytesProcessed(state.iterations() * source.samples.size());
}

void sampleTypes(benchmark::internal::Benchmark *b) {
    b->ArgNames({"type"});
    for (AudioSampleType t : {AudioSampleType::float32, AudioSampleType::int16, AudioSampleType::int32}) b->Arg(int(t));
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ApplyGain)->Apply(sampleTypes);
BENCHMARK(BM_WavWrite)->Apply(sampleTypes);
BENCHMARK_MAIN();
