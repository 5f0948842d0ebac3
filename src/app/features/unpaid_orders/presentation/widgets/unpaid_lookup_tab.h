#pragma once

#include "common_widgets/ui_refresh.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStyledItemDelegate>

class QLabel;
class QListView;
class QStackedWidget;

namespace qev {

class IconLineEdit;

// How an order entry of the search lists reads: the hub's puts the amount first, under it the
// order code and a line of name and table, the time at the end; the report's puts the code (or
// "Đơn <id>") first, name and table under it, and the amount over the time at the end.
enum class UnpaidLookupStyle { hub, report };

// The entries of a search list, from pending-order rows given filtered and sorted.
class UnpaidLookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { titleRole = Qt::UserRole + 1, subtitleRole, detailRole, amountRole, timeRole, orderIdRole, rowRole };

    explicit UnpaidLookupListModel(UnpaidLookupStyle style, QObject *parent = nullptr);

    void setRows(QList<QJsonObject> rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    UnpaidLookupStyle style() const { return m_style; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    UnpaidLookupStyle m_style;
    QList<QJsonObject> m_rows;
};

// Paints an entry in the model's style; colours from the theme of the view.
class UnpaidLookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The search tab of the unpaid-orders hub and the lookup tab of the unpaid-orders report: a search
// field over the orders it was given, filtered by the field's text as it is typed (nothing is
// asked of the back office) and sorted newest first, or the empty text. An entry with an order id
// opens its order, clicked or entered. The field's text is kept when new rows come.
class UnpaidLookupTab : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit UnpaidLookupTab(UnpaidLookupStyle style, QWidget *parent = nullptr);

    void setRows(QList<QJsonObject> rows);
    QString searchText() const;
    QListView *list() const { return m_list; }
    UnpaidLookupListModel *model() const { return m_model; }
    IconLineEdit *searchField() const { return m_search; }

Q_SIGNALS:
    // A row with an order id was chosen.
    void orderOpened(const QJsonObject &row);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showRows();

    UnpaidLookupStyle m_style;
    QList<QJsonObject> m_source;
    QWidget *m_band;
    IconLineEdit *m_search;
    QWidget *m_divider;
    QStackedWidget *m_body;
    QLabel *m_empty;
    QListView *m_list;
    UnpaidLookupListModel *m_model;
};

} // namespace qev
