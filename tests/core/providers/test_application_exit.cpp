#include "test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace qev;

// The application ends cleanly whatever its instances still hold when the event loop ends: a
// child program leaves them in those states, ends as the host does, and must exit on its own.
class ApplicationExitTest : public QObject {
    Q_OBJECT

    static QString childProgram() { return QCoreApplication::applicationDirPath() + "/provider_exit_child"; }

private Q_SLOTS:
    void exitsWithWorkLeft_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("window still open") << "open" << QByteArray("value released\npush ended\n");
        QTest::newRow("window closed in the last turn") << "closing" << QByteArray("value released\npush ended\n");
        QTest::newRow("value let go in the last turn")
            << "released" << QByteArray("value released\nvalue released\npush ended\n");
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
