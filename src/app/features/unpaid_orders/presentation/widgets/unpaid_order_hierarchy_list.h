#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>

#include <functional>

class QVBoxLayout;

namespace qev {

namespace unpaidorders {

// One area or table row of the hierarchy: the open or closed mark, the name, the order count and
// the amount, painted; checked while open. Space, Enter or a click flips it.
class HierarchyRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    HierarchyRow(int level, QString name, qint64 count, Money amount, QWidget *parent = nullptr);

    int level() const { return m_level; }
    QString name() const { return m_name; }
    QString countText() const;
    QString amountText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_level;
    QString m_name;
    qint64 m_count;
    Money m_amount;
};

// One order under its table: the amount over "code · customer · name", the time ("HH:mm") and a
// chevron, painted. A click, Space or Enter opens it.
class OrderRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit OrderRow(UnpaidOrderRow order, QWidget *parent = nullptr);

    const UnpaidOrderRow &order() const { return m_order; }
    QString amountText() const;
    QString detailText() const;
    QString timeText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UnpaidOrderRow m_order;
};

} // namespace unpaidorders

// The unpaid orders by area and table, as one column as tall as its rows (the page around it
// scrolls): every area row, under an open area its tables' rows, under an open table its orders'
// rows. Every area and table is open when a hierarchy is given, and a row that is flipped stays so
// until the next hierarchy: the owner gives a new one only when its data changed. Without areas
// it shows the empty text. Owns its rows only.
class UnpaidOrderHierarchyList : public Refreshable<QWidget> {
    Q_OBJECT
public:
    using OrderTap = std::function<void(const UnpaidOrderRow &order, const UnpaidAreaNode &area)>;

    explicit UnpaidOrderHierarchyList(QWidget *parent = nullptr);

    // Shows `areas` and opens every area and table of it (marks are only ever added).
    void setAreas(QList<UnpaidAreaNode> areas);
    const QList<UnpaidAreaNode> &areas() const { return m_areas; }
    void setEmptyText(const QString &text);
    void setOnOrderTap(OrderTap onOrderTap) { m_onOrderTap = std::move(onOrderTap); }

    bool isAreaExpanded(const QString &areaKey) const { return m_expandedAreas.value(areaKey); }
    bool isTableExpanded(const QString &areaKey, const QString &tableKey) const {
        return m_expandedTables.value(tablePath(areaKey, tableKey));
    }
    // The row of an area, a table or an order; null when there is none.
    unpaidorders::HierarchyRow *areaRow(const QString &areaKey) const;
    unpaidorders::HierarchyRow *tableRow(const QString &areaKey, const QString &tableKey) const;
    QList<unpaidorders::OrderRow *> orderRows() const;

protected:
    void applyTheme() override;

private:
    static QString tablePath(const QString &areaKey, const QString &tableKey) { return areaKey + ':' + tableKey; }
    void rebuildRows();
    void showOpenRows();
    void toggleArea(const QString &areaKey);
    void toggleTable(const QString &path);

    struct TableRows {
        QString path;
        unpaidorders::HierarchyRow *row;
        QList<unpaidorders::OrderRow *> orders;
    };
    struct AreaRows {
        QString key;
        unpaidorders::HierarchyRow *row;
        QList<TableRows> tables;
    };

    QList<UnpaidAreaNode> m_areas;
    QHash<QString, bool> m_expandedAreas;
    QHash<QString, bool> m_expandedTables;
    OrderTap m_onOrderTap;
    QVBoxLayout *m_column;
    QLabel *m_empty;
    QWidget *m_rowsHolder;
    QVBoxLayout *m_rows;
    QList<AreaRows> m_rowWidgets;
};

// The heading placed above the hierarchy in the unpaid-orders report: "Khu vực - Bàn", bold, in
// the accent blue.
class UnpaidOrderHierarchySectionHeader : public Refreshable<QLabel> {
    Q_OBJECT
public:
    explicit UnpaidOrderHierarchySectionHeader(QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;
};

} // namespace qev
