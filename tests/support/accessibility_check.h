#pragma once

#include <QAccessible>
#include <QStringList>

class QAccessibleInterface;
class QWidget;

namespace qev::testsupport {

// What a screen-reader or keyboard user would miss in a window, as readable lines. It walks the
// accessibility tree (the one an assistive client sees) from `window` and reports, for every
// control that is visible, enabled and either focusable or pressable (a press or toggle action, a
// button or field role, or a widget with a pointing-hand cursor and no control inside it):
// - a missing name, or a name or description without a letter or digit (placeholder bullets);
// - a generic role (client, border, none) that tells the user nothing of what it does;
// - a control of our own widget tree that the mouse can press but Tab cannot reach;
// - a role that misstates the control: a button other than a check box exposed as a check box (a
//   tab, a list entry or a choice), a combo box named by its entry instead of its caption, a
//   button, tab or entry that cannot be pressed from the tree;
// - a name or value carrying an indent of underscores; a field named as the dialog it is in;
// - a nameless frame, window or group inside the window (a card is a group named by its heading),
//   a nameless table;
// - a menu button whose menu does not open from the tree or, open, is not reached under it, named,
//   with its entries as named menu items (each menu is opened and closed again); a nameless menu;
// - one of an exclusive set of buttons exposed as a check box, whatever role it was given.
// A tab list's own node is exempt: the focused tab speaks for it; so is a widget that hands its
// focus to another (its focus proxy), which is met instead.
QStringList accessibilityProblems(QWidget *window);

// For QVERIFY2(problems.isEmpty(), qPrintable(accessibilityReport(problems))).
QString accessibilityReport(const QStringList &problems);

// The first node under `root` (in tree order) with `role` whose name is `name`, shown or not;
// null when there is none. What an assistive client does to find a control.
QAccessibleInterface *findAccessible(QWidget *root, QAccessible::Role role, const QString &name);

// The widgets Tab visits in `window`, starting from the one that has the focus, until the focus
// comes back to it (at most `limit` steps), each by its object name or, without one, its class.
QStringList tabOrder(QWidget *window, int limit = 100);

} // namespace qev::testsupport
