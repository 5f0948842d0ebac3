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
class FailureSentenceLabel;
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
// the note, and the quantity steppers with the line total. In the phone-wide order sheet
// (`mobile`): a quantity badge, the name on two lines at most and the total, over the unit (or
// the options) and the note, without buttons. A tap on the card edits the line.
class OrderLineCard : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit OrderLineCard(QWidget *parent = nullptr, bool mobile = false);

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
    bool m_mobile;
    int m_index = -1;
    QLabel *m_name;
    QToolButton *m_remove = nullptr;
    QLabel *m_subtitle;
    QLabel *m_note;
    QToolButton *m_minus = nullptr;
    QLabel *m_quantity;
    QToolButton *m_plus = nullptr;
    QLabel *m_total;
};

// The order being rung up, beside the catalog on desktop and tablet: the table, the order menu
// ("Thao tác đơn": note, transfer, surcharge, cancel), the customer, the lines, the totals, and
// "In tem", "In", "Thanh toán". It holds no order data: it draws the controller's state and turns
// the cashier's actions into the controller's operations, or into the dialogs, payment and print
// actions of TablePosActions.
//
// In its phone-wide form it fills the order sheet: a drag handle, the table over its area, a close
// button, the customer across the width, line cards without buttons, the totals in a grey box,
// "Thanh toán" twice as wide as the print buttons, and a hint on the buttons. It then asks to be
// closed (closeRequested) by its close button, once "Hủy đơn" has run whatever the answer, and
// once a payment has been recorded.
class OrderSummaryPanel : public Refreshable<QFrame> {
    Q_OBJECT
public:
    enum class Form { side, mobileSheet };

    OrderSummaryPanel(ProviderContainer &container, SaleOrderController *controller,
                      std::shared_ptr<TablePosActions> actions, QWidget *parent = nullptr, Form form = Form::side);

    Form form() const { return m_form; }

    QList<OrderLineCard *> lineCards() const;
    // The sentence shown because the table's order could not be loaded; empty when none is.
    QString loadFailureText() const;
    // The totals rows now shown, "label: value" each.
    QStringList totalsRows() const;

    // The order menu's entries as they would be offered now, in order.
    QStringList orderMenuEntries() const;
    // Runs the menu's entry of that text.
    QCoro::Task<void> runOrderMenuEntry(QString entry);

Q_SIGNALS:
    // The phone-wide form is done: its sheet closes.
    void closeRequested();

protected:
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshTotals();
    // Scrolls the list, once it has taken its new lines, so that this line shows.
    void followLine(int index);
    void openOrderMenu();
    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> editNote();
    QCoro::Task<void> pickSurcharge();
    QCoro::Task<void> transferTable();
    bool tableManagement() const;
    bool isMobile() const { return m_form == Form::mobileSheet; }
    void buildMobileHeader(QVBoxLayout *layout);

    ProviderContainer &m_container;
    Form m_form;
    QPointer<SaleOrderController> m_controller;
    QPointer<PaymentController> m_payment; // the page's payment, a child of the controller
    std::shared_ptr<TablePosActions> m_actions;

    ElidedLabel *m_tableName;
    QLabel *m_areaName = nullptr; // phone-wide form only
    QToolButton *m_menuButton;
    QToolButton *m_close = nullptr; // phone-wide form only
    QPushButton *m_customer;
    QPushButton *m_clearAll;
    QScrollArea *m_linesScroll;
    QWidget *m_linesHost;
    QVBoxLayout *m_linesLayout;
    QWidget *m_empty;
    // Where the lines would be when the table's order could not be loaded: the failure's sentence
    // and "Thử lại", over the lines added meanwhile (in the lines' scroll area).
    QWidget *m_loadFailure;
    FailureSentenceLabel *m_loadFailureText;
    QLabel *m_emptyHint = nullptr; // phone-wide form only
    QList<OrderLineCard *> m_cards;
    // The lines shown, and the order they belong to: a line added or changed there is scrolled to.
    QList<PosOrderItem> m_shownLines;
    quint64 m_shownOrder = 0;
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
    QLabel *m_buttonsHint = nullptr; // phone-wide form only
};

} // namespace qev
