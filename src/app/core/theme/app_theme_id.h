#pragma once

#include <QString>

#include <array>

namespace qev {

// The built-in themes.
enum class AppThemeId { light, dark, blue, highContrast, brandA, brandB };

// The id a built-in theme is registered and stored under ("high_contrast" for highContrast).
QString appThemeIdValue(AppThemeId id);
// The first built-in whose id equals `text`; light when none does.
AppThemeId appThemeIdFromString(const QString &text);
// Every built-in, in registration order.
const std::array<AppThemeId, 6> &allAppThemeIds();
// Whether `id` is the id of a built-in theme (other registered themes come from theme files).
bool isBuiltInThemeId(const QString &id);

} // namespace qev
