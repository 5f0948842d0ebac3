#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace qev {

// Line icons of the sign-in and store selection pages, drawn on a 24-unit grid in any colour.
enum class SignInIcon {
    person,
    lock,
    eye,
    eyeOff,
    globe,
    chevronDown,
    chevronLeft,
    chevronRight,
    arrowForward,
    store,
    refresh,
    error,
};

void paintSignInIcon(QPainter &painter, SignInIcon icon, const QRectF &rect, const QColor &color);
QIcon signInIcon(SignInIcon icon, const QColor &color, int size = 24);

} // namespace qev
