/*
 * Derives a whole colour scheme from one seed by keeping its hue and varying saturation and
 * lightness. The seed's saturation is first bounded into four levels, then each role combines one
 * level with a tone for the light or dark scheme. The error colours are fixed and don't follow the
 * seed.
 */
#include "core/theme/color_scheme.h"

#include <algorithm>

namespace qev {

namespace {
// A tone (0 black .. 100 white) of a hue at a saturation; lightness stands in for perceived tone.
QColor tone(double hue, double saturation, double toneValue) {
    // The clamp keeps the saturation in the range fromHslF accepts; tone 40 becomes lightness 0.4.
    return QColor::fromHslF(static_cast<float>(hue), static_cast<float>(std::clamp(saturation, 0.0, 1.0)),
                            static_cast<float>(toneValue / 100.0));
}
} // namespace

ColorScheme ColorScheme::fromSeed(const QColor &seed, Brightness brightness) {
    const QColor hsl = seed.toHsl();
    const double hue = std::max(0.0, static_cast<double>(hsl.hslHueF())); // greys report -1
    const double sat = hsl.hslSaturationF();
    // Accents get a floor and the other levels a ceiling. A seed saturation of 0.9 gives accent
    // 0.9, muted 0.16, neutral 0.04 and variant 0.08; one of 0.3 raises the accent to 0.6.
    const double accent = std::max(sat, 0.6);
    const double muted = std::min(sat, 0.16);
    const double neutral = std::min(sat, 0.04);
    const double neutralVariant = std::min(sat, 0.08);
    const bool light = brightness == Brightness::light;
    // Tone pairs: light scheme first, dark scheme second.
    auto t = [light](double l, double d) { return light ? l : d; };

    ColorScheme s;
    s.brightness = brightness;
    // For a light scheme t(40, 80) gives tone 40 with onPrimary at 100, which is white; for a dark
    // one the pair is 80 and 20.
    s.primary = tone(hue, accent, t(40, 80));
    s.onPrimary = tone(hue, accent, t(100, 20));
    s.primaryContainer = tone(hue, accent, t(90, 30));
    s.onPrimaryContainer = tone(hue, accent, t(10, 90));
    s.secondary = tone(hue, muted, t(40, 80));
    s.onSecondary = tone(hue, muted, t(100, 20));
    s.secondaryContainer = tone(hue, muted, t(90, 30));
    s.onSecondaryContainer = tone(hue, muted, t(10, 90));
    s.error = light ? QColor::fromRgba(0xFFBA1A1A) : QColor::fromRgba(0xFFFFB4AB);
    s.onError = light ? QColor::fromRgba(0xFFFFFFFF) : QColor::fromRgba(0xFF690005);
    s.surface = tone(hue, neutral, t(98, 6));
    s.onSurface = tone(hue, neutral, t(10, 90));
    s.surfaceVariant = tone(hue, neutralVariant, t(90, 30));
    s.onSurfaceVariant = tone(hue, neutralVariant, t(30, 80));
    s.outline = tone(hue, neutralVariant, t(50, 60));
    s.outlineVariant = tone(hue, neutralVariant, t(80, 30));
    s.inverseSurface = tone(hue, neutral, t(20, 90));
    s.onInverseSurface = tone(hue, neutral, t(95, 20));
    return s;
}

} // namespace qev
