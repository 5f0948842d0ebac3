#pragma once

#include "features/sales_history/domain/models/invoice.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace qev::saleshistory {

// The lookup tab's rows: the hub's invoices (cancelled ones already out), sorted once when a
// result arrives, by paid else created time, newest first, undated last. Row texts are made when
// a row is asked for, so a long list costs only what is shown.
class InvoiceLookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { amountRole = Qt::UserRole + 1, customerRole, timeRole, invoiceIdRole };

    explicit InvoiceLookupListModel(QObject *parent = nullptr);

    // Takes `invoices` sorted (they come sorted from the hub) and resets the rows.
    void setInvoices(QList<Invoice> invoices);
    // The walk-in customer's text ("Khách lẻ" in both languages).
    void setWalkInText(const QString &text);
    const QList<Invoice> &invoices() const { return m_invoices; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static QString amountText(const Invoice &invoice);
    // Paid, else created time in local time as "HH:mm dd/MM/yyyy"; empty when the invoice has
    // neither.
    static QString timeText(const Invoice &invoice);

private:
    QList<Invoice> m_invoices;
    QString m_walkIn;
};

// Paints a row: a payments icon, the amount in bold over the customer, the time and a chevron on
// the right, a thin divider under it. Colours from the theme of the view.
class InvoiceRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace qev::saleshistory
