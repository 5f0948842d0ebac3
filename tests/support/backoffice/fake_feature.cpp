/*
 * Collects the features that source files register during static initialisation and hands them out
 * as a copy sorted by name.
 */
#include "backoffice/fake_feature.h"

#include <algorithm>
#include <cstring>

namespace qev {

namespace fakefeatures {
namespace {
// Built on first use, so a registration works whichever source file is initialised first.
std::vector<FakeFeature> &registry() {
    static std::vector<FakeFeature> features;
    return features;
}
} // namespace

int registerFeature(const FakeFeature &feature) {
    registry().push_back(feature);
    return static_cast<int>(registry().size());
}

std::vector<FakeFeature> all() {
    std::vector<FakeFeature> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const FakeFeature &a, const FakeFeature &b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}
} // namespace fakefeatures

} // namespace qev
