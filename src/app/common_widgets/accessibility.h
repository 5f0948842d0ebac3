#pragma once

#include "localization/app_localizations.h"

#include <QAccessible>
#include <QList>

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

namespace qev {

// Puts in place what every window's widgets follow: a plain widget or frame without a name or
// widgets inside (a divider, a spacer, a coloured bar) is passed over by assistive clients. Each
// app instance calls it when set up.
void installAccessibilityPolicies();

// Gives `widget` the role assistive clients announce it by (a window, an alert, a group of
// controls) where its class has only a generic one. Call it in the widget's constructor: an
// interface made for it before is dropped, and clients holding it lose it.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

// Makes readers meet `view` (a grid padded with empty cells) as a list of its filled cells, each
// named by its text (Qt::AccessibleTextRole, else its display text), selected while current and
// pressed as by a click. Call it in the constructor, as setAccessibleRole.
void readFilledCellsOnly(QAbstractItemView *view);

// Makes readers meet `table`, a table drawn with labels, as a table: `headers` its column headers,
// each of `rows` a row of cells, each named by its label's text. Call it once the labels are made.
void readAsTable(QWidget *table, const QList<QLabel *> &headers, const QList<QList<QLabel *>> &rows);

// Whether setAccessibleRole gave `widget` its role.
bool hasOwnAccessibleRole(const QWidget *widget);

// Keeps `widget` (a decorative picture, a padding cell, a painted flourish) out of what assistive
// clients read: it reports itself invisible and without children. Call it in the constructor, as
// setAccessibleRole.
void hideFromAccessibility(QWidget *widget);

// Names `widget` (a scroll area by what it holds, a picture by what it shows) for screen readers,
// in the language in force for it, and again whenever the window's language changes.
void nameForReaders(QWidget *widget, LocalizedText name);

// Names `widget` for screen readers by whatever `title` shows at the time they ask (a form's
// scroll area by the form's title, which changes with what the form edits). Call it before
// anything asks for the widget's accessible interface, as setAccessibleRole.
void nameAfter(QWidget *widget, QLabel *title);

// Makes `card` a grouping named by whatever `title` shows (its heading, else the caption of the
// figure it holds): readers announce the card by what it is about, not as a nameless frame. Call it
// as nameAfter.
void nameGroupAfter(QWidget *card, QLabel *title);

// Makes `button` one that opens a menu for assistive clients: announced as a menu button, opened
// from the tree by its press or show-menu action (both click it). Call it in the constructor, as
// setAccessibleRole, and pop its menus up with popupMenuFrom.
void setOpensMenu(QAbstractButton *button);

// Pops `menu` up at `globalPos` as the menu of `button` (see setOpensMenu): while it is up, the
// menu and its entries are reached in the tree under the button. A menu without a name of its own
// is named as the button is ("Lọc").
void popupMenuFrom(QAbstractButton *button, QMenu *menu, const QPoint &globalPos);

// Names the clear button of the search field `edit` (one with its clear button enabled) for
// screen readers, in the language in force for the field: call it again from retranslate.
void nameClearButton(QLineEdit *edit);

// Tells assistive clients that `widget`, an alert, has come up with its message, so they read it
// out at once rather than when the user happens upon it.
void announceAlert(QWidget *widget);

// Makes Enter and Return press `button` while it has the focus, as Space does: keyboard users
// press whatever has the focus with either. The button owns what this installs.
void pressOnEnter(QAbstractButton *button);

} // namespace qev
