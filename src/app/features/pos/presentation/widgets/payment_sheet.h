#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/controllers/payment_amounts.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ProgressSpinner;
class SaleOrderController;

// One other way to pay: an icon, a title and a subtitle of at most 2 lines each (4 on a phone-wide
// window), and a chevron. It paints its own texts.
class PaymentMethodTile : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    PaymentMethodTile(PosIcon icon, QString title, QString subtitle, bool mobile, QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;
    int maxLines() const { return m_mobile ? 4 : 2; }
    int textWidth(int width) const;

    PosIcon m_icon;
    QString m_subtitle;
    bool m_mobile;
};

// The payment of the order on the panel: cash with suggested amounts and the change to give back,
// or card or voucher for the amount due. It collects the method and the amount; `onPay` carries
// the payment out and answers whether it succeeded, which closes the sheet. While a payment runs
// every control is off and the sheet cannot be closed, so it never starts a second one.
class PaymentSheet : public Refreshable<QWidget> {
    Q_OBJECT
public:
    using PayHandler = std::function<QCoro::Task<bool>(OrderPaymentMethod method, Money enteredAmount)>;

    // `mobile` takes the phone-wide sizes (field above a full-width button, smaller chips).
    PaymentSheet(Money amountDue, QString customerName, bool asBottomSheet, bool mobile, QWidget *parent = nullptr);

    void setOnPay(PayHandler onPay) { m_onPay = std::move(onPay); }
    Money amountDue() const { return m_amountDue; }
    // Shows a new amount due (the order's total changed) and fills the cash field with it again.
    void setAmountDue(Money amountDue);
    bool isPaying() const { return m_isPaying; }
    bool asBottomSheet() const { return m_asBottomSheet; }

    QLineEdit *cashField() const { return m_cash; }
    // The suggested amounts now offered, and which of them shows as chosen.
    QList<Money> quickAmounts() const { return m_quickAmounts; }
    QList<bool> quickAmountSelection() const;
    // "Tiền thừa trả khách: 0đ" or "Số tiền còn thiếu: 5.000đ".
    QString statusText() const;

    // The cash field gets the focus with its text selected, so typing replaces the amount due.
    void focusCash();
    // The pay button and Enter in the cash field.
    void payCash();
    QCoro::Task<void> runPay(OrderPaymentMethod method, Money amount);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void applyTheme() override;

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildFooter();
    void buildChips();
    void setCashAmount(Money amount);
    void cashEdited(const QString &text);
    void refreshStatus();
    void setPaying(bool paying);
    Money enteredAmount() const;

    Money m_amountDue;
    QString m_customerName;
    bool m_asBottomSheet;
    bool m_mobile;
    PayHandler m_onPay;
    bool m_isPaying = false;
    QList<Money> m_quickAmounts;

    QToolButton *m_close = nullptr;
    QLabel *m_headerAmount = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodyContent = nullptr;
    QLineEdit *m_cash = nullptr;
    QPushButton *m_payButton = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QWidget *m_chipsRow = nullptr;
    QList<QPushButton *> m_chips;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_statusAmount = nullptr;
    QWidget *m_status = nullptr;
    QList<PaymentMethodTile *> m_tiles;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    ElidedLabel *m_footerName = nullptr;
    QLabel *m_footerAmount = nullptr;
};

// "Thanh toán": the payment sheet for the current order of `sale`, paid through the sale page's
// PaymentController. A dialog up to 980 px wide, or a bottom sheet at 0.88 of the window's height
// in the mobile width class or when `inMobileOrderSheet`. Completes when the sheet closes; does
// nothing for an order without lines. A payment refused because the order's total changed fills
// the sheet with the new amount.
QCoro::Task<void> showTablePosPaymentSheet(QWidget *context, QPointer<SaleOrderController> sale,
                                           bool inMobileOrderSheet = false);

// Shows `sheet` over the window of `context` in its form (a bottom sheet, or a dialog up to 980 px
// wide) with the cash field focused; completes when it closes.
QCoro::Task<void> showPaymentSheet(QWidget *context, PaymentSheet *sheet);

} // namespace qev
