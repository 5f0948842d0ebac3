/*
 * Shows unpaid orders as a tree of areas, tables and orders, made of self-painting buttons in one
 * flat vertical layout. setAreas() stores the data, marks its areas and tables as open and
 * rebuilds the rows; showOpenRows() then derives visibility from the two maps of open states. A
 * click on an area or table flips its entry in a map and refreshes visibility without rebuilding,
 * and a click on an order calls the tap handler with the order and its area. Amounts and counts
 * are shown as given, not added up here.
 */
#include "features/unpaid_orders/presentation/widgets/unpaid_order_hierarchy_list.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/number_formatter.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_icons.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_orders_texts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qev {

namespace unpaidorders {

namespace {

constexpr int kPad = 16;
// Added once per level: areas start at 16, tables at 36.
constexpr int kIndentStep = 20;
constexpr int kCountWidth = 48;

QFont fontOf(const QWidget *widget, int pixelSize, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Hover and focus under a painted row, from the theme.
void paintRowBackground(QPainter &p, const QAbstractButton *row, const AppColors &c) {
    const QRect r = row->rect();
    if (row->isDown()) p.fillRect(r, c.primaryContainer);
    else if (row->underMouse()) p.fillRect(r, c.surfaceVariant);
    if (row->hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
}

// Enter presses a focused row, as Space does.
void setUpRowButton(QAbstractButton *row) {
    row->setFocusPolicy(Qt::StrongFocus);
    row->setCursor(Qt::PointingHandCursor);
    // Has the row repainted when the pointer enters or leaves it; the background is chosen from
    // underMouse() during painting.
    row->setAttribute(Qt::WA_Hover);
    // The fixed vertical policy makes the height in sizeHint() binding, so spare space doesn't
    // stretch the rows.
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pressOnEnter(row);
}

} // namespace

// Level 0 is an area, level 1 a table. Name, count and amount are set once: new data means new
// rows, which is why the accessible name can be composed here for good.
HierarchyRow::HierarchyRow(int level, QString name, qint64 count, Money amount, QWidget *parent)
    : QAbstractButton(parent), m_level(level), m_name(std::move(name)), m_count(count), m_amount(amount) {
    setUpRowButton(this);
    // A row that opens the rows under it: a tree row, expanded while open.
    setAccessibleRole(this, QAccessible::TreeItem);
    // The checked state means open and selects the arrow in paintEvent(). A click flips it by
    // itself before clicked() is emitted; showOpenRows() then sets it from the map, which is the
    // state that counts.
    setCheckable(true);
    // The three values go in through one arg() call, so a name that itself contains something like
    // "%2" is left as it is.
    setAccessibleName(QStringLiteral("%1, %2, %3").arg(m_name, countText(), amountText()));
}

QString HierarchyRow::countText() const { return NumberFormatter::formatInteger(m_count); }
QString HierarchyRow::amountText() const { return NumberFormatter::formatNumber(m_amount); }

QSize HierarchyRow::sizeHint() const { return {240, kHeight}; }

void HierarchyRow::paintEvent(QPaintEvent *) {
    const AppColors c = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowBackground(p, this, c);
    const QRect r = rect();
    // Laid out from both ends, with the name getting the rest. For a table row 400 wide with an
    // amount text 78 wide: the amount starts at 399 - 16 - 80 = 303, the count at 303 - 8 - 48 =
    // 247 and the name at 36 + 30 = 66, which leaves it 247 - 8 - 66 = 173.
    const int left = kPad + kIndentStep * m_level;
    paintUnpaidIcon(p, isChecked() ? UnpaidIcon::expandMore : UnpaidIcon::chevronRight,
                    QRectF(left, r.center().y() - 11, 22, 22), c.textSecondary);

    const QFont amountFont = fontOf(this, 15, QFont::DemiBold);
    const QString amount = amountText();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 2;
    const QRect amountRect(r.right() - kPad - amountWidth, r.top(), amountWidth, r.height());
    const QRect countRect(amountRect.left() - 8 - kCountWidth, r.top(), kCountWidth, r.height());
    const int nameLeft = left + 22 + 8;
    // Clamped at 0, as a long amount in a narrow row could otherwise push the count to the left of
    // the name's start.
    const QRect nameRect(nameLeft, r.top(), std::max(0, countRect.left() - 8 - nameLeft), r.height());

    const QFont nameFont = fontOf(this, 15, m_level == 0 ? QFont::DemiBold : QFont::Medium);
    p.setPen(c.textPrimary);
    p.setFont(nameFont);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameRect.width()));
    const QFont countFont = fontOf(this, 14, QFont::Normal);
    p.setFont(countFont);
    p.setPen(c.textSecondary);
    p.drawText(countRect, Qt::AlignCenter, countText());
    p.setFont(amountFont);
    p.setPen(c.textPrimary);
    p.drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);
}

