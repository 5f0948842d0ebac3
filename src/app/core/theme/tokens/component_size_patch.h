#pragma once

#include <optional>

namespace qev {

// The sizes of a button or input group that a copy (and a theme file) may replace.
struct ComponentSizePatch {
    std::optional<double> smallHeight;
    std::optional<double> mediumHeight;
    std::optional<double> largeHeight;
    std::optional<double> borderRadius;
};

// Applies the patch to any group with the four fields.
template<typename T>
T applySizePatch(T group, const ComponentSizePatch &patch) {
    if (patch.smallHeight) group.smallHeight = *patch.smallHeight;
    if (patch.mediumHeight) group.mediumHeight = *patch.mediumHeight;
    if (patch.largeHeight) group.largeHeight = *patch.largeHeight;
    if (patch.borderRadius) group.borderRadius = *patch.borderRadius;
    return group;
}

} // namespace qev
