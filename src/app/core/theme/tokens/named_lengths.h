#pragma once

#include "core/theme/tokens/theme_lerp.h"

#include <QLatin1StringView>

#include <array>
#include <cstddef>

namespace qev {

// A length field of a token group with the key a theme file gives it.
template<typename T>
struct NamedLength {
    QLatin1StringView key;
    double T::*member;
};

// Blends every listed length of two groups; fields not listed come from `a`.
template<typename T, std::size_t N>
T lerpLengths(const T &a, const T &b, double t, const std::array<NamedLength<T>, N> &fields) {
    T out = a;
    for (const auto &field : fields) out.*field.member = themelerp::lerpDouble(a.*field.member, b.*field.member, t);
    return out;
}

} // namespace qev
