#pragma once

#include <QColor>

namespace qev {

enum class Brightness { light, dark };

// The base colour roles of a theme for what the toolkit paints without tokens, derived from one
// seed colour: tonal steps of the seed's hue for the accents, near-greys of it for surfaces.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;

    static ColorScheme fromSeed(const QColor &seed, Brightness brightness);

    bool operator==(const ColorScheme &) const = default;
};

} // namespace qev
