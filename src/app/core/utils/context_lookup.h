#pragma once

#include <QObject>

namespace qev {

// Widgets find the objects of their app instance (provider container, router) by walking up their
// parents. A widget shown outside its logical place (a dialog or sheet overlaid on the window)
// names the widget it was opened from, and the walk continues there.
namespace contextlookup {

// Object property holding the object to continue from (a QObject*).
inline constexpr const char *kContextParent = "qevContextParent";

// Sets the object the walk continues from when it reaches `object`.
void setContextParent(QObject *object, QObject *contextParent);

// The first value of `property` (a QObject*) on `start` or one of its logical ancestors.
QObject *findInContext(const QObject *start, const char *property);

} // namespace contextlookup

} // namespace qev
