/*
 * Tests that overlapping loads of one list leave just the newest outcome visible. List takes a
 * ticket from its LatestLoad and passes it with the running task to applyIfLatest, which calls
 * back with the outcome if the ticket is still current. Gate lets a test end its loads in a chosen
 * order, and the count of ended loads tells when a dropped outcome has been dealt with.
 */
#include "core/utils/latest_load.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace qev;

namespace {

// A load that ends when the test says so, with a value or a failure.
class Gate : public QObject {
    Q_OBJECT
public:
    void open(int value) {
        // Stored before the signal, since the waiting coroutine reads it on resuming.
        m_value = value;
        Q_EMIT opened();
    }
    void fail() {
        m_failed = true;
        Q_EMIT opened();
    }
    QCoro::Task<int> wait() {
        // The signal is not remembered: wait must be running before open or fail is called, or it
        // would miss the emission. QCoro tasks start at once, so calling wait is enough to get
        // here.
        co_await qCoro(this, &Gate::opened);
        if (m_failed) throw std::runtime_error("load failed");
        co_return m_value;
    }
Q_SIGNALS:
    void opened();

private:
    int m_value = 0;
    bool m_failed = false;
};

// A list that shows the outcome of its newest load.
class List : public QObject {
    Q_OBJECT
public:
    LatestLoad loads;
    QString shown = QStringLiteral("-");
    int ended = 0;

    void load(Gate &gate) {
        // The ticket is taken before the load starts, which makes earlier tickets of this list
        // outdated.
        const LatestLoad::Ticket ticket = loads.begin();
        countEnd(this, applyIfLatest<int, List>(this, loads, ticket, gate.wait(), [this](LoadOutcome<int> outcome) {
                     // The value is read just when there is no error, as a failed load has none.
                     shown = outcome.error ? QStringLiteral("failed") : QString::number(*outcome.value);
                 }));
    }

private:
    // Counts a load as ended whether its outcome was shown or dropped, which gives the tests
    // something to wait for when nothing visible changes. It is static and holds a QPointer, so it
    // can outlive the list.
    static QCoro::Task<void> countEnd(QPointer<List> list, QCoro::Task<void> load) {
        co_await std::move(load);
        if (list) ++list->ended;
    }
};

} // namespace

// Overlapping loads of one list: only the newest one's outcome shows, and the list is loading
// exactly while that one runs.
class LatestLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderLoadAnsweringLastIsDropped_data() {
        QTest::addColumn<bool>("olderFails");
        QTest::addColumn<bool>("newerFails");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rows after rows") << false << false << "2";
        QTest::newRow("an old failure does not cover new rows") << true << false << "2";
        QTest::newRow("old rows do not cover a new failure") << false << true << "failed";
    }
    void olderLoadAnsweringLastIsDropped() {
        QFETCH(bool, olderFails);
        QFETCH(bool, newerFails);
        QFETCH(QString, shown);
        List list;
        Gate older, newer;
        list.load(older);
        list.load(newer);
        QVERIFY(list.loads.isLoading());
        // The newer load ends first. Loading is over from then on, although the older load is
        // still waiting at its gate.
        newerFails ? newer.fail() : newer.open(2);
        QTRY_COMPARE(list.ended, 1);
        QCOMPARE(list.shown, shown);
        QVERIFY(!list.loads.isLoading());
        // The late answer has to leave both the shown text and the loading state as they are.
        olderFails ? older.fail() : older.open(1);
        QTRY_COMPARE(list.ended, 2);
        QCOMPARE(list.shown, shown);
        QVERIFY(!list.loads.isLoading());
    }

    void newestStillRunningKeepsLoading() {
        List list;
        Gate older, newer;
        list.load(older);
        list.load(newer);
        older.open(1);
        QTRY_COMPARE(list.ended, 1);
        QCOMPARE(list.shown, QString("-"));
        // The older load's end does not clear the loading state, because the newest ticket is
        // still open.
        QVERIFY(list.loads.isLoading());
        newer.open(2);
        QTRY_COMPARE(list.ended, 2);
        QCOMPARE(list.shown, QString("2"));
    }

    void abandonedLoadsShowNothing() {
        List list;
        Gate gate;
        list.load(gate);
        // No newer load begins here: abandon alone outdates the ticket and ends the loading state
        // at once, before the gate opens.
        list.loads.abandon();
        QVERIFY(!list.loads.isLoading());
        gate.open(1);
        QTRY_COMPARE(list.ended, 1);
        QCOMPARE(list.shown, QString("-"));
    }

    // The list goes while its load runs: the outcome touches nothing.
    void ownerGoneDuringLoad() {
        auto list = std::make_unique<List>();
        Gate gate;
        bool applied = false;
        List *owner = list.get();
        bool finished = false;
        const LatestLoad::Ticket ticket = owner->loads.begin();
        QCoro::Task<void> load = applyIfLatest<int, List>(owner, owner->loads, ticket, gate.wait(),
                                                          [&applied](LoadOutcome<int>) { applied = true; });
        // The task and the flag are passed as parameters because these are kept in the coroutine's
        // frame. Captures would live in the lambda object, which is gone after this statement.
        [](QCoro::Task<void> load, bool *finished) -> QCoro::Task<void> {
            co_await std::move(load);
            *finished = true;
        }(std::move(load), &finished);
        list.reset();
        gate.open(1);
        // Waiting for the end first gives the next check its meaning: a callback not made by now
        // will not come later.
        QTRY_VERIFY(finished);
        QVERIFY(!applied);
    }
};

// The classes with Q_OBJECT are defined in a .cpp file, so their moc output has to be included
// after them.
QEV_TEST_CLASS(LatestLoadTest)
#include "test_latest_load.moc"
