#include "accessibility_check.h"

#include "common_widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace qev::testsupport {
namespace {

QString roleName(QAccessible::Role role) {
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char *key = roles.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

bool isGeneric(QAccessible::Role role) {
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Border;
}

bool isControlRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Link: return true;
    default: return false;
    }
}

bool hasPressAction(QAccessibleInterface *node) {
    QAccessibleActionInterface *actions = node->actionInterface();
    if (!actions) return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction()) ||
           names.contains(QAccessibleActionInterface::toggleAction()) ||
           names.contains(QAccessibleActionInterface::showMenuAction());
}

// The widget a node stands for, when it is that widget's own node (not a tab or a list item
// painted inside it).
QWidget *ownWidget(QAccessibleInterface *node) {
    QObject *object = node->object();
    if (!object || !object->isWidgetType()) return nullptr;
    return QAccessible::queryAccessibleInterface(object) == node ? static_cast<QWidget *>(object) : nullptr;
}

bool saysSomething(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A widget that shows a pointing hand is meant to be clicked; one holding a control of its own
// (a row around its check box) leaves the speaking to that control.
bool looksClickable(const QWidget *w) {
    return w && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

bool isScrollViewport(const QWidget *w) {
    auto *area = w ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Roles a user presses to act or choose: their own node offers a press (or toggle) action.
bool isPressedRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::TreeItem: return true;
    default: return false;
    }
}

// An indent typed into a text ("____Khách VIP") is read out letter by letter.
bool carriesIndent(const QString &text) {
    return text.startsWith(QLatin1Char('_')) || text.contains(QStringLiteral("__"));
}

// A button that stands for one of a set: exclusive, or a tile, tab or row of our own drawing that
// was not declared a check box (a switch, a row ticked in a list of several). A check box, or a
// plain push or tool button that turns something on and off, is none.
bool isChoiceOrEntry(const QAbstractButton *button) {
    if (qobject_cast<const QCheckBox *>(button)) return false;
    // One of an exclusive set is a choice, whatever role it was given.
    if (button->autoExclusive() || (button->group() && button->group()->exclusive())) return true;
    if (hasOwnAccessibleRole(button)) return false;
    const QMetaObject *kind = button->metaObject();
    return !kind->inherits(&QPushButton::staticMetaObject) && !kind->inherits(&QToolButton::staticMetaObject);
}

class Walker {
public:
    QStringList run(QWidget *window) {
        // What every app instance puts in place, also for a widget tested on its own.
        installAccessibilityPolicies();
        m_root = QAccessible::queryAccessibleInterface(window);
        if (m_root) visit(m_root);
        for (const QPointer<QWidget> &button : std::as_const(m_menuButtons))
            if (button) openMenu(button);
        return m_problems;
    }

private:
    // Whether the subtree under `node` holds a control; records the problems of what it visits.
    bool visit(QAccessibleInterface *node) {
        const QAccessible::State state = node->state();
        if (state.invisible || state.disabled) return false;
        const bool dialog = node->role() == QAccessible::Dialog;
        if (dialog) m_dialogs << node->text(QAccessible::Name).trimmed();
        bool holdsControl = false;
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface *child = node->child(i)) holdsControl |= visit(child);
        }
        if (dialog) m_dialogs.removeLast();
        QWidget *widget = ownWidget(node);
        const QAccessible::Role role = node->role();
        // A widget that hands its focus to another (a form to its first field) is not met itself.
        const bool focusable = state.focusable && !(widget && widget->focusProxy());
        const bool control = focusable || hasPressAction(node) || isControlRole(role) ||
                             (!holdsControl && looksClickable(widget));
        if (control && role != QAccessible::PageTabList) check(node, widget, role, state);
        else if (node != m_root) checkContent(node, widget, role, holdsControl);
        checkChoices(node, widget, role, state);
        checkKind(node, widget, role);
        if (widget && (role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown)) m_menuButtons << widget;
        if (role == QAccessible::PopupMenu || role == QAccessible::MenuBar) checkMenu(node, widget, role);
        checkFieldButtons(widget);
        return holdsControl || control;
    }

    void check(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role, const QAccessible::State &state) {
        const QString name = node->text(QAccessible::Name).trimmed();
        const QString description = node->text(QAccessible::Description).trimmed();
        const QString what = describe(node, widget, role);
        if (name.isEmpty()) m_problems << QStringLiteral("no name: %1").arg(what);
        else if (!saysSomething(name)) m_problems << QStringLiteral("name says nothing: %1 \"%2\"").arg(what, name);
        if (!description.isEmpty() && !saysSomething(description))
            m_problems << QStringLiteral("description says nothing: %1 \"%2\"").arg(what, description);
        if (isGeneric(role)) m_problems << QStringLiteral("generic role: %1").arg(what);
        // A field's own buttons (clear, show password) are met with the field.
        const bool fieldAction = widget && qobject_cast<const QLineEdit *>(widget->parentWidget());
        if (widget && !(widget->focusPolicy() & Qt::TabFocus) && !state.readOnly && !fieldAction)
            m_problems << QStringLiteral("not reached by Tab: %1").arg(what);
    }

    // What is not a control still tells what it is, or stays out of the way: a picture has a
    // name or is hidden as decoration, an empty object of no kind (a padding cell, a painted
    // shape) is hidden, a scroll or text area is named by what it holds.
    void checkContent(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role, bool holdsControl) {
        const QString name = node->text(QAccessible::Name).trimmed();
        if (saysSomething(name) || !widget) return;
        const QString what = describe(node, widget, role);
        if (qobject_cast<const QAbstractScrollArea *>(widget))
            m_problems << QStringLiteral("unnamed scroll or text area: %1").arg(what);
        else if (holdsControl || isScrollViewport(widget)) return;
        else if (role == QAccessible::Graphic) m_problems << QStringLiteral("unnamed picture: %1").arg(what);
        else if (isGeneric(role) && node->childCount() == 0 && !widget->size().isEmpty())
            m_problems << QStringLiteral("unnamed empty object: %1").arg(what);
    }

    // Tabs say which one is current; a card or segment that shows itself chosen says so in its
    // state, not only in its looks or words.
    void checkChoices(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role,
                      const QAccessible::State &state) {
        const QString what = describe(node, widget, role);
        if (role == QAccessible::PageTabList) {
            bool anyTab = false, anySelected = false;
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface *tab = node->child(i);
                if (!tab || tab->role() != QAccessible::PageTab || tab->state().invisible) continue;
                anyTab = true;
                anySelected |= tab->state().selected;
            }
            if (anyTab && !anySelected) m_problems << QStringLiteral("no tab reports itself selected: %1").arg(what);
        }
        if (!widget) return;
        const bool choiceState = state.checkable || state.selectable;
        const QVariant styled = widget->property("selected");
        if (styled.metaType().id() == QMetaType::Bool && !choiceState)
            m_problems << QStringLiteral("shown chosen or not, with no checked state: %1").arg(what);
        else if (styled.metaType().id() == QMetaType::Bool && styled.toBool() != (state.checked || state.selected))
            m_problems << QStringLiteral("checked state differs from what it shows: %1").arg(what);
        const QString words =
            (node->text(QAccessible::Name) + QLatin1Char(' ') + node->text(QAccessible::Description)).toLower();
        static const QStringList chosenWords{QStringLiteral("đã chọn"), QStringLiteral("đang chọn"),
                                             QStringLiteral("chosen"), QStringLiteral("selected")};
        const bool saysChosen = std::any_of(chosenWords.cbegin(), chosenWords.cend(),
                                            [&](const QString &word) { return words.contains(word); });
        // A plain text that speaks of a choice ("your selected theme") is no choice itself.
        if (saysChosen && !choiceState && !styled.isValid() && role != QAccessible::StaticText)
            m_problems << QStringLiteral("says it is chosen, with no checked state: %1").arg(what);
        auto *button = qobject_cast<const QAbstractButton *>(widget);
        const bool exclusive = button && (button->autoExclusive() || button->group());
        if (exclusive && button->isCheckable() && !choiceState)
            m_problems << QStringLiteral("one of a set of choices, with no checked state: %1").arg(what);
    }

    // What a node says it is: a check box only where one is shown, a combo box named by its
    // caption rather than by its entry, no indent in a name, no nameless frame or window inside
    // the page, and whatever a user presses pressed from the tree too.
    void checkKind(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role) {
        const QString name = node->text(QAccessible::Name);
        const QString value = node->text(QAccessible::Value);
        if (carriesIndent(name.trimmed()) || carriesIndent(value.trimmed()))
            m_problems << QStringLiteral("indent read out as underscores: %1 (value \"%2\")")
                              .arg(describe(node, widget, role), value);
        const bool field = role == QAccessible::EditableText || role == QAccessible::ComboBox ||
                           role == QAccessible::SpinBox;
        if (field && !m_dialogs.isEmpty() && !m_dialogs.last().isEmpty() && name.trimmed() == m_dialogs.last())
            m_problems << QStringLiteral("field named by its dialog's title, not its caption: %1")
                              .arg(describe(node, widget, role));
        if (!widget) return;
        auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (role == QAccessible::CheckBox && button && isChoiceOrEntry(button))
            m_problems << QStringLiteral("a tab, list entry or choice exposed as a check box: %1")
                              .arg(describe(node, widget, role));
        if (role == QAccessible::ComboBox && !name.trimmed().isEmpty() && name == value)
            m_problems << QStringLiteral("combo box named by its entry, not its caption: %1")
                              .arg(describe(node, widget, role));
        if (node != m_root &&
            (role == QAccessible::Window || role == QAccessible::Border || role == QAccessible::Grouping) &&
            !saysSomething(name))
            m_problems << QStringLiteral("unnamed frame, window or group: %1").arg(describe(node, widget, role));
        if ((role == QAccessible::Table || role == QAccessible::Tree) && !saysSomething(name))
            m_problems << QStringLiteral("unnamed table: %1").arg(describe(node, widget, role));
        if (isPressedRole(role) && widget->isEnabled() && !hasPressAction(node))
            m_problems << QStringLiteral("cannot be pressed from the tree: %1").arg(describe(node, widget, role));
    }

    // A menu button opens its menu from the tree, and the menu is then reached under it with its
    // entries as named menu items.
    void openMenu(QWidget *button) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
        const QString what = node ? describe(node, button, node->role()) : QString();
        if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::showMenuAction())) {
            m_problems << QStringLiteral("menu button without a show-menu action: %1").arg(what);
            return;
        }
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QCoreApplication::processEvents();
        QAccessibleInterface *menuNode = nullptr;
        for (int i = 0; i < node->childCount() && !menuNode; ++i) {
            QAccessibleInterface *child = node->child(i);
            if (child && child->role() == QAccessible::PopupMenu) menuNode = child;
        }
        if (!menuNode) {
            m_problems << QStringLiteral("menu not reachable from its button: %1").arg(what);
            if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
            return;
        }
        auto *menu = qobject_cast<QMenu *>(menuNode->object());
        if (!saysSomething(menuNode->text(QAccessible::Name)))
            m_problems << QStringLiteral("unnamed menu: %1 opened from %2")
                              .arg(describe(menuNode, menu, QAccessible::PopupMenu), what);
        int items = 0;
        for (int i = 0; i < menuNode->childCount(); ++i) {
            QAccessibleInterface *item = menuNode->child(i);
            if (!item || item->role() == QAccessible::Separator || item->state().invisible) continue;
            if (item->role() != QAccessible::MenuItem || !saysSomething(item->text(QAccessible::Name)))
                m_problems << QStringLiteral("menu entry without a menu item role or a name: %1 in the menu of %2")
                                  .arg(describe(item, nullptr, item->role()), what);
            else ++items;
        }
        if (items == 0) m_problems << QStringLiteral("menu without entries in the tree: %1").arg(what);
        if (menu) menu->close();
        QCoreApplication::processEvents();
    }

    // A menu is named, and its entries are menu items, each named by its text.
    void checkMenu(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role) {
        auto *menu = qobject_cast<const QMenu *>(widget);
        if (role == QAccessible::PopupMenu && !saysSomething(node->text(QAccessible::Name)))
            m_problems << QStringLiteral("unnamed menu: %1").arg(describe(node, widget, role));
        int items = 0;
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (child && child->role() == QAccessible::MenuItem && !child->state().invisible) ++items;
        }
        int entries = 0;
        if (menu) {
            for (const QAction *action : menu->actions())
                if (action->isVisible() && !action->isSeparator()) ++entries;
        }
        if (items < entries)
            m_problems << QStringLiteral("menu entries not exposed as menu items: %1 shows %2, exposes %3")
                              .arg(describe(node, widget, role))
                              .arg(entries)
                              .arg(items);
    }

    // A field's clear button is named even while it is hidden (the field empty).
    void checkFieldButtons(QWidget *widget) {
        auto *edit = qobject_cast<const QLineEdit *>(widget);
        if (!edit || !edit->isClearButtonEnabled()) return;
        for (QAbstractButton *button : edit->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            if (iface && !saysSomething(iface->text(QAccessible::Name)))
                m_problems << QStringLiteral("no name: the clear button of %1")
                                  .arg(describe(QAccessible::queryAccessibleInterface(widget), widget,
                                                QAccessible::EditableText));
        }
    }

    static QString describe(QAccessibleInterface *node, QWidget *widget, QAccessible::Role role) {
        QString out = roleName(role);
        const QString name = node->text(QAccessible::Name);
        if (!name.isEmpty()) out += QStringLiteral(" \"%1\"").arg(name);
        QObject *object = node->object();
        if (object) {
            out += QStringLiteral(" (%1").arg(QString::fromLatin1(object->metaObject()->className()));
            if (!object->objectName().isEmpty()) out += QLatin1Char('#') + object->objectName();
            if (!widget) out += QStringLiteral(", an item inside it");
            out += QLatin1Char(')');
            if (object->objectName().isEmpty()) {
                for (QObject *p = object->parent(); p; p = p->parent()) {
                    if (!p->objectName().isEmpty()) {
                        out += QStringLiteral(" in %1#%2")
                                   .arg(QString::fromLatin1(p->metaObject()->className()), p->objectName());
                        break;
                    }
                }
            }
        }
        return out;
    }

    QAccessibleInterface *m_root = nullptr;
    QStringList m_problems;
    QList<QPointer<QWidget>> m_menuButtons;
    QStringList m_dialogs; // the names of the dialogs around the node visited
};

QAccessibleInterface *find(QAccessibleInterface *node, QAccessible::Role role, const QString &name) {
    if (node->role() == role && node->text(QAccessible::Name) == name) return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            if (QAccessibleInterface *found = find(child, role, name)) return found;
    }
    return nullptr;
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

QStringList accessibilityProblems(QWidget *window) { return Walker().run(window); }

QString accessibilityReport(const QStringList &problems) {
    for (const QString &problem : problems) qWarning().noquote() << problem;
    return QStringLiteral("%1 accessibility problem(s), listed above").arg(problems.size());
}

QAccessibleInterface *findAccessible(QWidget *root, QAccessible::Role role, const QString &name) {
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(root);
    return top ? find(top, role, name) : nullptr;
}

QStringList tabOrder(QWidget *window, int limit) {
    QStringList order;
    QWidget *start = window->focusWidget();
    if (!start) return order;
    order << nameOf(start);
    for (int step = 0; step < limit; ++step) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget *now = window->focusWidget();
        if (!now || now == start) break;
        order << nameOf(now);
    }
    return order;
}

} // namespace qev::testsupport
