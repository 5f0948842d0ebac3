#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace qev {

// Two real Qev processes over one data folder (headless): the second start ends with a message
// naming the folder and the running process, and the running one brings its window forward.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString program() const { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../src/host/Qev"); }
    QString dataFolder() const { return m_home.filePath("data/Qev/Qev"); }

    void start(QProcess &process) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QEV_FIRST_PAINT_MARKER", "1");
        env.insert("HOME", m_home.path());
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        process.setProcessEnvironment(env);
        process.start(program(), {});
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    }

    // Reads the process's standard output until a line holds `text`.
    static bool waitForOutput(QProcess &process, const QByteArray &text, QByteArray &seen) {
        while (!seen.contains(text)) {
            if (process.state() != QProcess::Running || !process.waitForReadyRead(20000)) return false;
            seen += process.readAllStandardOutput();
        }
        return true;
    }

private Q_SLOTS:
    void aSecondStartBringsTheRunningWindowForward() {
        QProcess first;
        start(first);
        QByteArray firstOutput;
        QVERIFY2(waitForOutput(first, "QEV_FIRST_PAINT", firstOutput), first.readAllStandardError().constData());

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(30000));
        const QString message = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(
            message.contains(
                QStringLiteral(
                    "Qev is already running for the data folder %1 (Qev, process %2). Its window was brought forward")
                    .arg(dataFolder())
                    .arg(first.processId())),
            qPrintable(message));
        QVERIFY(!second.readAllStandardOutput().contains("QEV_FIRST_PAINT")); // it never opened a window
        QVERIFY2(waitForOutput(first, "brought its window forward", firstOutput), firstOutput.constData());
        QCOMPARE(first.state(), QProcess::Running);

        // A process that died leaves its lock behind; the next start takes the folder over.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QProcess third;
        start(third);
        QByteArray thirdOutput;
        QVERIFY2(waitForOutput(third, "QEV_FIRST_PAINT", thirdOutput), third.readAllStandardError().constData());
        third.kill();
        QVERIFY(third.waitForFinished(10000));
    }
};

QEV_TEST_CLASS(SingleInstanceTest)

} // namespace qev

#include "test_single_instance.moc"
