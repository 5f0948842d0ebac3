#include "core/utils/parallel_for.h"
#include "test_registry.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace qev;

namespace {

// Runs parallelFor over n and tells whether every index was visited exactly once.
bool visitsEachOnce(qsizetype n, const std::function<void(qsizetype)> &alsoDo = {}) {
    const auto visits = std::make_unique<std::atomic<int>[]>(size_t(n) + 1);
    parallelFor(n, [&](qsizetype i) {
        visits[size_t(i)].fetch_add(1);
        if (alsoDo) alsoDo(i);
    });
    for (qsizetype i = 0; i < n; ++i)
        if (visits[size_t(i)].load() != 1) return false;
    return true;
}

} // namespace

// Work shared out among threads: every index once, whoever calls and however the calls meet.
class ParallelForTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyIndexOnce_data() {
        QTest::addColumn<qsizetype>("n");
        QTest::newRow("nothing") << qsizetype(0);
        QTest::newRow("one") << qsizetype(1);
        QTest::newRow("one chunk short") << qsizetype(127);
        QTest::newRow("one chunk") << qsizetype(128);
        QTest::newRow("a chunk and one") << qsizetype(129);
        QTest::newRow("many chunks") << qsizetype(100'003);
    }
    void everyIndexOnce() {
        QFETCH(qsizetype, n);
        QVERIFY(visitsEachOnce(n));
    }

    // Work that shares out work of its own: the inner call runs on the thread that makes it.
    void nestedCallsFinish() {
        std::atomic<int> inner{0};
        QVERIFY(visitsEachOnce(5000, [&](qsizetype i) {
            if (i % 500 == 0 && visitsEachOnce(1000)) inner.fetch_add(1);
        }));
        QCOMPARE(inner.load(), 10);
    }

    // Callers on several threads at once: each gets all of its own work done.
    void concurrentCallersEachFinish() {
        std::atomic<int> good{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 4; ++t)
            callers.emplace_back([&] {
                for (int round = 0; round < 20; ++round)
                    if (visitsEachOnce(20'000)) good.fetch_add(1);
            });
        for (std::thread &t : callers) t.join();
        QCOMPARE(good.load(), 80);
    }
};

QEV_TEST_CLASS(ParallelForTest)
#include "test_parallel_for.moc"
