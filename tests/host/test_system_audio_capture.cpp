/*
 * Records a known tone through a private sound server, then checks the WAV's header, loudness and
 * pitch. The server comes first, since the player needs its socket and sink and the recorder finds
 * it through PULSE_SERVER. Server and player are members, so the final cleanup can end them even
 * when the test stops halfway.
 */
#include "system_audio/system_audio_recorder.h"
#include "test_registry.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace qev;

// The recorder over a real sound server: a private PulseAudio (its own runtime folder, a null sink
// as the default output) playing a tone through pacat, as a desktop plays sound.
class SystemAudioCaptureTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_player;

    QString socket() const { return m_dir.filePath("native"); }

    void startServer() {
        QFile script(m_dir.filePath("server.pa"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("load-module module-null-sink sink_name=qevtest rate=48000 channels=2\n"
                                    "set-default-sink qevtest\n"
                                    "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n")
                         .arg(socket())
                         .toUtf8());
        script.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All four point into the temporary folder, which keeps this server's files apart from
        // those of the user's own sound server.
        for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            env.insert(QString::fromLatin1(name), m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStandardPaths::findExecutable("pulseaudio"),
                       {"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disable-shm=yes", "--log-level=error"});
        QVERIFY(m_server.waitForStarted());
        // A started process is not yet reachable; clients can connect only once the protocol
        // module has made its socket file.
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(socket()); }, 10000), "the sound server did not start");
        // Set in the test's own process, because the recorder is given no server address; pacat
        // gets the address as an argument.
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
    }

    // A 1 kHz tone at a quarter of full scale, 48 kHz stereo floats, played for `seconds`.
    void playTone(int seconds) {
        QFile tone(m_dir.filePath("tone.raw"));
        QVERIFY(tone.open(QIODevice::WriteOnly));
        QByteArray samples;
        // One frame is the same sample written twice, 8 bytes, so 8 seconds make 384000 frames or
        // 3072000 bytes.
        for (int i = 0; i < 48000 * seconds; ++i) {
            const float x = float(0.25 * std::sin(2 * M_PI * 1000.0 * i / 48000.0));
            for (int channel = 0; channel < 2; ++channel) samples.append(reinterpret_cast<const char *>(&x), 4);
        }
        tone.write(samples);
        tone.close();
        m_player.start(QStandardPaths::findExecutable("pacat"),
                       {"--playback", "--server=unix:" + socket(), "--device=qevtest", "--format=float32le",
                        "--rate=48000", "--channels=2", tone.fileName()});
        QVERIFY(m_player.waitForStarted());
    }

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pacat").isEmpty())
            QSKIP("needs pulseaudio and pacat (pulseaudio-utils) for a private sound server");
    }
    void cleanupTestCase() {
        m_player.kill();
        m_player.waitForFinished();
        m_server.kill();
        m_server.waitForFinished();
        // The variable belongs to the whole process and would otherwise point later tests at a
        // dead server.
        qunsetenv("PULSE_SERVER");
    }

    // One second at gain 2 holds the tone at twice its level, as 48 kHz stereo floats; once the
    // server goes, the recording ends and a start is refused.
    void recordsTheOutputMonitor() {
        startServer();
        // A failed QVERIFY returns only from the helper it stands in, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed()) return;
        playTone(8);
        if (QTest::currentTestFailed()) return;
        QStringList lines;
        SystemAudioRecorder recorder({}, [&lines](const QString &line) { lines << line; });
        QSignalSpy states(&recorder, &SystemAudioRecorder::recordingStateChanged);
        const QString path = m_dir.filePath("system.wav");
        recorder.startRecording(path, false, 2.0);
        const qint64 oneSecond = 48000 * 2 * 4;
        // Waits for 44 header bytes plus 384000 and 192000 bytes of sound, 576044 in all: one and
        // a half seconds, so the last second leaves out the beginning.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 44 + oneSecond + oneSecond / 2; }, 10000));
        recorder.stopRecording();

        const QByteArray file = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A WAV header holds the format tag at byte 20, the channel count at 22 and the sample
        // rate at 24.
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 20), quint16(3)); // floats
        QCOMPARE(qFromLittleEndian<quint16>(file.constData() + 22), quint16(2));
        QCOMPARE(qFromLittleEndian<quint32>(file.constData() + 24), quint32(48000));
        // The last second, left channel: its peak and how often it crosses zero.
        const qsizetype frames = (file.size() - 44) / 8;
        // Keeps the loop's first index, frames - 48000, from going below zero.
        QVERIFY(frames >= 48000);
        const float *samples = reinterpret_cast<const float *>(file.constData() + 44);
        float peak = 0;
        int crossings = 0;
        for (qsizetype f = frames - 48000; f < frames; ++f) {
            peak = std::max(peak, std::abs(samples[2 * f]));
            // Samples alternate left and right, hence 2 * f. The first frame is skipped because
            // its predecessor lies outside the measured second.
            if (f > frames - 48000 && (samples[2 * f] >= 0) != (samples[2 * (f - 1)] >= 0)) ++crossings;
        }
        // The tone's 0.25 at gain 2 gives 0.5; without the gain the peak would stay near 0.25 and
        // fail.
        QVERIFY2(peak > 0.45f && peak <= 0.55f, qPrintable(QString::number(peak)));
        // A 1 kHz tone crosses zero twice a cycle, about 2000 times a second; 1050 Hz would give
        // about 2100 and fail.
        QVERIFY2(std::abs(crossings - 2000) < 60, qPrintable(QString::number(crossings)));

        // The server goes away while recording: the recording ends; a new start finds nothing.
        recorder.startRecording(m_dir.filePath("cut.wav"), false, 2.0);
        m_server.kill();
        QVERIFY(m_server.waitForFinished());
        // Keeps the event loop turning while it waits, so the recorder can learn of the lost
        // server.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.isRecording(), 10000);
        try {
            recorder.startRecording(m_dir.filePath("none.wav"), false, 2.0);
            QFAIL("a recording started without a sound server");
        } catch (const RecorderError &e) {
            QCOMPARE(e.kind(), RecorderError::Kind::cannotGetDefaultDevice);
        }
        // A refused start must not leave a file behind.
        QVERIFY(!QFile::exists(m_dir.filePath("none.wav")));
    }
};

QEV_TEST_CLASS(SystemAudioCaptureTest)
#include "test_system_audio_capture.moc"
