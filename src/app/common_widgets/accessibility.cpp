#include "common_widgets/accessibility.h"

#include "common_widgets/ui_refresh.h"
#include "localization/texts/layout_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <mutex>

namespace qev {

namespace {

constexpr const char *kRoleProperty = "qevAccessibleRole";
constexpr const char *kHiddenProperty = "qevAccessibleHidden";
constexpr const char *kNamedByProperty = "qevAccessibleNamedBy";
constexpr const char *kOpensMenuProperty = "qevAccessibleOpensMenu";
constexpr const char *kOpenMenuProperty = "qevAccessibleOpenMenu";
constexpr const char *kFilledCellsProperty = "qevAccessibleFilledCells";
constexpr const char *kLabelTableProperty = "qevAccessibleLabelTable";
constexpr const char *kTableCellProperty = "qevAccessibleTableCell";

QAccessible::Role ownRole(const QWidget *widget, QAccessible::Role fallback) {
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : fallback;
}

// Roles of an entry in a set where one is the current one: it is selected, not checked.
bool isSelectableEntry(QAccessible::Role role) { return role == QAccessible::PageTab || role == QAccessible::ListItem; }

// A widget named by what a label shows.
class NamedAfterAccessible final : public QAccessibleWidget {
public:
    NamedAfterAccessible(QWidget *widget, QLabel *title)
        : QAccessibleWidget(widget, ownRole(widget, QAccessible::Client)), m_title(title) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && m_title) return m_title->text();
        return QAccessibleWidget::text(t);
    }

private:
    QPointer<QLabel> m_title;
};

// A widget assistive clients pass over.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// A widget given a role of its own. A checkable button keeps telling whether it is checked (a tab
// or a list entry: whether it is the current one; a tree row: whether it is expanded), and a
// button is pressed from the tree as by a click.
class RoleAccessible final : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (role() == QAccessible::Graphic) state.focusable = false;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget()); button && button->isCheckable()) {
            if (isSelectableEntry(role())) {
                state.selectable = true;
                state.selected = button->isChecked();
            } else if (role() == QAccessible::TreeItem) {
                state.expandable = true;
                state.expanded = button->isChecked();
                state.collapsed = !button->isChecked();
            } else {
                state.checkable = true;
                state.checked = button->isChecked();
            }
        }
        return state;
    }
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // A button of another role is still named by its text, as a button is.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget());
            button && t == QAccessible::Name && text.isEmpty())
            text = QString(button->text()).remove(QLatin1Char('&'));
        return text;
    }
    // A picture (a chart) is read as one: what it is drawn from is in its name and description.
    int childCount() const override { return role() == QAccessible::Graphic ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override {
        return role() == QAccessible::Graphic ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return role() == QAccessible::Graphic ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &action) override {
        if (action != pressAction() || !pressable()) {
            QAccessibleWidget::doAction(action);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            button->click();
        } else {
            // A widget of its own kind is pressed as the keyboard presses it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(widget(), &press);
            QCoreApplication::sendEvent(widget(), &release);
        }
    }

private:
    // A button shown as a text or a picture (a figure card that leads nowhere) is not pressed; a
    // widget of its own kind is pressed when the keyboard reaches it.
    bool pressable() const {
        switch (role()) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::PageTab:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
        case QAccessible::Link: break;
        default: return false;
        }
        if (!widget()->isEnabled()) return false;
        return qobject_cast<const QAbstractButton *>(widget()) || (widget()->focusPolicy() & Qt::TabFocus);
    }
};

