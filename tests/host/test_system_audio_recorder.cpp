/*
 * Runs SystemAudioRecorder against a fake capture and checks the WAV files, log lines and state
 * signals that come out. A typical test starts a recording, feeds sample buffers or an error
 * string through the fake, stops, then parses the file straight from its bytes. Buffers and stream
 * errors may be handled after feed returns, so tests that depend on the outcome wait in the event
 * loop before looking at it. The gain functions are static and are tested without a capture.
 */
#include "../core/offline/offline_test_support.h"
#include "fake_audio_capture.h"
#include "system_audio/system_audio_recorder.h"
#include "system_audio/wav_writer.h"
#include "test_registry.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <sys/stat.h>

using namespace qev;
using namespace qev::hosttest;

// QTest stores column values by metatype, and recordingReadsBackAsWav has a column of this enum.
Q_DECLARE_METATYPE(qev::AudioSampleType)

namespace {

// What a WAV file says of itself, read back from its bytes.
struct WavFile {
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    quint32 riffSize = 0;
    QByteArray data; // as many bytes as the header names

    // Accepts just the plain layout of a 44-byte header with the data chunk directly after the
    // format chunk. A file that is shorter or has another chunk in between gives nullopt.
    static std::optional<WavFile> read(const QString &path) {
        const QByteArray bytes = offlinetest::readFile(path);
        if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
            return std::nullopt;
        // WAV fields are little-endian; reading them through a byte pointer also works at offsets
        // that are not aligned for the type.
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        // mid() stops at the end of the file, so a header that names 100 data bytes where 60
        // follow yields 60, which the next check turns down. Bytes beyond the named length are not
        // kept.
        WavFile wav{u16(20), u16(22), u32(24), u16(34), u32(4), bytes.mid(44, u32(40))};
        if (wav.data.size() != qsizetype(u32(40))) return std::nullopt; // the header claims more than is there
        return wav;
    }
};

// The member order matters: the recorder is built from the capture's factory and logs into lines
// under linesMutex, so these are declared first and outlive it. The spy comes last because it
// connects to the finished recorder.
struct Recorder {
    FakeAudioCapture capture;
    QStringList lines;
    std::mutex linesMutex;
    // The lock is there because a line can be logged from another thread while the test is reading
    // the list.
    SystemAudioRecorder recorder{capture.factory(), [this](const QString &line) {
                                     std::lock_guard lock(linesMutex);
                                     lines << line;
                                 }};
    QSignalSpy states{&recorder, &SystemAudioRecorder::recordingStateChanged};

    // Returns a copy, so a test can search the lines without holding the lock.
    QStringList printed() {
        std::lock_guard lock(linesMutex);
        return lines;
    }
    // Waits for the state change signals to reach the UI thread.
    bool statesAre(const QList<bool> &expected) {
        // Compares the whole history since construction, not just the latest change, so a second
        // recording on the same recorder is expected as {true, false, true, false}. One signal too
        // many keeps the lists unequal until the wait times out and gives false.
        return QTest::qWaitFor([&] {
            QList<bool> seen;
            for (const QList<QVariant> &args : std::as_const(states)) seen << args.value(0).toBool();
            return seen == expected;
        });
    }
};

} // namespace

