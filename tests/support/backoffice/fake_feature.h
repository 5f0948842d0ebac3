#pragma once

#include <vector>

namespace qev {

class FakeBackOffice;
class FakeState;

// A feature area of the fake back office: installs its routes on every new server and, for the
// demo, adds its seed data after the core demo data (users, stores, parameters) is in place.
struct FakeFeature {
    const char *name;
    void (*install)(FakeBackOffice &);
    void (*seedDemo)(FakeState &);
};

namespace fakefeatures {
int registerFeature(const FakeFeature &feature);
std::vector<FakeFeature> all(); // sorted by name, so the order does not depend on the link
} // namespace fakefeatures

// Registers a feature from its own source file: QEV_FAKE_FEATURE(auth, installAuthRoutes, nullptr)
#define QEV_FAKE_FEATURE(name, install, seedDemo)                                                                      \
    static const int qevFakeFeature_##name = ::qev::fakefeatures::registerFeature(                                     \
        FakeFeature{#name, install, seedDemo});

} // namespace qev
