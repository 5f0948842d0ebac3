#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/controllers/order_item_edit.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace qev {

// A bordered row, 48 high: minus, the quantity, plus (each button a 52-wide tap area set off by
// thin rules). The buttons are never disabled; the limits are the owner's.
class DialogQuantityStepper : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit DialogQuantityStepper(QWidget *parent = nullptr);
    void setQuantity(int quantity);

Q_SIGNALS:
    void decrement();
    void increment();

protected:
    void applyTheme() override;

private:
    QLabel *m_quantity;
    QToolButton *m_minus;
    QToolButton *m_plus;
    QList<QFrame *> m_rules;
};

// The simple editor of an order line whose product is not in the catalog: quantity and note, or
// the line's deletion. It answers through `onDone` just before it closes and changes nothing
// itself.
class OrderItemEditDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    OrderItemEditDialog(PosOrderItem item, std::function<void(const OrderItemEditResult &)> onDone,
                        QWidget *parent = nullptr);

    const OrderItemEditDialogState &state() const { return m_state; }

protected:
    void applyTheme() override;

private:
    void refresh();
    void finish(const OrderItemEditResult &result);

    OrderItemEditDialogState m_state;
    std::function<void(const OrderItemEditResult &)> m_onDone;
    DialogQuantityStepper *m_stepper;
    QPlainTextEdit *m_note;
    QLabel *m_total;
};

// Opens the line editor on `item` (at most 460 wide, dismissible by a tap outside). Gives the
// changed line, the deletion, or nothing when it was closed.
QCoro::Task<std::optional<OrderItemEditResult>> showOrderItemEditDialog(QWidget *context, PosOrderItem item);

} // namespace qev
