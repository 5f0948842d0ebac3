#include "core/utils/async.h"
#include "fake_tcp_printer.h"
#include "features/printing/escpos/network_printer_address.h"
#include "features/printing/escpos/printer_job_queue.h"
#include "features/printing/escpos/tcp_printer_connection.h"
#include "run_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qev;
using namespace qev::testsupport;
using namespace std::chrono_literals;

namespace {
enum class Fault { None, Refuse, CloseMidJob, Stall, HoldConnect };

// Large enough that neither the printer's nor our socket buffers can take it all at once, so a
// printer that stops reading is felt while the job is still being written.
QByteArray bigJob() {
    QByteArray bytes(1024 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    return bytes;
}

// Sends one job through the printer's queue, as every print does.
QCoro::Task<bool> queuedJob(NetworkPrinterAddress address, QByteArray bytes, TcpPrinterTimeouts timeouts) {
    QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(address.deviceKey());
    const PrinterTurn turn = co_await std::move(waiting);
    QCoro::Task<bool> sending = writeToTcpPrinter(address, bytes, timeouts);
    co_return co_await std::move(sending);
}

// A task started now whose result is read later.
struct Started {
    bool done = false;
    bool result = false;
};
QCoro::Task<void> track(QCoro::Task<bool> task, std::shared_ptr<Started> out) {
    out->result = co_await std::move(task);
    out->done = true;
}
std::shared_ptr<Started> start(QCoro::Task<bool> task) {
    auto out = std::make_shared<Started>();
    track(std::move(task), out);
    return out;
}

NetworkPrinterAddress addressOf(const FakeTcpPrinter &printer) { return {printer.host(), printer.port()}; }
} // namespace

Q_DECLARE_METATYPE(Fault)

class TcpPrinterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faultsEndInFalse_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("expected");

        QTest::newRow("printer takes the job") << Fault::None << true;
        QTest::newRow("refused") << Fault::Refuse << false;
        QTest::newRow("printer closes mid-job") << Fault::CloseMidJob << false;
        QTest::newRow("printer stops taking bytes") << Fault::Stall << false;
        QTest::newRow("connection never opens") << Fault::HoldConnect << false;
    }
    void faultsEndInFalse() {
        QFETCH(Fault, fault);
        QFETCH(bool, expected);
        FakeTcpPrinter printer;
        QVERIFY(printer.listen());
        switch (fault) {
        case Fault::None: break;
        case Fault::Refuse: printer.refuseAfter(0); break;
        case Fault::CloseMidJob: printer.setFaults({FakeTcpPrinter::Fault::closeAfter(1000)}); break;
        case Fault::Stall: printer.setFaults({FakeTcpPrinter::Fault::stall()}); break;
        case Fault::HoldConnect: printer.holdConnects(); break;
        }
        // Limits shortened from 5 s and 20 s so the test waits for them.
        const TcpPrinterTimeouts timeouts{fault == Fault::HoldConnect ? 300ms : 5s, fault == Fault::Stall ? 300ms : 5s};
        const QByteArray job = bigJob();
        QCOMPARE(runTask(writeToTcpPrinter(addressOf(printer), job, timeouts), 20000), expected);
        if (fault == Fault::None) {
            QTRY_VERIFY(!printer.connections().isEmpty() && printer.connections()[0].ended);
            QVERIFY(printer.connections()[0].bytes == job);
        }
        if (fault == Fault::CloseMidJob) QCOMPARE(printer.connections()[0].bytes.size(), 1000);
    }

    void emptyHostIsFalseWithoutConnecting() {
        QVERIFY(!runTask(writeToTcpPrinter({QString(), 9100}, QByteArray("x"), {})));
    }

    // Two jobs at once to one printer: the second connects only after the first has ended, and
    // each arrives whole on its own connection. A job to another printer meanwhile does not wait.
    void jobsToOnePrinterRunOneAfterTheOther() {
        FakeTcpPrinter first;
        FakeTcpPrinter other;
        QVERIFY(first.listen());
        QVERIFY(other.listen());
        // The first job stalls on the printer until resume(): it cannot end before then.
        first.setFaults({FakeTcpPrinter::Fault::stall()});
        const QByteArray a = bigJob();
        const QByteArray b("second job");
        QSignalSpy accepted(&first, &FakeTcpPrinter::connectionAccepted);

        const auto jobA = start(queuedJob(addressOf(first), a, {}));
        QTRY_COMPARE(accepted.count(), 1);
        const auto jobB = start(queuedJob(addressOf(first), b, {}));
        const auto jobC = start(queuedJob(addressOf(other), QByteArray("to another printer"), {}));
        QTRY_VERIFY(jobC->done);
        QVERIFY(jobC->result);
        QVERIFY(!jobA->done);
        QVERIFY(!jobB->done);
        QCOMPARE(accepted.count(), 1);

        first.resume();
        QTRY_VERIFY(jobA->done && jobB->done);
        QVERIFY(jobA->result && jobB->result);
        // A job ends when its bytes reach the system; the printer may still be reading the first.
        QVERIFY(first.waitForEnded(2));
        QVERIFY(first.connections()[0].bytes == a);
        QCOMPARE(first.connections()[1].bytes, b);
    }

    // Turns are handed out in the order asked for, also past a job that failed.
    void turnsFollowTheOrderOfAsking() {
        QStringList order;
        const QString key = QStringLiteral("turn-order-test:9100");
        const auto job = [&order, key](QString name, bool fails) -> QCoro::Task<bool> {
            QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(key);
            const PrinterTurn turn = co_await std::move(waiting);
            order << name + QStringLiteral(" starts");
            QCoro::Task<void> pause = delay(1ms);
            co_await std::move(pause);
            order << name + QStringLiteral(" ends");
            co_return !fails;
        };
        const auto one = start(job(QStringLiteral("one"), false));
        const auto two = start(job(QStringLiteral("two"), true));
        const auto three = start(job(QStringLiteral("three"), false));
        QTRY_VERIFY(one->done && two->done && three->done);
        QCOMPARE(order,
                 (QStringList{"one starts", "one ends", "two starts", "two ends", "three starts", "three ends"}));
        QVERIFY(!PrinterJobQueue::shared().isBusy(key));
    }
};

QEV_TEST_CLASS(TcpPrinterTest)
#include "test_tcp_printer.moc"
