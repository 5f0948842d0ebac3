#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/process_lock.h"
#include "file_mode_watch.h"
#include "offline_test_support.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using testsupport::FileModeWatch;
using testsupport::modeOf;
using testsupport::UmaskScope;

class ProcessLockTest : public QObject {
    Q_OBJECT

    static QString thisProcess() {
        return QStringLiteral("%1, process %2")
            .arg(QCoreApplication::applicationName())
            .arg(QCoreApplication::applicationPid());
    }

private Q_SLOTS:
    // The lock file is the owner's alone from the call that makes it, under any umask, and names
    // this process; one left by a process that died (open to others, by an earlier version) is
    // taken over and tightened.
    void lockFiles_data() {
        QTest::addColumn<QByteArray>("leftBehind"); // empty: no file
        QTest::addColumn<int>("leftMode");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("left by a process that died, open to all")
            << QByteArray("4194305\nQev\nother-host\nmachine-id\nboot-id\n") << 0644;
        QTest::newRow("left empty") << QByteArray("") << 0600;
    }
    void lockFiles() {
        QFETCH(QByteArray, leftBehind);
        QFETCH(int, leftMode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("qev.lock"));
        UmaskScope anyoneMayRead(0);
        const bool fileThere = QTest::currentDataTag() != QByteArray("no file");
        if (fileThere) {
            offlinetest::writeFile(path, leftBehind);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(leftMode)), 0);
        }

        FileModeWatch watch({dir.path()});
        ProcessLock lock(path);
        QCOMPARE(lock.tryLock(), ProcessLock::Result::locked);
        watch.stop();
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(watch.changed(), fileThere && (leftMode & 077) ? QStringList{path} : QStringList());
        if (!fileThere) QCOMPARE(watch.created(), QStringList{path + " 600"});
        const QList<QByteArray> lines = offlinetest::readFile(path).split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(lines.at(1), QCoreApplication::applicationName().toUtf8());

        lock.unlock();
        QVERIFY(!QFile::exists(path));
    }

    // A second lock on the same file, in this process or another, finds it held and by whom; once
    // let go, the file is gone and the next lock takes it.
    void aHeldLockNamesItsHolder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("test.db.lock"));
        auto first = std::make_unique<ProcessLock>(path);
        QCOMPARE(first->tryLock(), ProcessLock::Result::locked);
        ProcessLock second(path);
        QCOMPARE(second.tryLock(), ProcessLock::Result::held);
        QCOMPARE(second.holder(), thisProcess());
        QVERIFY(!second.isLocked());

        first.reset();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(second.tryLock(), ProcessLock::Result::locked);
        QVERIFY(second.isLocked());
        QCOMPARE(ProcessLock(path).tryLock(), ProcessLock::Result::held);

        ProcessLock nowhere(dir.filePath(QStringLiteral("missing/x.lock")));
        QCOMPARE(nowhere.tryLock(), ProcessLock::Result::failed);
    }

    // An account's database under a umask that lets everyone in: its folders, its file and its
    // lock are the owner's alone from the calls that make them, and nothing is tightened later.
    void anAccountDatabaseIsPrivateFromItsFirstByte() {
        QTemporaryDir dir;
        UmaskScope anyoneMayRead(0);
        FileModeWatch watch({dir.path()});
        DatabaseFileProvider files(dir.filePath(QStringLiteral("support/Qev")), dir.filePath(QStringLiteral("docs")));
        auto db = testsupport::runTask(files.openDatabase(QStringLiteral("7")));
        db->put(QStringLiteral("docs"), QStringLiteral("a"), QJsonObject{{QStringLiteral("v"), 1}});
        const QString path = QDir(files.folderPath()).filePath(DatabaseFileProvider::fileNameFor(QStringLiteral("7")));
        QCOMPARE(modeOf(path + ".lock"), 0600);
        // The lock goes with the database: the watch's thread, late on a busy machine, is given
        // the time to see it first.
        QTRY_VERIFY2(watch.created().contains(path + ".lock 600"), qPrintable(watch.created().join('\n')));
        testsupport::runTask(files.closeAll());
        watch.stop();

        QCOMPARE(watch.faults(), QStringList());
        for (const char *expected : {"support", "support/Qev", "support/Qev/offline_dbs"})
            QVERIFY2(watch.created().contains(dir.filePath(QLatin1String(expected)) + "/ 700"), expected);
        QCOMPARE(modeOf(path), 0600);
    }
};

QEV_TEST_CLASS(ProcessLockTest)
#include "test_process_lock.moc"
