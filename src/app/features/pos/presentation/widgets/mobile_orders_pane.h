#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ClampedLabel;
class ElidedLabel;
class IconLineEdit;
class ProviderContainer;
class SaleOrderController;

// One order line in the orders pane: name and line total, "L x 2" and the bin, the toppings and
// the note (two lines each at most), and a quantity stepper whose minus is off at 1. A tap on the
// row edits the line. It carries the line's index in the full list of lines.
class MobileOrderLineRow : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit MobileOrderLineRow(QWidget *parent = nullptr);

    void setLine(int index, const PosOrderItem &line);
    int index() const { return m_index; }

Q_SIGNALS:
    void editRequested(int index);
    void removeRequested(int index);
    void stepRequested(int index, int step);

protected:
    void applyTheme() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_index = -1;
    ElidedLabel *m_name;
    QLabel *m_total;
    QLabel *m_unitQuantity;
    QToolButton *m_remove;
    ClampedLabel *m_toppings;
    ClampedLabel *m_note;
    QWidget *m_stepper;
    QToolButton *m_minus;
    QLabel *m_quantity;
    QToolButton *m_plus;
};

// The order pane of the sale screen's phone-wide form: the order's lines under a search field (the
// form's one search text), each with its stepper and bin; "Tạm tính", the sum of the line totals;
// and the button that opens the order sheet. An empty order shows only "Chưa có món trong đơn.".
// It draws the controller's state and turns taps into the controller's operations; the search
// text, the note dialog and the order sheet belong to the form, which it tells through signals.
class MobileOrdersPane : public Refreshable<QWidget> {
    Q_OBJECT
public:
    MobileOrdersPane(ProviderContainer &container, QPointer<SaleOrderController> controller, QWidget *parent = nullptr);

    // The form's search text changed elsewhere: the field shows it (without queryEdited) and the
    // lines follow.
    void setQuery(const QString &query);
    QString query() const;

    // The rows now shown, in order.
    QList<MobileOrderLineRow *> shownRows() const;
    // What the pane shows: "empty", "no match" or "lines".
    QString shownState() const;

Q_SIGNALS:
    // Typed into the pane's search field.
    void queryEdited(const QString &query);
    // The note button ("Ghi chú đơn").
    void noteRequested();
    // "Mở thanh toán / chi tiết đơn".
    void summaryRequested();

protected:
    void applyTheme() override;

private:
    void refresh();
    bool canEditNote() const;

    ProviderContainer &m_container;
    QPointer<SaleOrderController> m_controller;
    QString m_query;

    QStackedLayout *m_stack;
    QWidget *m_empty;
    QWidget *m_content;
    QScrollArea *m_scroll;
    IconLineEdit *m_search;
    QToolButton *m_noteButton;
    QVBoxLayout *m_rowsLayout;
    QList<MobileOrderLineRow *> m_rows;
    QLabel *m_noMatch;
    QLabel *m_total;
    QPushButton *m_openSummary;
};

} // namespace qev
