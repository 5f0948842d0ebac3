#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ProviderContainer;
class PaymentController;
class SaleOrderController;
class TablePosActions;

// Reports a press held for the platform's press-and-hold time on `button`, also while the button
// is disabled (its owner then still gets the press). A long press does not also click.
class LongPressWatcher : public QObject {
    Q_OBJECT
public:
    explicit LongPressWatcher(QPushButton *button);

Q_SIGNALS:
    void longPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_button;
    class QTimer *m_timer;
    bool m_fired = false;
};

// One line of the order in the desktop and tablet panel: name and delete, the unit and toppings,
// the note, and the quantity steppers with the line total. A tap on the card edits the line.
class OrderLineCard : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit OrderLineCard(QWidget *parent = nullptr);

    void setLine(int index, const PosOrderItem &item);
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
    QToolButton *m_remove;
    QLabel *m_subtitle;
    QLabel *m_note;
    QToolButton *m_minus;
    QLabel *m_quantity;
    QToolButton *m_plus;
    QLabel *m_total;
};

// The order being rung up, beside the catalog on desktop and tablet: the table, the order menu
// ("Thao tác đơn": note, transfer, surcharge, cancel), the customer, the lines, the totals, and
// "In tem", "In", "Thanh toán". It holds no order data: it draws the controller's state and turns
// the cashier's actions into the controller's operations, or into the dialogs, payment and print
// actions of TablePosActions.
class OrderSummaryPanel : public Refreshable<QFrame> {
    Q_OBJECT
public:
    OrderSummaryPanel(ProviderContainer &container, SaleOrderController *controller,
                      std::shared_ptr<TablePosActions> actions, QWidget *parent = nullptr);

    QList<OrderLineCard *> lineCards() const;
    // The totals rows now shown, "label: value" each.
    QStringList totalsRows() const;

    // The order menu's entries as they would be offered now, in order.
    QStringList orderMenuEntries() const;
    // Runs the menu's entry of that text.
    QCoro::Task<void> runOrderMenuEntry(QString entry);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void refreshTotals();
    void openOrderMenu();
    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> editNote();
    QCoro::Task<void> pickSurcharge();
    QCoro::Task<void> transferTable();
    bool tableManagement() const;

    ProviderContainer &m_container;
    QPointer<SaleOrderController> m_controller;
    QPointer<PaymentController> m_payment; // the page's payment, a child of the controller
    std::shared_ptr<TablePosActions> m_actions;

    ElidedLabel *m_tableName;
    QToolButton *m_menuButton;
    QPushButton *m_customer;
    QPushButton *m_clearAll;
    QScrollArea *m_linesScroll;
    QWidget *m_linesHost;
    QVBoxLayout *m_linesLayout;
    QWidget *m_empty;
    QList<OrderLineCard *> m_cards;
    // The totals rows, each a label and its value: subtotal, discount, net, tax, surcharge, note,
    // grand total.
    struct TotalsRow {
        QWidget *row = nullptr;
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };
    QList<TotalsRow> m_totalsRows;
    QPushButton *m_printLabels;
    QPushButton *m_print;
    QPushButton *m_pay;
};

} // namespace qev