// One temporary directory serves all the tests and data rows. Since a start refuses a path that
// already exists, each recording that leaves a file needs a name of its own.
class SystemAudioRecorderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void gainIsClamped_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<float>("used");
        QTest::newRow("0.5 is too low") << 0.5 << 1.0f;
        QTest::newRow("9 is too high") << 9.0 << 5.0f;
        QTest::newRow("3 is kept") << 3.0 << 3.0f;
        QTest::newRow("the bounds") << 5.0 << 5.0f;
        QTest::newRow("negative") << -2.0 << 1.0f;
        // Comparisons with NaN are false, so a bare clamp to 1..5 would let it through; it has to
        // end at the lower bound.
        QTest::newRow("not a number") << std::nan("") << 1.0f;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 5.0f;
    }
    void gainIsClamped() {
        QFETCH(double, asked);
        QFETCH(float, used);
        QCOMPARE(SystemAudioRecorder::clampGain(asked), used);
    }

    void gainClipsEachSampleType_data() {
        QTest::addColumn<QString>("type");
        // One double column serves all three sample types, since a double holds each 32-bit
        // integer exactly.
        QTest::addColumn<double>("sample");
        QTest::addColumn<float>("gain");
        QTest::addColumn<double>("expected");
        QTest::newRow("float clipped high") << "float" << 0.6 << 2.0f << 1.0;
        QTest::newRow("float doubled") << "float" << -0.3 << 2.0f << -0.6;
        QTest::newRow("float clipped low") << "float" << -0.8 << 2.0f << -1.0;
        QTest::newRow("16-bit clipped high") << "int16" << 20000.0 << 2.0f << 32767.0;
        // The 16-bit range is -32767 to 32767, so the lowest value moves up by one even at gain 1.
        // The 32-bit rows below keep their lowest value.
        QTest::newRow("16-bit lowest kept symmetric") << "int16" << -32768.0 << 1.0f << -32767.0;
        QTest::newRow("16-bit by one and a half") << "int16" << 1000.0 << 1.5f << 1500.0;
        QTest::newRow("16-bit negative") << "int16" << -1000.0 << 2.0f << -2000.0;
        // A float cannot hold 2147483647 and rounds it to 2147483648, one past the range, so this
        // row catches scaling done in single precision.
        QTest::newRow("32-bit highest kept") << "int32" << 2147483647.0 << 1.0f << 2147483647.0;
        QTest::newRow("32-bit lowest kept") << "int32" << -2147483648.0 << 1.0f << -2147483648.0;
        QTest::newRow("32-bit clipped high") << "int32" << 1500000000.0 << 2.0f << 2147483647.0;
    }
    void gainClipsEachSampleType() {
        QFETCH(QString, type);
        QFETCH(double, sample);
        QFETCH(float, gain);
        QFETCH(double, expected);
        // Both channels of a stereo frame, so that no channel is left out.
        AudioBuffer buffer;
        if (type == "float")
            buffer = audioBuffer<float>(AudioSampleType::float32, 2, {float(sample), float(sample)});
        else if (type == "int16")
            buffer = audioBuffer<qint16>(AudioSampleType::int16, 2, {qint16(sample), qint16(sample)});
        else
            buffer = audioBuffer<qint32>(AudioSampleType::int32, 2, {qint32(sample), qint32(sample)});
        SystemAudioRecorder::applyGain(buffer, gain);
        for (int channel = 0; channel < 2; ++channel) {
            double got = 0;
            if (type == "float") got = reinterpret_cast<const float *>(buffer.samples.constData())[channel];
            else if (type == "int16") got = reinterpret_cast<const qint16 *>(buffer.samples.constData())[channel];
            else got = reinterpret_cast<const qint32 *>(buffer.samples.constData())[channel];
            // The tolerance absorbs float rounding: -0.3f doubled is about 2e-8 away from -0.6.
            // For the integer types it still demands an exact match, and 12 digits print a 32-bit
            // value in full.
            QVERIFY2(std::abs(got - expected) < 1e-6, qPrintable(QString::number(got, 'g', 12)));
        }
    }

    // The file holds the amplified samples of every buffer, under a header of the first buffer's
    // format, whatever the file's extension.
    void recordingReadsBackAsWav_data() {
        QTest::addColumn<AudioSampleType>("type");
        QTest::addColumn<int>("formatTag");
        QTest::addColumn<int>("bits");
        // In a WAV header, format tag 3 means IEEE float and 1 means integer PCM; the tag alone
        // tells the two 32-bit rows apart.
        QTest::newRow("float") << AudioSampleType::float32 << 3 << 32;
        QTest::newRow("16-bit") << AudioSampleType::int16 << 1 << 16;
        QTest::newRow("32-bit") << AudioSampleType::int32 << 1 << 32;
    }
    void recordingReadsBackAsWav() {
        QFETCH(AudioSampleType, type);
        QFETCH(int, formatTag);
        QFETCH(int, bits);
        Recorder r;
        // Two rows have 32 bits, so the tag goes into the name as well: take-323, take-161 and
        // take-321.
        const QString path = m_dir.filePath(QStringLiteral("take-%1.m4a").arg(bits * 10 + formatTag));
        r.recorder.startRecording(path, true, 2.0);
        QVERIFY(r.recorder.isRecording());
        QVERIFY(QFile::exists(path)); // before any buffer: whoever asked may rely on it
        // A recording is its owner's alone, whatever the process's umask.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);

        // The first buffer has two stereo frames and the second has one, so the expected data also
        // shows that buffers are appended in order. At gain 2, 0.6 becomes 1.2 and is clipped to
        // 1.0.
        AudioBuffer first, second;
        QByteArray expected;
        if (type == AudioSampleType::float32) {
            first = audioBuffer<float>(type, 2, {0.25f, -0.25f, 0.6f, -0.6f});
            second = audioBuffer<float>(type, 2, {0.1f, 0.0f});
            expected = audioBuffer<float>(type, 2, {0.5f, -0.5f, 1.0f, -1.0f, 0.2f, 0.0f}).samples;
        } else if (type == AudioSampleType::int16) {
            first = audioBuffer<qint16>(type, 2, {1000, -1000, 20000, -20000});
            second = audioBuffer<qint16>(type, 2, {1, 0});
            expected = audioBuffer<qint16>(type, 2, {2000, -2000, 32767, -32767, 2, 0}).samples;
        } else {
            first = audioBuffer<qint32>(type, 2, {1 << 20, -(1 << 20), 1500000000, -1500000000});
            second = audioBuffer<qint32>(type, 2, {4, 0});
            // The lowest value is written as a subtraction because the literal 2147483648 does not
            // fit an int.
            expected = audioBuffer<qint32>(type, 2, {1 << 21, -(1 << 21), 2147483647, -2147483647 - 1, 8, 0}).samples;
        }
        r.capture.feed(first);
        r.capture.feed(second);
        r.recorder.stopRecording();
        QVERIFY(!r.recorder.isRecording());
        QVERIFY(r.statesAre({true, false}));

        const std::optional<WavFile> wav = WavFile::read(path);
        QVERIFY(wav);
        QCOMPARE(int(wav->formatTag), formatTag);
        QCOMPARE(int(wav->channels), 2);
        QCOMPARE(wav->sampleRate, 48000u);
        QCOMPARE(int(wav->bitsPerSample), bits);
        // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the data. Six
        // float samples are 24 bytes, which gives 60.
        QCOMPARE(wav->riffSize, quint32(36 + expected.size()));
        // Comparing bytes works for floats too, because multiplying by 2 is exact: 0.1f doubled is
        // 0.2f to the bit.
        QCOMPARE(wav->data, expected);
        QVERIFY(r.printed().contains("✅ System audio recording stopped"));
    }

    // A recording that got no buffer leaves no file; a stop while idle does and says nothing.
    void noBufferNoFileAndIdleStopIsSilent() {
        Recorder r;
        r.recorder.stopRecording();
        QVERIFY(r.printed().isEmpty());
        const QString path = m_dir.filePath("silent.wav");
        r.recorder.startRecording(path, false, 2.0);
        r.recorder.stopRecording();
        QVERIFY(!QFile::exists(path));
        QVERIFY(r.statesAre({true, false}));
        const QStringList afterFirst = r.printed();
        r.recorder.stopRecording();
        QCOMPARE(r.printed(), afterFirst);
        // Signals arrive late, so their absence cannot be seen at once. If the idle stop had sent
        // one, it would stand before this start's true and the list below would never match.
        // Reusing the path works because the empty recording left no file.
        r.recorder.startRecording(path, false, 2.0); // a marker: nothing came in between
        QVERIFY(r.statesAre({true, false, true}));
    }

    void startWhileRecordingLeavesItAlone() {
        Recorder r;
        const QString path = m_dir.filePath("busy.wav");
        r.recorder.startRecording(path, false, 3.0);
        r.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.1f, 0.1f}));
        try {
            // The refusal must come as an exception before anything is touched: no file at the new
            // path, no second opening of the capture, and the running recording still takes the
            // next buffer.
            r.recorder.startRecording(m_dir.filePath("other.wav"), false, 1.0);
            QFAIL("a second start was taken");
        } catch (const RecorderError &e) {
            QCOMPARE(e.kind(), RecorderError::Kind::alreadyRecording);
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Already recording"));
        }
        QVERIFY(!QFile::exists(m_dir.filePath("other.wav")));
        r.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.2f, 0.2f}));
        r.recorder.stopRecording();
        // A stereo float frame is 8 bytes, so two buffers make 16. The file is read with no wait
        // after the stop, so stopRecording must have finished the data and header by the time it
        // returns.
        QCOMPARE(WavFile::read(path)->data.size(), 16); // both buffers
        QCOMPARE(r.capture.state->opened, 1);
    }

    // The capture fails: the recording ends with what it wrote, and the next start records into
    // its own new path.
    void streamErrorEndsTheRecording() {
        Recorder r;
        const QString first = m_dir.filePath("cut.wav");
        r.recorder.startRecording(first, false, 1.0);
        r.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.5f, 0.5f}));
        // Feeding a string instead of a buffer plays a capture failure with that message.
        r.capture.feed(std::string("Connection terminated"));
        QVERIFY(r.statesAre({true, false}));
        QVERIFY(!r.recorder.isRecording());
        QVERIFY(r.printed().contains("❌ Stream stopped with error: Connection terminated"));
        QCOMPARE(WavFile::read(first)->data.size(), 8);
        r.recorder.stopRecording(); // nothing left to stop
        // This has to be checked before the second recording, whose normal stop may log that very
        // line.
        QVERIFY(!r.printed().contains("✅ System audio recording stopped"));

        const QString second = m_dir.filePath("again.wav");
        r.recorder.startRecording(second, false, 1.0);
        r.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.1f, 0.1f, 0.1f, 0.1f}));
        r.recorder.stopRecording();
        QCOMPARE(WavFile::read(second)->data.size(), 16);
        // The second recording must not have touched the first file, which still holds its single
        // frame.
        QCOMPARE(WavFile::read(first)->data.size(), 8);
        QVERIFY(r.statesAre({true, false, true, false}));
    }

    // No sound server, or no folder for the file: the start fails and nothing records.
    void failedStartsRecordNothing_data() {
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<QString>("path");
        // Holds just the beginning of the message, as the check uses startsWith.
        QTest::addColumn<QString>("error");
        QTest::newRow("no output monitor") << true << "out.wav" << "Cannot get the audio output monitor for capture";
        QTest::newRow("no such folder") << false << "missing/out.wav" << "Cannot create ";
        // A file of that name is never replaced.
        QTest::newRow("an existing file") << false << "kept.wav" << "Cannot create ";
    }
    void failedStartsRecordNothing() {
        QFETCH(bool, unavailable);
        QFETCH(QString, path);
        QFETCH(QString, error);
        Recorder r;
        r.capture.setUnavailable(unavailable);
        const bool existing = path == "kept.wav";
        // The block closes the file at its end, so its text is on disk before the start is tried.
        if (existing) {
            QFile kept(m_dir.filePath(path));
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("someone else's file");
        }
        try {
            r.recorder.startRecording(m_dir.filePath(path), false, 2.0);
            QFAIL("the start succeeded");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(error), e.what());
        }
        QVERIFY(!r.recorder.isRecording());
        if (existing) QCOMPARE(offlinetest::readFile(m_dir.filePath(path)), QByteArray("someone else's file"));
        else QVERIFY(!QFile::exists(m_dir.filePath(path)));
        QVERIFY(r.states.isEmpty());
        r.capture.setUnavailable(false);
        // Each row uses this same name, which works because a recording without buffers removes
        // its file.
        r.recorder.startRecording(m_dir.filePath("after.wav"), false, 2.0); // the recorder is usable
        r.recorder.stopRecording();
    }

    // The disk refuses more (a file-size limit here): the recording ends, as when the capture
    // fails, rather than go on saving nothing; what was written stays readable.
    void writeRefusedEndsTheRecording() {
        Recorder r;
        const QString path = m_dir.filePath("full.wav");
        r.recorder.startRecording(path, false, 1.0);
        r.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.1f, 0.1f}));
        // 44 header bytes and one 8-byte frame make 52. Waiting for them puts a complete frame on
        // disk before the limit applies.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() == 52; }));
        AudioBuffer big{AudioFormat{}, QByteArray(64 * 1024, '\0')};
        // The 64 KiB buffer cannot fit under 4096 bytes. The wait is inside the callback so that
        // the limit still holds when the buffer is written.
        offlinetest::withFileSizeLimit(4096, [&] {
            r.capture.feed(big);
            QVERIFY(QTest::qWaitFor([&] { return !r.recorder.isRecording(); }));
        });
        QVERIFY(r.statesAre({true, false}));
        const QStringList lines = r.printed();
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString &l) { return l.startsWith("❌ Stream stopped with error: Cannot write"); }));
        // Parsing succeeds only if the header's data size does not exceed what reached the disk.
        const std::optional<WavFile> wav = WavFile::read(path);
        QVERIFY(wav);
        // A write cut off in the middle of a frame must not show in the data. The limit leaves
        // 4096 - 44 = 4052 bytes, so at most 506 whole frames, or 4048 bytes, can remain.
        QCOMPARE(wav->data.size() % 8, 0);
        QVERIFY(wav->data.size() >= 8 && wav->data.size() <= 4096 - 44);
    }
};

QEV_TEST_CLASS(SystemAudioRecorderTest)
#include "test_system_audio_recorder.moc"
