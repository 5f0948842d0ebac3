#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

namespace qev {

// One box shadow: colour, offset, blur and spread in logical pixels.
struct AppShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    // Black at `opacity`, the form every shadow of the theme takes.
    static AppShadow black(double opacity, QPointF offset, double blur, double spread = 0);

    AppShadow scaled(double factor) const;
    static AppShadow lerp(const AppShadow &a, const AppShadow &b, double t);
    // Pairs blend one to one; shadows only one list has fade in or out.
    static QList<AppShadow> lerpList(const QList<AppShadow> &a, const QList<AppShadow> &b, double t);

    bool operator==(const AppShadow &) const = default;
};

} // namespace qev
