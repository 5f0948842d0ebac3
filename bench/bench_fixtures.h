#pragma once

// Fixtures that hold Qt objects (windows, sockets, timers) must go before the application object
// does: a function-local static would be destroyed after main() returns, when they can no longer
// be torn down (a crash at exit). Hold them here, and release them at the end of main().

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

} // namespace qev::bench
