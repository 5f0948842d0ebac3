#pragma once

// Fixtures that hold Qt objects (windows, sockets, timers) must go before the application object
// does: a function-local static would be destroyed after main() returns, when they can no longer
// be torn down (a crash at exit). Hold them here, and release them at the end of main().

#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace qev::bench {

inline std::vector<std::shared_ptr<void>> &heldFixtures() {
    static std::vector<std::shared_ptr<void>> held;
    return held;
}

// Keeps `fixture` until releaseFixtures(); gives it.
template<typename T>
T &holdUntilExit(std::unique_ptr<T> fixture) {
    T &kept = *fixture;
    heldFixtures().emplace_back(std::shared_ptr<T>(std::move(fixture)));
    return kept;
}

// Destroys the held fixtures, the latest first. Call it before the application object goes.
inline void releaseFixtures() {
    auto &held = heldFixtures();
    while (!held.empty()) held.pop_back();
}

// The main() of a benchmark program: the application object (QApplication where widgets are
// shown), paths of the test mode, the benchmarks, then the held fixtures before the application.
template<typename Application>
int runBenchmarks(int argc, char **argv) {
    Application app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseFixtures();
    return 0;
}

} // namespace qev::bench
