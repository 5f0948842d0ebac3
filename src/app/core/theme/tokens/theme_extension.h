#pragma once

#include <memory>

namespace qev {

// One token group carried by a theme. Groups are immutable values; a theme holds at most one of
// each kind, and readers look them up by kind.
class ThemeExtension {
public:
    virtual ~ThemeExtension() = default;

    // The blend of this group towards `other` at `t` (0..1). When `other` is no group of the same
    // kind there is nothing to blend towards, and the result is this group unchanged.
    virtual std::shared_ptr<const ThemeExtension> lerpExtension(const ThemeExtension *other, double t) const = 0;

    bool operator==(const ThemeExtension &) const { return true; }

protected:
    ThemeExtension() = default;
    ThemeExtension(const ThemeExtension &) = default;
    ThemeExtension &operator=(const ThemeExtension &) = default;
};

// Base of a concrete group `T`, which provides `T lerp(const T &other, double t) const`.
template<typename T>
class ThemeExtensionOf : public ThemeExtension {
public:
    std::shared_ptr<const ThemeExtension> lerpExtension(const ThemeExtension *other, double t) const override {
        const T &self = static_cast<const T &>(*this);
        if (const auto *same = dynamic_cast<const T *>(other)) return std::make_shared<T>(self.lerp(*same, t));
        return std::make_shared<T>(self);
    }

protected:
    ThemeExtensionOf() = default;
};

} // namespace qev
