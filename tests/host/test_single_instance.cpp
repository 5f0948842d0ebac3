#include "file_mode_watch.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace qev {

// Two real Qev processes over one data folder (headless): the second start ends with a message
// naming the folder and the running process, and the running one brings its windows forward or
// opens a new one; a quit signal ends the running one in order.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString program() const { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../src/host/Qev"); }
    QString dataFolder() const { return m_home.filePath("data/Qev/Qev"); }
    // The user's runtime folder, theirs alone; "shared" stands for one that others may write to.
    QString runtimeFolder() const { return m_home.filePath(m_sharedRuntime ? "shared-run" : "run"); }
    bool m_sharedRuntime = false;

    // The socket files in `folder`, each with whether only its owner may use it.
    static QStringList sockets(const QString &folder) {
        QStringList found;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::System | QDir::Hidden)) {
            if (!file.fileName().endsWith(".sock")) continue;
            const bool ownerOnly = !(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
            found << (ownerOnly ? "owner-only" : "open");
        }
        return found;
    }

    // `folders` and the entries below them that are not a folder 0700 or a file 0600, each
    // "path mode".
    static QStringList widerThanPrivate(const QStringList &folders) {
        QStringList found;
        const auto check = [&found](const QString &path) {
            const int mode = testsupport::modeOf(path);
            if (mode >= 0 && mode != (QFileInfo(path).isDir() ? 0700 : 0600))
                found << path + ' ' + QString::number(mode, 8);
        };
        for (const QString &folder : folders) {
            check(folder);
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) check(it.next());
        }
        return found;
    }

    void start(QProcess &process, const QStringList &arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QEV_FIRST_PAINT_MARKER", "1");
        env.insert("HOME", m_home.path());
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", runtimeFolder());
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        process.setProcessEnvironment(env);
        process.start(program(), arguments);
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
    void init() {
        QVERIFY(QDir().mkpath(m_home.filePath("run")));
        QVERIFY(QFile::setPermissions(m_home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(m_home.filePath("shared-run")));
        QVERIFY(QFile::setPermissions(m_home.filePath("shared-run"), QFile::ReadOwner | QFile::WriteOwner |
                                                                         QFile::ExeOwner | QFile::ReadOther |
                                                                         QFile::WriteOther | QFile::ExeOther));
    }

    // The socket of later starts is the user's alone: in their runtime folder when only they may
    // enter it, else in the data folder; never in a folder others may write to.
    void theSocketIsTheUsersAlone_data() {
        QTest::addColumn<bool>("sharedRuntime");
        QTest::newRow("own runtime folder") << false;
        QTest::newRow("shared runtime folder") << true;
    }
    void theSocketIsTheUsersAlone() {
        QFETCH(bool, sharedRuntime);
        m_sharedRuntime = sharedRuntime;
        QProcess first;
        start(first);
        QByteArray output;
        QVERIFY2(waitForOutput(first, "QEV_FIRST_PAINT", output), first.readAllStandardError().constData());
        const QString expectedFolder = sharedRuntime ? dataFolder() : runtimeFolder();
        QTRY_VERIFY_WITH_TIMEOUT(!sockets(expectedFolder).isEmpty(), 10000);
        QCOMPARE(sockets(expectedFolder), QStringList{"owner-only"});
        QCOMPARE(sockets(m_home.filePath("shared-run")), QStringList());
        QProcess second;
        start(second, {"--new-window"});
        QVERIFY(second.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains("It opened a new window."));
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        m_sharedRuntime = false;
    }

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
        QVERIFY2(waitForOutput(first, "brought its windows forward", firstOutput), firstOutput.constData());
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

    // "Qev --new-window" (the desktop entry's action) opens a window in the running process and
    // ends; SIGTERM then quits the running one through its quit steps, with success.
    void newWindowThenQuitSignal() {
        QProcess first;
        start(first);
        QByteArray firstOutput;
        QVERIFY2(waitForOutput(first, "QEV_FIRST_PAINT", firstOutput), first.readAllStandardError().constData());

        QProcess second;
        start(second, {"--new-window"});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const QString message = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(message.contains("It opened a new window."), qPrintable(message));
        QVERIFY2(waitForOutput(first, "New window created and tracked. Total windows: 2", firstOutput),
                 firstOutput.constData());

        first.terminate();
        QVERIFY2(first.waitForFinished(30000), firstOutput.constData());
        firstOutput += first.readAllStandardOutput();
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY2(firstOutput.contains("Received SIGTERM: quitting\nQev is quitting: 2 window(s) open"),
                 firstOutput.constData());
    }

    // Started under a umask that lets everyone in, the program makes its own folders and files
    // (the data folder and its lock, the preferences, the caches, the logs) the user's alone by
    // the calls that make them: none is first seen open to others or has its mode changed later,
    // and all are folders 0700 and files 0600 while it runs and after it quits.
    //
    // Folders and files an earlier version left open to others are tightened at the start.
    void everythingItMakesIsTheUsersAlone_data() {
        QTest::addColumn<QStringList>("leftOpen"); // below the home folder, made 0777 (files 0666)
        QTest::newRow("first start") << QStringList();
        QTest::newRow("after an earlier version") << QStringList{
            "data/Qev/", "data/Qev/Qev/", "data/Qev/Qev/preferences.json", "cache/Qev/", "cache/Qev/Qev/"};
    }
    void everythingItMakesIsTheUsersAlone() {
        QFETCH(QStringList, leftOpen);
        const QStringList roots{m_home.filePath("data"), m_home.filePath("cache"), m_home.filePath("config")};
        QStringList own;
        for (const QString &root : roots) {
            QVERIFY(QDir(root).removeRecursively());
            QVERIFY(QDir().mkpath(root));
            own << root + "/Qev";
        }
        QStringList tightened;
        for (const QString &entry : leftOpen) {
            const QString path = m_home.filePath(entry);
            if (entry.endsWith('/')) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("{}");
            }
            QVERIFY(::chmod(QFile::encodeName(path).constData(), entry.endsWith('/') ? 0777 : 0666) == 0);
            tightened << "changed " + QDir::cleanPath(path);
        }
        testsupport::FileModeWatch watch(roots);
        QVERIFY(watch.isWatching());
        QProcess first;
        {
            testsupport::UmaskScope anyoneMayRead(0);
            start(first);
        }
        QByteArray output;
        QVERIFY2(waitForOutput(first, "QEV_FIRST_PAINT", output), first.readAllStandardError().constData());
        QCOMPARE(widerThanPrivate(own), QStringList());
        QVERIFY(QFile::exists(QDir(dataFolder()).filePath("qev.lock")));
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);
        watch.stop();

        QCOMPARE(widerThanPrivate(own), QStringList());
        QStringList faults = watch.faults(own);
        for (const QString &fault : tightened) QVERIFY2(faults.removeAll(fault) == 1, qPrintable(fault));
        QCOMPARE(faults, QStringList());
        QStringList expectedEntries{dataFolder() + "/qev.lock 600"};
        if (leftOpen.isEmpty())
            expectedEntries << m_home.filePath("data/Qev/ 700") << dataFolder() + "/ 700"
                            << m_home.filePath("cache/Qev/ 700");
        const QStringList made = watch.created();
        for (const QString &expected : std::as_const(expectedEntries))
            QVERIFY2(made.contains(expected), qPrintable(expected + " not in:\n" + made.join('\n')));
    }

    // The desktop entry installs to share/applications and passes the desktop-file checker.
    void desktopEntryIsValid() {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty()) QSKIP("desktop-file-validate not found (the desktop-file-utils package)");
        QTemporaryDir prefix;
        QProcess install;
        install.start("cmake", {"--install", QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(".."),
                                "--prefix", prefix.path(), "--component", "desktop"});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        const QString entry = prefix.filePath("share/applications/qev.desktop");

        QProcess validate;
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray complaints = validate.readAllStandardOutput() + validate.readAllStandardError();
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Actions=new-window;"));
        QVERIFY(text.contains("[Desktop Action new-window]\nName=New Window\nExec=Qev --new-window\n"));
    }
};

QEV_TEST_CLASS(SingleInstanceTest)

} // namespace qev

#include "test_single_instance.moc"
