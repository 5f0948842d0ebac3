#include "core/offline/database_error.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_event.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

// Runs the child program that writes to an outbox and kills it with SIGKILL at random points.
class OutboxCrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString childProgram() const { return QCoreApplication::applicationDirPath() + "/offline_crash_child"; }

private Q_SLOTS:
    void committedWritesSurviveAKill() {
        const QString path = m_dir.filePath("crash.db");
        QRandomGenerator random(20251214);
        QSet<QString> enqueued, acknowledged;
        for (int round = 0; round < 20; ++round) {
            QProcess child;
            child.start(childProgram(), {path, "write", QString::number(round * 100000)});
            QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));

            // Kill it after a random number of reported writes, while it keeps writing.
            const int killAfter = int(random.bounded(5, 400));
            int reported = 0;
            auto take = [&](const QByteArray &line) {
                if (!line.endsWith('\n')) return;
                const QString id = QString::fromLatin1(line.mid(2).trimmed());
                (line.startsWith("E ") ? enqueued : acknowledged).insert(id);
                ++reported;
            };
            while (reported < killAfter && child.state() == QProcess::Running) {
                if (!child.canReadLine() && !child.waitForReadyRead(10000)) break;
                while (child.canReadLine()) take(child.readLine());
            }
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) take(line + '\n');
            QVERIFY(reported >= killAfter);

            // The file always opens, and holds every write that was reported as done (and maybe
            // one more, done but killed before its report).
            auto db = DocumentDatabase::open(path);
            QVERIFY(db->count("outbox") >= enqueued.size());
            for (const QString &id : std::as_const(enqueued)) {
                const auto value = db->get("outbox", id);
                QVERIFY2(value, qPrintable(id));
                const OutboxEvent event = OutboxEvent::fromJson(*value);
                if (acknowledged.contains(id)) QCOMPARE(event.status, OutboxStatus::succeeded);
            }
        }
    }

    void anotherProcessIsKeptOut() {
        const QString path = m_dir.filePath("held.db");
        QProcess child;
        child.start(childProgram(), {path, "hold"});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
        try {
            DocumentDatabase::open(path);
            QFAIL("the file was opened while another process holds it");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains("in use by another process"), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DocumentDatabase::deleteFile(path));

        child.kill(); // its lock is left behind, stale
        QVERIFY(child.waitForFinished(10000));
        auto db = DocumentDatabase::open(path);
        QVERIFY(db->isOpen());
    }
};

QEV_TEST_CLASS(OutboxCrashTest)
#include "test_outbox_crash.moc"