OrderRow::OrderRow(UnpaidOrderRow order, QWidget *parent) : QAbstractButton(parent), m_order(std::move(order)) {
    setUpRowButton(this);
    // The spoken name follows the painted texts: amount, then details and time if there are any.
    QStringList parts{amountText()};
    if (!detailText().isEmpty()) parts << detailText();
    if (!timeText().isEmpty()) parts << timeText();
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

QString OrderRow::amountText() const { return NumberFormatter::formatNumber(m_order.amount); }

// Code, customer and order name in that order, skipping empty ones. An empty result also makes the
// row lower in sizeHint() and leaves out the second line when painting.
QString OrderRow::detailText() const {
    QStringList parts;
    for (const QString &part : {m_order.orderCode, m_order.customerName, m_order.orderName})
        if (!part.isEmpty()) parts << part;
    return parts.join(QStringLiteral(" · "));
}

QString OrderRow::timeText() const {
    return m_order.date ? m_order.date->toString(QStringLiteral("HH:mm")) : QString();
}

// The larger height makes room for the detail line, so this test must match the one in
// paintEvent().
QSize OrderRow::sizeHint() const { return {240, detailText().isEmpty() ? 44 : 56}; }

void OrderRow::paintEvent(QPaintEvent *) {
    const AppColors c = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowBackground(p, this, c);
    const QRect r = rect();
    // Two indents plus the room an arrow and its gap take in the rows above: 16 + 40 + 30 = 86,
    // one step to the right of a table's name at 66.
    const int left = kPad + kIndentStep * 2 + 22 + 8;
    const QRectF chevron(r.right() - kPad - 20, r.center().y() - 10, 20, 20);
    paintUnpaidIcon(p, UnpaidIcon::chevronRight, chevron, c.textSecondary);

    const QFont smallFont = fontOf(this, 13, QFont::Normal);
    const QString time = timeText();
    // Includes an 8 pixel gap, and is 0 without a time so that the amount and details can run up
    // to the chevron.
    const int timeWidth = time.isEmpty() ? 0 : QFontMetrics(smallFont).horizontalAdvance(time) + 8;
    const int textRight = int(chevron.left()) - 8 - timeWidth;
    if (timeWidth > 0) {
        p.setFont(smallFont);
        p.setPen(c.textSecondary);
        p.drawText(QRect(textRight + 8, r.top(), timeWidth - 8, r.height()), Qt::AlignRight | Qt::AlignVCenter, time);
    }
    const int width = std::max(0, textRight - left);
    const QFont amountFont = fontOf(this, 15, QFont::DemiBold);
    const QFontMetrics amountMetrics(amountFont);
    const QFontMetrics smallMetrics(smallFont);
    const QString detail = detailText();
    // Amount and details are centred together; without details the amount alone sits in the
    // middle.
    const int block = amountMetrics.height() + (detail.isEmpty() ? 0 : 2 + smallMetrics.height());
    const int top = r.top() + (r.height() - block) / 2;
    p.setFont(amountFont);
    p.setPen(c.textPrimary);
    p.drawText(QRect(left, top, width, amountMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               amountMetrics.elidedText(amountText(), Qt::ElideRight, width));
    if (!detail.isEmpty()) {
        p.setFont(smallFont);
        p.setPen(c.textSecondary);
        p.drawText(QRect(left, top + amountMetrics.height() + 2, width, smallMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(detail, Qt::ElideRight, width));
    }
}

} // namespace unpaidorders

using unpaidorders::HierarchyRow;
using unpaidorders::OrderRow;

UnpaidOrderHierarchyList::UnpaidOrderHierarchyList(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("unpaidHierarchyList"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("unpaidHierarchyEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(16, 32, 16, 32);
    m_column->addWidget(m_empty);
    // The rows live in a holder of their own, so they can be hidden together when there are no
    // areas, and applyTheme() finds them as its children.
    m_rowsHolder = new QWidget(this);
    m_rowsHolder->setObjectName(QStringLiteral("unpaidHierarchyRows"));
    m_rows = new QVBoxLayout(m_rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_column->addWidget(m_rowsHolder);
    // With no areas yet this creates no rows and makes the empty text visible.
    rebuildRows();
}

void UnpaidOrderHierarchyList::setEmptyText(const QString &text) { m_empty->setText(text); }

// New data opens its areas and tables again, including ones the user had closed. The maps must be
// filled before rebuildRows(), which ends by reading them.
void UnpaidOrderHierarchyList::setAreas(QList<UnpaidAreaNode> areas) {
    m_areas = std::move(areas);
    for (const UnpaidAreaNode &area : std::as_const(m_areas)) {
        m_expandedAreas.insert(area.areaId, true);
        for (const UnpaidTableNode &table : area.tables)
            m_expandedTables.insert(tablePath(area.areaId, table.tableId), true);
    }
    rebuildRows();
}

// Throws away the old rows and creates new ones from m_areas. Pointers obtained earlier from
// areaRow(), tableRow() or orderRows() are invalid afterwards.
void UnpaidOrderHierarchyList::rebuildRows() {
    for (const AreaRows &area : std::as_const(m_rowWidgets)) {
        for (const TableRows &table : area.tables) {
            // Deleting a widget also takes it out of its parent and layout, so no separate removal
            // is needed.
            for (OrderRow *order : table.orders) delete order;
            delete table.row;
        }
        delete area.row;
    }
    // The list still holds the pointers of the deleted rows and must be emptied before anything
    // walks it again.
    m_rowWidgets.clear();

    for (int a = 0; a < m_areas.size(); ++a) {
        const UnpaidAreaNode &area = m_areas.at(a);
        AreaRows areaRows{area.areaId, new HierarchyRow(0, area.name, area.count, area.amount, m_rowsHolder), {}};
        areaRows.row->setObjectName(QStringLiteral("unpaidArea_") + area.areaId);
        // Rows go in as area, its first table, that table's orders, then the next table. This
        // order, with the indents, is what makes the flat layout read as a tree.
        m_rows->addWidget(areaRows.row);
        // The handlers capture keys by value: a reference into m_areas would dangle once
        // setAreas() replaces the list.
        const QString areaKey = area.areaId;
        connect(areaRows.row, &QAbstractButton::clicked, this, [this, areaKey] { toggleArea(areaKey); });
        for (const UnpaidTableNode &table : area.tables) {
            // Built from both the area's and the table's id, and used alike for the open state,
            // the click handler and the lookup in tableRow().
            const QString path = tablePath(area.areaId, table.tableId);
            TableRows tableRows{path, new HierarchyRow(1, table.name, table.count, table.amount, m_rowsHolder), {}};
            tableRows.row->setObjectName(QStringLiteral("unpaidTable_") + path);
            m_rows->addWidget(tableRows.row);
            connect(tableRows.row, &QAbstractButton::clicked, this, [this, path] { toggleTable(path); });
            for (const UnpaidOrderRow &order : table.orders) {
                auto *row = new OrderRow(order, m_rowsHolder);
                row->setObjectName(QStringLiteral("unpaidOrder_") + order.orderId);
                m_rows->addWidget(row);
                // The area is found again by its key: the list may have been given others since.
                connect(row, &QAbstractButton::clicked, this, [this, row, areaKey] {
                    if (!m_onOrderTap) return;
                    for (const UnpaidAreaNode &node : std::as_const(m_areas))
                        if (node.areaId == areaKey) {
                            // Copies are handed over because the handler may call setAreas(),
                            // which deletes this row and replaces the areas while the handler is
                            // still running.
                            const UnpaidOrderRow tapped = row->order();
                            const UnpaidAreaNode under = node;
                            m_onOrderTap(tapped, under);
                            return;
                        }
                });
                tableRows.orders << row;
            }
            areaRows.tables << tableRows;
        }
        // Appended by value, so the entry has to be complete, with its tables and orders, before
        // this line.
        m_rowWidgets << areaRows;
    }
    showOpenRows();
}

// Brings the widgets in line with the two maps and creates or deletes nothing, so it can run after
// each toggle.
void UnpaidOrderHierarchyList::showOpenRows() {
    m_empty->setVisible(m_areas.isEmpty());
    m_rowsHolder->setVisible(!m_areas.isEmpty());
    for (const AreaRows &area : std::as_const(m_rowWidgets)) {
        const bool areaOpen = m_expandedAreas.value(area.key);
        area.row->setChecked(areaOpen);
        for (const TableRows &table : area.tables) {
            const bool tableOpen = m_expandedTables.value(table.path);
            table.row->setChecked(tableOpen);
            table.row->setVisible(areaOpen);
            // An order needs both its area and its table open. Closing an area leaves its tables'
            // own states alone: a table closed before stays closed when the area is opened again,
            // and the others show their orders.
            for (OrderRow *order : table.orders) order->setVisible(areaOpen && tableOpen);
        }
    }
}

void UnpaidOrderHierarchyList::toggleArea(const QString &areaKey) {
    // A key not in the map counts as closed, so toggling it opens it.
    m_expandedAreas.insert(areaKey, !m_expandedAreas.value(areaKey));
    showOpenRows();
}

void UnpaidOrderHierarchyList::toggleTable(const QString &path) {
    m_expandedTables.insert(path, !m_expandedTables.value(path));
    showOpenRows();
}

// Gives nullptr for an unknown key. The row remains owned by the holder widget.
HierarchyRow *UnpaidOrderHierarchyList::areaRow(const QString &areaKey) const {
    for (const AreaRows &area : m_rowWidgets)
        if (area.key == areaKey) return area.row;
    return nullptr;
}

HierarchyRow *UnpaidOrderHierarchyList::tableRow(const QString &areaKey, const QString &tableKey) const {
    const QString path = tablePath(areaKey, tableKey);
    for (const AreaRows &area : m_rowWidgets)
        for (const TableRows &table : area.tables)
            if (table.path == path) return table.row;
    return nullptr;
}

// Contains the orders of closed tables and areas too, from top to bottom as laid out.
QList<OrderRow *> UnpaidOrderHierarchyList::orderRows() const {
    QList<OrderRow *> rows;
    for (const AreaRows &area : m_rowWidgets)
        for (const TableRows &table : area.tables) rows << table.orders;
    return rows;
}

void UnpaidOrderHierarchyList::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textSecondary.name()));
    // The rows fetch their colours from the theme in paintEvent(), so a repaint is enough and no
    // styles need to be set on them.
    for (QWidget *row : m_rowsHolder->findChildren<QAbstractButton *>()) row->update();
}

UnpaidOrderHierarchySectionHeader::UnpaidOrderHierarchySectionHeader(QWidget *parent) : Refreshable<QLabel>(parent) {
    setObjectName(QStringLiteral("unpaidHierarchyHeader"));
    retranslate();
}

void UnpaidOrderHierarchySectionHeader::retranslate() {
    setText(localizedText(this, texts::unpaidorders::kSectionHeader));
}

void UnpaidOrderHierarchySectionHeader::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; font-weight: bold; }").arg(c.primary.name()));
}

} // namespace qev
