/*
 * Raises each listed signal in the test's own process and waits for QuitSignals to report its
 * number once through the event loop. The row's tag doubles as the expected name, so it must spell
 * the signal exactly.
 */
#include "quit_signals.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace qev;

// Each quit signal reaches the event loop as a Qt signal instead of ending the process.
class QuitSignalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalReachesTheLoop_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalReachesTheLoop() {
        QFETCH(int, signal);
        // This must exist before the raise: by default these signals end the process.
        QuitSignals signals;
        QSignalSpy received(&signals, &QuitSignals::received);
        ::raise(signal);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), signal);
        QCOMPARE(QuitSignals::name(signal), QString::fromLatin1(QTest::currentDataTag()));
    }
};

QEV_TEST_CLASS(QuitSignalsTest)
#include "test_quit_signals.moc"
