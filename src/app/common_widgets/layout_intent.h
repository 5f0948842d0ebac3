#pragma once

#include <QWidget>

namespace qev {

// What a widget does on purpose that would otherwise look like a layout fault; the layout check
// of the tests reads these marks.
namespace layoutintent {

// Cuts its text with an ellipsis when it does not fit (text() stays the whole text).
inline constexpr char elidedProperty[] = "qevElided";
// A layer drawn over its siblings (a scrim, a dialog's overlay, a snack bar).
inline constexpr char overlayProperty[] = "qevOverlay";

inline void markElided(QWidget *widget) { widget->setProperty(elidedProperty, true); }
inline void markOverlay(QWidget *widget) { widget->setProperty(overlayProperty, true); }

} // namespace layoutintent
} // namespace qev