// A button that opens a menu: announced as such, opened from the tree, and while its menu is up
// the menu is its last child, so that assistive clients reach the menu's entries from the window.
class MenuButtonAccessible final : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = openMenu() != nullptr;
        state.collapsed = !state.expanded;
        return state;
    }
    int childCount() const override { return QAccessibleWidget::childCount() + (openMenu() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override {
        if (QMenu *menu = openMenu(); menu && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(menu);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (QMenu *menu = openMenu(); menu && child && child->object() == menu) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names = QStringList{pressAction(), showMenuAction()} + names;
        return names;
    }
    void doAction(const QString &action) override {
        if ((action == pressAction() || action == showMenuAction()) && widget()->isEnabled()) {
            if (!openMenu()) static_cast<QAbstractButton *>(widget())->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QMenu *openMenu() const {
        // Held weakly: a menu may close and go at any time.
        QMenu *menu = widget()->property(kOpenMenuProperty).value<QPointer<QMenu>>();
        return menu && menu->isVisible() ? menu : nullptr;
    }
};

// A combo box named by its caption (its accessible name), whose value is the entry shown, in the
// words the entry gives readers (an indented group without its indent), and opened from the tree.
class ComboAccessible final : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return value();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.expanded = combo()->view() && combo()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = combo()->isEditable();
        return state;
    }
    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 && combo()->view() ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names = QStringList{pressAction(), showMenuAction()} + names;
        return names;
    }
    void doAction(const QString &action) override {
        if ((action == pressAction() || action == showMenuAction()) && widget()->isEnabled()) combo()->showPopup();
        else QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
    QString value() const {
        if (combo()->isEditable()) return combo()->currentText();
        const QString spoken = combo()->currentData(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? combo()->currentText() : spoken;
    }
};

// A plain widget or frame with no name: a container while it holds widgets, otherwise a divider,
// a spacer or a coloured bar, which assistive clients pass over. A frame (a card) given a name is a
// group of what it holds.
class PlainAccessible final : public QAccessibleWidget {
public:
    PlainAccessible(QWidget *widget, bool frame) : QAccessibleWidget(widget, QAccessible::Client), m_frame(frame) {}
    QAccessible::Role role() const override {
        return m_frame && !widget()->accessibleName().trimmed().isEmpty() ? QAccessible::Grouping : QAccessible::Client;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (isDecoration()) {
            state.invisible = true;
            state.focusable = false;
        }
        return state;
    }

private:
    bool isDecoration() const {
        const QWidget *w = widget();
        if (!text(QAccessible::Name).trimmed().isEmpty() || !text(QAccessible::Description).isEmpty()) return false;
        // Something a user can reach or click is no decoration, even unnamed.
        if (w->focusPolicy() != Qt::NoFocus ||
            (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor))
            return false;
        return !w->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    }

    bool m_frame;
};

// An entry drawn inside a widget (a tab of a tab bar, a cell of a view), with no object or
// children of its own: selected while it is the owner's current one, pressed from the tree.
class EntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit EntryAccessible(QWidget *owner) : m_owner(owner) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = isCurrent();
        state.focusable = m_owner->focusPolicy() != Qt::NoFocus;
        state.focused = state.selected && m_owner->hasFocus();
        state.invisible = !m_owner->isVisible() || !isShown();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // The widget the entry is drawn in; null once it is gone.
    QWidget *owner() const { return m_owner.data(); }
    // Called only while the entry is valid.
    virtual bool isCurrent() const = 0;
    virtual bool isShown() const = 0;

private:
    QPointer<QWidget> m_owner;
};

// One tab of a tab bar: named by its text, selected while it is the current one, pressed to
// make it current.
class TabAccessible final : public EntryAccessible {
public:
    TabAccessible(QTabBar *bar, int index) : EntryAccessible(bar), m_index(index) {}

    bool isValid() const override { return owner() && m_index < bar()->count(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) {
            const QString name = bar()->accessibleTabName(m_index);
            return name.isEmpty() ? QString(bar()->tabText(m_index)).remove(QLatin1Char('&')) : name;
        }
        if (t == QAccessible::Description) return bar()->tabToolTip(m_index);
        return {};
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = bar()->tabRect(m_index);
        return QRect(bar()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state = EntryAccessible::state();
        if (isValid()) state.disabled = !bar()->isTabEnabled(m_index);
        return state;
    }
    void doAction(const QString &action) override {
        if (action == pressAction() && isValid() && bar()->isTabEnabled(m_index)) bar()->setCurrentIndex(m_index);
    }

protected:
    bool isCurrent() const override { return m_index == bar()->currentIndex(); }
    bool isShown() const override {
        return bar()->isTabVisible(m_index) && bar()->rect().intersects(bar()->tabRect(m_index));
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(owner()); }
    int m_index;
};

// A tab bar whose tabs report which one is current.
class TabBarAccessible final : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override {
        for (QAccessible::Id id : std::as_const(m_tabs)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= bar()->count()) return nullptr;
        if (const auto found = m_tabs.constFind(index); found != m_tabs.cend())
            return QAccessible::accessibleInterface(*found);
        auto *tab = new TabAccessible(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !own.isEmpty() || bar()->currentIndex() < 0) return own;
        return QString(bar()->tabText(bar()->currentIndex())).remove(QLatin1Char('&'));
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }
    mutable QHash<int, QAccessible::Id> m_tabs;
};

// One filled cell of an item view read as a list: named by its text for readers, selected while it
// is the current one, pressed as by a click.
class FilledCellAccessible final : public EntryAccessible {
public:
    FilledCellAccessible(QAbstractItemView *view, const QPersistentModelIndex &index)
        : EntryAccessible(view), m_index(index) {}

    bool isValid() const override { return owner() && m_index.isValid(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return cellText(m_index);
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = view()->visualRect(m_index);
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void doAction(const QString &action) override {
        if (action != pressAction() || !isValid()) return;
        view()->setCurrentIndex(m_index);
        Q_EMIT view()->clicked(m_index);
    }

    static QString cellText(const QModelIndex &index) {
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data(Qt::DisplayRole).toString() : spoken;
    }

protected:
    bool isCurrent() const override { return view()->currentIndex() == m_index; }
    bool isShown() const override { return view()->viewport()->rect().intersects(view()->visualRect(m_index)); }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(owner()); }
    QPersistentModelIndex m_index;
};

// An item view whose empty cells (padding in a grid) are left out: readers meet a list of the
// filled ones. Which cells are filled is read again only after the model changes.
class FilledCellsAccessible final : public QAccessibleWidget {
public:
    explicit FilledCellsAccessible(QAbstractItemView *view) : QAccessibleWidget(view, QAccessible::List) {}
    ~FilledCellsAccessible() override {
        for (const QMetaObject::Connection &connection : std::as_const(m_watching)) QObject::disconnect(connection);
        for (QAccessible::Id id : std::as_const(m_cells)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(filled().size()); }
    QAccessibleInterface *child(int index) const override {
        const QList<QPersistentModelIndex> &cells = filled();
        if (index < 0 || index >= cells.size()) return nullptr;
        const QPersistentModelIndex &cell = cells.at(index);
        if (const auto found = m_cells.constFind(cell); found != m_cells.cend()) {
            if (QAccessibleInterface *made = QAccessible::accessibleInterface(*found)) return made;
        }
        auto *made = new FilledCellAccessible(view(), cell);
        m_cells.insert(cell, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const QList<QPersistentModelIndex> &cells = filled();
        for (int i = 0; i < cells.size(); ++i) {
            const auto found = m_cells.constFind(cells.at(i));
            if (found != m_cells.cend() && QAccessible::accessibleInterface(*found) == child) return i;
        }
        return -1;
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }
    const QList<QPersistentModelIndex> &filled() const {
        QAbstractItemModel *model = view()->model();
        if (model != m_model) watch(model);
        if (!m_dirty) return m_filled;
        m_dirty = false;
        m_filled.clear();
        // The cells read before are gone with the old contents.
        for (QAccessible::Id id : std::as_const(m_cells)) QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
        if (!model) return m_filled;
        const QModelIndex root = view()->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex cell = model->index(row, column, root);
                if (!FilledCellAccessible::cellText(cell).trimmed().isEmpty()) m_filled << cell;
            }
        return m_filled;
    }
    void watch(QAbstractItemModel *model) const {
        for (const QMetaObject::Connection &connection : std::as_const(m_watching)) QObject::disconnect(connection);
        m_watching.clear();
        m_model = model;
        m_dirty = true;
        if (!model) return;
        const auto changed = [this] { m_dirty = true; };
        m_watching << QObject::connect(model, &QAbstractItemModel::modelReset, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::layoutChanged, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::rowsInserted, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::rowsRemoved, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::columnsInserted, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::columnsRemoved, view(), changed)
                   << QObject::connect(model, &QAbstractItemModel::dataChanged, view(), changed);
    }

    mutable QPointer<QAbstractItemModel> m_model;
    mutable QList<QMetaObject::Connection> m_watching;
    mutable bool m_dirty = true;
    mutable QList<QPersistentModelIndex> m_filled;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_cells;
};

// The labels of a table drawn with labels, held by the table widget.
class LabelTableCells final : public QObject {
public:
    LabelTableCells(QWidget *table, const QList<QLabel *> &headers, const QList<QList<QLabel *>> &rows)
        : QObject(table) {
        for (QLabel *header : headers) m_headers << header;
        for (const QList<QLabel *> &row : rows) {
            QList<QPointer<QLabel>> cells;
            for (QLabel *cell : row) cells << cell;
            m_rows << cells;
        }
    }
    int columnCount() const { return int(m_headers.size()); }
    int rowCount() const { return int(m_rows.size()); }
    // Row -1 is the header row.
    QLabel *at(int row, int column) const {
        if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) return nullptr;
        return row < 0 ? m_headers.value(column).data() : m_rows.at(row).value(column).data();
    }

private:
    QList<QPointer<QLabel>> m_headers;
    QList<QList<QPointer<QLabel>>> m_rows;
};

LabelTableCells *labelTableOf(const QWidget *table) {
    return table ? dynamic_cast<LabelTableCells *>(table->property(kLabelTableProperty).value<QObject *>()) : nullptr;
}

// One label of such a table: a cell (or a column header) named by its text.
class TableCellAccessible final : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    TableCellAccessible(QLabel *label, QWidget *table, QPoint at)
        : QAccessibleWidget(label, at.y() < 0 ? QAccessible::ColumnHeader : QAccessible::Cell), m_table(table),
          m_at(at) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table.data()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    bool isSelected() const override { return false; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return m_at.x(); }
    int rowIndex() const override { return m_at.y(); }
    QList<QAccessibleInterface *> columnHeaderCells() const override {
        const LabelTableCells *cells = labelTableOf(m_table);
        QLabel *header = cells && m_at.y() >= 0 ? cells->at(-1, m_at.x()) : nullptr;
        return header ? QList<QAccessibleInterface *>{QAccessible::queryAccessibleInterface(header)}
                      : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QWidget> m_table;
    QPoint m_at;
};

// A table drawn with labels: its column headers, then its cells row by row.
class LabelTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit LabelTableAccessible(QWidget *table) : QAccessibleWidget(table, QAccessible::Table) {}
    int childCount() const override { return cells() ? (cells()->rowCount() + 1) * cells()->columnCount() : 0; }
    QAccessibleInterface *child(int index) const override {
        const int columns = cells() ? cells()->columnCount() : 0;
        return columns > 0 && index >= 0 ? cellAt(index / columns - 1, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int column) const override {
        QLabel *header = cells() ? cells()->at(-1, column) : nullptr;
        return header ? header->text() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return cells() ? cells()->columnCount() : 0; }
    int rowCount() const override { return cells() ? cells()->rowCount() : 0; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Row -1 is the header row.
    QAccessibleInterface *cellAt(int row, int column) const override {
        QLabel *label = cells() ? cells()->at(row, column) : nullptr;
        return label ? QAccessible::queryAccessibleInterface(label) : nullptr;
    }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    LabelTableCells *cells() const { return labelTableOf(widget()); }
};

QAccessibleInterface *roleFactory(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (object->property(kHiddenProperty).toBool()) return new HiddenAccessible(widget);
    if (auto *title = qobject_cast<QLabel *>(object->property(kNamedByProperty).value<QObject *>()))
        return new NamedAfterAccessible(widget, title);
    if (auto *bar = qobject_cast<QTabBar *>(object); bar && !object->property(kRoleProperty).isValid())
        return new TabBarAccessible(bar);
    if (auto *button = qobject_cast<QAbstractButton *>(object); button && object->property(kOpensMenuProperty).toBool())
        return new MenuButtonAccessible(button);
    if (auto *combo = qobject_cast<QComboBox *>(object); combo && !object->property(kRoleProperty).isValid())
        return new ComboAccessible(combo);
    if (auto *view = qobject_cast<QAbstractItemView *>(object); view && object->property(kFilledCellsProperty).toBool())
        return new FilledCellsAccessible(view);
    if (labelTableOf(widget)) return new LabelTableAccessible(widget);
    if (auto *label = qobject_cast<QLabel *>(object); label && object->property(kTableCellProperty).isValid()) {
        auto *table = qobject_cast<QWidget *>(object->property(kLabelTableProperty).value<QObject *>());
        if (table) return new TableCellAccessible(label, table, object->property(kTableCellProperty).toPoint());
    }
    if (!object->property(kRoleProperty).isValid()) {
        if (object->metaObject() == &QWidget::staticMetaObject) return new PlainAccessible(widget, false);
        // Asked at the level of QFrame, a frame of none of Qt's kinds (a plain one, a card): it
        // draws a box around what it holds, no window frame to readers.
        if (className == QLatin1String("QFrame")) return new PlainAccessible(widget, true);
    }
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void installRoleFactory() {
    // One factory serves every instance: it reads what each widget carries.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&roleFactory); });
}

// Sets what the factory reads on `widget`, and drops the interface already made for it (Qt makes
// one as soon as a text of the widget is set), so that the next one asked for follows the setting.
void markForReaders(QWidget *widget, const char *property, const QVariant &value) {
    installRoleFactory();
    widget->setProperty(property, value);
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled()) return false;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
};

// Keeps a widget's accessible name in the window's language.
class NameFollower final : public QObject {
public:
    NameFollower(QWidget *widget, LocalizedText name) : QObject(widget), m_widget(widget), m_name(name) {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == uirefresh::retranslateEventType() || type == QEvent::Show || type == QEvent::ParentChange) apply();
        return false;
    }

private:
    void apply() { m_widget->setAccessibleName(localizedText(m_widget, m_name)); }

    QWidget *m_widget;
    LocalizedText m_name;
};

} // namespace

void nameForReaders(QWidget *widget, LocalizedText name) { new NameFollower(widget, name); }

void nameAfter(QWidget *widget, QLabel *title) {
    markForReaders(widget, kNamedByProperty, QVariant::fromValue<QObject *>(title));
}

void nameGroupAfter(QWidget *card, QLabel *title) {
    setAccessibleRole(card, QAccessible::Grouping);
    nameAfter(card, title);
}

void installAccessibilityPolicies() { installRoleFactory(); }

void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    markForReaders(widget, kRoleProperty, static_cast<int>(role));
}

void readAsTable(QWidget *table, const QList<QLabel *> &headers, const QList<QList<QLabel *>> &rows) {
    auto *cells = new LabelTableCells(table, headers, rows);
    for (int row = -1; row < cells->rowCount(); ++row)
        for (int column = 0; column < cells->columnCount(); ++column) {
            QLabel *label = cells->at(row, column);
            if (!label) continue;
            label->setProperty(kLabelTableProperty, QVariant::fromValue<QObject *>(table));
            markForReaders(label, kTableCellProperty, QPoint(column, row));
        }
    markForReaders(table, kLabelTableProperty, QVariant::fromValue<QObject *>(cells));
}

void readFilledCellsOnly(QAbstractItemView *view) { markForReaders(view, kFilledCellsProperty, true); }

bool hasOwnAccessibleRole(const QWidget *widget) { return widget->property(kRoleProperty).isValid(); }

void hideFromAccessibility(QWidget *widget) { markForReaders(widget, kHiddenProperty, true); }

void setOpensMenu(QAbstractButton *button) { markForReaders(button, kOpensMenuProperty, true); }

void popupMenuFrom(QAbstractButton *button, QMenu *menu, const QPoint &globalPos) {
    button->setProperty(kOpenMenuProperty, QVariant::fromValue(QPointer<QMenu>(menu)));
    // A menu has no text a reader can announce it by: it takes the name of what opened it.
    if (menu->accessibleName().isEmpty())
        if (QAccessibleInterface *opener = QAccessible::queryAccessibleInterface(button))
            menu->setAccessibleName(opener->text(QAccessible::Name));
    menu->popup(globalPos);
}

void nameClearButton(QLineEdit *edit) {
    // Qt's own action, which the field shows as a small button while it holds text.
    auto *clear = edit->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    if (!clear) return;
    const QString name = localizedText(edit, texts::layout::kClearSearch);
    clear->setText(name);
    for (QObject *shown : clear->associatedObjects())
        if (auto *button = qobject_cast<QWidget *>(shown); button && button != edit) button->setAccessibleName(name);
}

void announceAlert(QWidget *widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void pressOnEnter(QAbstractButton *button) { button->installEventFilter(new EnterPresses(button)); }

} // namespace qev
