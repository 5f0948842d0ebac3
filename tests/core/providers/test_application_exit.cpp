#include "test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace qev;

// The application ends cleanly whatever the containers and routers of its instances still hold:
// a child program leaves them in those states and must exit on its own, without hanging.
class ApplicationExitTest : public QObject {
    Q_OBJECT

    static QString childProgram() { return QCoreApplication::applicationDirPath() + "/provider_exit_child"; }

private Q_SLOTS:
    void exitsWithWorkLeft_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("released router still queued") << "released" << QByteArray("old router released\n");
        QTest::newRow("container and router owned by the application") << "teardown" << QByteArray();
        QTest::newRow("container and router held by a dropped call") << "dropped" << QByteArray();
    }
    void exitsWithWorkLeft() {
        QFETCH(QString, mode);
        QFETCH(QByteArray, output);
        QProcess child;
        child.start(childProgram(), {mode});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        const bool finished = child.waitForFinished(15000);
        if (!finished) {
            child.kill();
            child.waitForFinished(5000);
        }
        QVERIFY2(finished, "the child hung at exit");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, child.readAllStandardError().constData());
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), output);
    }
};

QEV_TEST_CLASS(ApplicationExitTest)
#include "test_application_exit.moc"
