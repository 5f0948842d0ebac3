/*
 * Lets a cashier settle a sale's total in cash, by card or by voucher, in a bottom sheet or a
 * dialog. The entry coroutine near the end takes the total and customer from the sale, builds the
 * widget and gives it a handler that passes payments to the payment controller. The cash field's
 * text is the one store of the entered amount: typing, quick-amount chips and a changed total
 * write to it, and a single refresh then redraws status, chips and footer from it. Cash goes
 * through a sufficiency check before joining card and voucher in one coroutine, which locks the
 * widget, awaits the handler, then closes or unlocks. The tiles measure and paint their own text,
 * so both passes have to use the same fonts, widths and line limits.
 */
#include "features/pos/presentation/widgets/payment_sheet.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/shared/pos_viewport.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"
#include "features/pos/presentation/widgets/order_dialog_rules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The tile's measuring and painting both use these two sizes; the dialog width below serves both
// sizeHint and the options in showPaymentSheet.
constexpr int kTilePadding = 14;
constexpr int kTileIcon = 40;
constexpr int kDialogMaxWidth = 980;

// Used for the header amount; the status row and the footer go through formatVnd instead.
QString vnd(Money amount) { return NumberFormatter::formatInteger(amount.dong()) + QStringLiteral(" VND"); }

} // namespace

// ---- a method tile ----

PaymentMethodTile::PaymentMethodTile(PosIcon icon, QString title, QString subtitle, bool mobile, QWidget *parent)
    : Refreshable<QAbstractButton>(parent), m_icon(icon), m_subtitle(std::move(subtitle)), m_mobile(mobile) {
    // The title lives in the button's own text, where heightForWidth and paintEvent read it back.
    setText(title);
    // A screen reader gets both lines as one name, such as "Thanh toán thẻ, Ghi nhận đủ số tiền
    // cần thanh toán"; a blank subtitle leaves the title alone, without a trailing comma.
    setAccessibleName(m_subtitle.trimmed().isEmpty() ? title : title + QStringLiteral(", ") + m_subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag the layouts would not ask heightForWidth, and a title or subtitle that
    // wraps on a narrow sheet would not get the height it needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Built afresh from the widget's current font at each call, so measuring and painting agree even
// after the font has changed.
QFont PaymentMethodTile::titleFont() const {
    QFont f = font();
    f.setPixelSize(m_mobile ? 14 : 16);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont PaymentMethodTile::subtitleFont() const {
    QFont f = font();
    f.setPixelSize(m_mobile ? 12 : 13);
    return f;
}

// What is left for text after both paddings, the icon, the 12 px gap and 28 px for the chevron (22
// px wide, 6 px clear of the text). A 360 px tile gives 360 - 28 - 40 - 12 - 28 = 252. Below 148
// px the result stays at 40, so the line breaking never gets a zero or negative width.
int PaymentMethodTile::textWidth(int width) const { return qMax(40, width - 2 * kTilePadding - kTileIcon - 12 - 28); }

// Breaks the texts exactly as paintEvent does, so a change to fonts, width or the 4 px gap belongs
// in both. With line spacings of 20 and 17, one line each gives 20 + 4 + 17 = 41, and 69 with the
// padding; a lone title of 20 is raised to the icon's 40, giving 68.
int PaymentMethodTile::heightForWidth(int width) const {
    const int w = textWidth(width);
    const int titleLines = int(elidedLines(text(), titleFont(), w, maxLines()).size());
    int h = titleLines * QFontMetrics(titleFont()).lineSpacing();
    if (!m_subtitle.trimmed().isEmpty())
        h += 4 + int(elidedLines(m_subtitle, subtitleFont(), w, maxLines()).size()) *
                     QFontMetrics(subtitleFont()).lineSpacing();
    return qMax(kTileIcon, h) + 2 * kTilePadding;
}

// 360 is just a nominal width; a layout that honours height-for-width asks again with the real
// one.
QSize PaymentMethodTile::sizeHint() const { return QSize(360, heightForWidth(360)); }

// The height follows the width (heightForWidth); the minimum only keeps the icon whole.
QSize PaymentMethodTile::minimumSizeHint() const { return QSize(160, kTileIcon + 2 * kTilePadding); }

// Draws the whole tile itself, since QAbstractButton has no look of its own: background, icon
// badge, text block, chevron.
void PaymentMethodTile::paintEvent(QPaintEvent *) {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same fill as the mouse pointer, as no separate focus ring is drawn.
    // A disabled tile shows neither.
    if (isEnabled() && (underMouse() || hasFocus())) p.fillRect(rect(), c.surfaceVariant);
    const QColor ink = isEnabled() ? c.textPrimary : c.textDisabled;
    const QRectF badge(kTilePadding, (height() - kTileIcon) / 2.0, kTileIcon, kTileIcon);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? c.primaryContainer : c.surfaceVariant);
    p.drawRoundedRect(badge, 10, 10);
    // Insetting the 40 px badge by 9 on each side leaves a 22 px icon, the size of the chevron at
    // the other end.
    paintPosIcon(p, m_icon, badge.adjusted(9, 9, -9, -9), isEnabled() ? c.primary : c.textDisabled);

    const int x = kTilePadding + kTileIcon + 12;
    const int w = textWidth(width());
    const QStringList titleLines = elidedLines(text(), titleFont(), w, maxLines());
    QStringList subtitleLines;
    if (!m_subtitle.trimmed().isEmpty()) subtitleLines = elidedLines(m_subtitle, subtitleFont(), w, maxLines());
    const int titleStep = QFontMetrics(titleFont()).lineSpacing();
    const int subtitleStep = QFontMetrics(subtitleFont()).lineSpacing();
    // The height of the whole text block, worked out before drawing so that title and subtitle are
    // centred as one. The 4 px gap counts only when there is a subtitle.
    const int textHeight = int(titleLines.size()) * titleStep +
                           (subtitleLines.isEmpty() ? 0 : 4 + int(subtitleLines.size()) * subtitleStep);
    int y = (height() - textHeight) / 2;
    p.setFont(titleFont());
    p.setPen(ink);
    for (const QString &line : titleLines) {
        p.drawText(QRect(x, y, w, titleStep), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleStep;
    }
    // The gap counted in textHeight. With no subtitle it moves y to no effect, as the loop below
    // draws nothing.
    y += 4;
    p.setFont(subtitleFont());
    p.setPen(isEnabled() ? c.textSecondary : c.textDisabled);
    for (const QString &line : subtitleLines) {
        p.drawText(QRect(x, y, w, subtitleStep), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += subtitleStep;
    }
    paintPosIcon(p, PosIcon::chevronRight, QRectF(width() - kTilePadding - 22, (height() - 22) / 2.0, 22, 22),
                 isEnabled() ? c.textSecondary : c.textDisabled);
}

// QAbstractButton answers to Space by itself; this adds Return and Enter. Returning without the
// base call leaves the event accepted, so it does not travel on to the widgets around the tile.
void PaymentMethodTile::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- the sheet ----

PaymentSheet::PaymentSheet(Money amountDue, QString customerName, bool asBottomSheet, bool mobile, QWidget *parent)
    : Refreshable<QWidget>(parent), m_amountDue(amountDue), m_customerName(std::move(customerName)),
      m_asBottomSheet(asBottomSheet), m_mobile(mobile) {
    setObjectName(QStringLiteral("paymentSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = buildHeader();
    layout->addWidget(m_header);
    layout->addWidget(buildBody(), 1);
    m_footer = buildFooter();
    layout->addWidget(m_footer);
    // Has to come last: it ends in refreshStatus, which writes to the status labels and chips made
    // by buildBody and to the amount label made by buildFooter. It also prefills the field, so an
    // exact payment needs no typing.
    setCashAmount(m_amountDue);
}

QWidget *PaymentSheet::buildHeader() {
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("paymentSheetHeader"));
    auto *row = new QHBoxLayout(header);
    const int side = m_mobile ? 12 : 20;
    row->setContentsMargins(side, m_mobile ? 6 : 16, side, m_mobile ? 10 : 14);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral("Thanh toán đơn"), header);
    caption->setObjectName(QStringLiteral("paymentSheetCaption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    m_headerAmount = new QLabel(vnd(m_amountDue), header);
    m_headerAmount->setObjectName(QStringLiteral("paymentSheetAmount"));
    m_headerAmount->setAlignment(Qt::AlignCenter);
    m_headerAmount->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(m_mobile ? 22 : 28));
    texts->addWidget(caption);
    texts->addWidget(m_headerAmount);
    // The close button at the left; a blank as wide at the right keeps the texts centred.
    m_close = orderdialog::closeButton(header, QStringLiteral("paymentSheetClose"));
    row->addWidget(m_close, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // The width is read once, here; the blank does not follow a later change of the button's size.
    row->addSpacing(m_close->width());
    connect(m_close, &QToolButton::clicked, this, [this] {
        // Tested at the click as well, although setPaying also disables the button: closing must
        // wait until the running payment has answered.
        if (!m_isPaying) closeModal(this);
    });
    return header;
}

// Builds the scrolling part from top to bottom and wires its controls. Selection, status texts and
// footer amount are left blank here and filled by the constructor's closing setCashAmount.
QWidget *PaymentSheet::buildBody() {
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("paymentSheetScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Thanh toán"));
    m_scroll->setFocusPolicy(Qt::NoFocus); // the controls inside take the focus
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyContent = new QWidget(m_scroll);
    m_bodyContent->setObjectName(QStringLiteral("paymentSheetBody"));
    auto *body = new QVBoxLayout(m_bodyContent);
    const int side = m_mobile ? 12 : 24;
    body->setContentsMargins(side, m_mobile ? 8 : 16, side, m_mobile ? 12 : 20);
    body->setSpacing(m_mobile ? 10 : 14);

    body->addWidget(orderdialog::sectionTitle(QStringLiteral("Tiền mặt"), m_bodyContent));

    // The cash field and its pay button.
    m_cash = new QLineEdit(m_bodyContent);
    m_cash->setObjectName(QStringLiteral("paymentCashField"));
    m_cash->setAccessibleName(QStringLiteral("Tiền khách đưa"));
    m_cash->setPlaceholderText(QStringLiteral("0"));
    m_cash->setInputMethodHints(Qt::ImhDigitsOnly);
    m_cash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_payButton = new QPushButton(QStringLiteral("Thanh toán"), m_bodyContent);
    m_payButton->setObjectName(QStringLiteral("paymentCashPay"));
    m_payButton->setAccessibleName(QStringLiteral("Thanh toán"));
    m_payButton->setCursor(Qt::PointingHandCursor);
    // The spinner sits in a layout inside the button, so it stays centred at whatever width the
    // button gets. setPaying empties the button's text while it shows.
    auto *spinnerLayout = new QHBoxLayout(m_payButton);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(m_mobile ? 18 : 22, m_payButton);
    m_spinner->setObjectName(QStringLiteral("paymentCashSpinner"));
    m_spinner->hide();
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The phone width stacks field and button; wider forms put them side by side, sharing the
    // spare width 3 to 2.
    if (m_mobile) {
        m_cash->setFixedHeight(48);
        m_payButton->setFixedHeight(48);
        body->addWidget(m_cash);
        body->addWidget(m_payButton);
    } else {
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        m_cash->setFixedHeight(64);
        m_payButton->setFixedHeight(64);
        m_cash->setMinimumWidth(120);
        m_payButton->setMinimumWidth(90);
        row->addWidget(m_cash, 3);
        row->addWidget(m_payButton, 2);
        body->addLayout(row);
    }

    m_chipsRow = new QWidget(m_bodyContent);
    m_chipsRow->setObjectName(QStringLiteral("paymentQuickAmounts"));
    auto *chips = new QHBoxLayout(m_chipsRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(m_mobile ? 8 : 12);
    body->addWidget(m_chipsRow);
    // The status widgets do not exist yet, so buildChips must not call refreshStatus. The chips'
    // selection is set later, from setCashAmount.
    buildChips();

    m_status = new QWidget(m_bodyContent);
    m_status->setObjectName(QStringLiteral("paymentStatus"));
    auto *status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 2, 0, 2);
    status->setSpacing(8);
    m_statusIcon = new QLabel(m_status);
    hideFromAccessibility(m_statusIcon);
    m_statusIcon->setFixedSize(20, 20);
    m_statusLabel = new QLabel(m_status);
    m_statusLabel->setObjectName(QStringLiteral("paymentStatusLabel"));
    m_statusAmount = new QLabel(m_status);
    m_statusAmount->setObjectName(QStringLiteral("paymentStatusAmount"));
    status->addWidget(m_statusIcon);
    status->addWidget(m_statusLabel);
    status->addStretch(1);
    status->addWidget(m_statusAmount);
    body->addWidget(m_status);

    body->addWidget(orderdialog::sectionTitle(QStringLiteral("Khác"), m_bodyContent));
    auto *box = new QFrame(m_bodyContent);
    box->setObjectName(QStringLiteral("paymentOtherMethods"));
    auto *boxLayout = new QVBoxLayout(box);
    // One pixel for the box's border: the tiles fill their whole rectangle on hover or focus and
    // would otherwise paint over it.
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->setSpacing(0);
    auto *card = new PaymentMethodTile(PosIcon::card, QStringLiteral("Thanh toán thẻ"),
                                       QStringLiteral("Ghi nhận đủ số tiền cần thanh toán"), m_mobile, box);
    card->setObjectName(QStringLiteral("paymentCardTile"));
    auto *rule = new QFrame(box);
    rule->setObjectName(QStringLiteral("paymentTilesRule"));
    rule->setFixedHeight(1);
    auto *voucher = new PaymentMethodTile(PosIcon::gift, QStringLiteral("Thanh toán voucher"),
                                          QStringLiteral("Áp dụng thanh toán bằng mã voucher"), m_mobile, box);
    voucher->setObjectName(QStringLiteral("paymentVoucherTile"));
    boxLayout->addWidget(card);
    boxLayout->addWidget(rule);
    boxLayout->addWidget(voucher);
    body->addWidget(box);
    body->addStretch(1);
    // setPaying goes through this list to lock the tiles; a new payment method has to be added
    // here too.
    m_tiles = {card, voucher};

    // textEdited rather than textChanged: it fires for the user's typing and not for setText, so
    // the setText calls in cashEdited and setCashAmount do not come back here. That is why both
    // call refreshStatus themselves.
    connect(m_cash, &QLineEdit::textEdited, this, &PaymentSheet::cashEdited);
    // Enter in the field and the button share one slot, and with it the same check for a
    // sufficient amount.
    connect(m_cash, &QLineEdit::returnPressed, this, &PaymentSheet::payCash);
    connect(m_payButton, &QPushButton::clicked, this, &PaymentSheet::payCash);
    // Card and voucher settle the amount due whatever the cash field says.
    connect(card, &PaymentMethodTile::clicked, this,
            [this] { startDetached(runPay(OrderPaymentMethod::card, m_amountDue), QStringLiteral("Paying by card")); });
    // The amount due is read at the click, not captured when the tile is built, so a total
    // replaced through setAmountDue is the one paid.
    connect(voucher, &PaymentMethodTile::clicked, this, [this] {
        startDetached(runPay(OrderPaymentMethod::voucher, m_amountDue), QStringLiteral("Paying by voucher"));
    });
    m_scroll->setWidget(m_bodyContent);
    return m_scroll;
}

// The amount label starts empty; refreshStatus gives it its text, and so keeps it in step with the
// amount due.
QWidget *PaymentSheet::buildFooter() {
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("paymentSheetFooter"));
    auto *row = new QHBoxLayout(footer);
    const int side = m_mobile ? 12 : 24;
    row->setContentsMargins(side, 12, side, 14);
    row->setSpacing(12);
    m_footerName = new ElidedLabel(footer);
    m_footerName->setObjectName(QStringLiteral("paymentSheetCustomer"));
    m_footerName->setText(m_customerName);
    m_footerAmount = new QLabel(footer);
    m_footerAmount->setObjectName(QStringLiteral("paymentSheetFooterAmount"));
    m_footerAmount->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    row->addWidget(m_footerName, 1);
    row->addWidget(m_footerAmount);
    return footer;
}

// Replaces the chips with those for the current amount due. m_chips and m_quickAmounts keep the
// same length and order, which refreshStatus relies on when it pairs them by index. New chips
// start unselected, so a caller has to follow with a refresh.
void PaymentSheet::buildChips() {
    // Deletes at once, which also takes the chips out of the row's layout. A chip's click handler
    // must therefore never lead here, or the chip would be destroyed while still emitting its
    // signal.
    qDeleteAll(m_chips);
    m_chips.clear();
    m_quickAmounts = qev::quickAmounts(m_amountDue);
    auto *row = static_cast<QHBoxLayout *>(m_chipsRow->layout());
    for (int i = 0; i < m_quickAmounts.size(); ++i) {
        const Money amount = m_quickAmounts.at(i);
        auto *chip = new QPushButton(NumberFormatter::formatInteger(amount.dong()), m_chipsRow);
        chip->setObjectName(QStringLiteral("quickAmount_%1").arg(i));
        chip->setProperty("quickAmountChip", true);
        // Checked while the cash field holds its amount: what screen readers announce.
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(m_mobile ? 40 : 56);
        chip->setMinimumWidth(40);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Four chips share a phone-wide row: the amount gets the chip's width, not the theme's
        // button padding.
        chip->setStyleSheet(m_mobile ? QStringLiteral("font-size: 13px; padding: 0 2px;")
                                     : QStringLiteral("font-size: 18px;"));
        // The amount is captured by value, as the loop variable is gone by the time of the click.
        // setCashAmount leaves the chips in place, so the clicked one outlives its own handler.
        connect(chip, &QPushButton::clicked, this, [this, amount] { setCashAmount(amount); });
        row->addWidget(chip, 1);
        m_chips.append(chip);
    }
    // With no quick amounts the row is hidden rather than left empty, so neither the layout nor
    // sizeHint counts its spacing.
    m_chipsRow->setVisible(!m_chips.isEmpty());
}

// Starts over with a new total and drops whatever the cashier had typed. The order matters: the
// chips are computed from m_amountDue, and setCashAmount comes last so that its refresh marks the
// new chips and updates the footer.
void PaymentSheet::setAmountDue(Money amountDue) {
    m_amountDue = amountDue;
    m_headerAmount->setText(vnd(m_amountDue));
    buildChips();
    setCashAmount(m_amountDue);
}

// Parsed from the field at each call; no second copy of the amount is kept that could drift from
// what is shown.
Money PaymentSheet::enteredAmount() const { return parseAmount(m_cash->text()); }

// A negative amount is entered as 0. The refresh is called directly because setText does not emit
// textEdited.
void PaymentSheet::setCashAmount(Money amount) {
    // Exactly the amount: the field shows whole dong, so what is shown is what is paid.
    m_cash->setText(NumberFormatter::formatInteger(std::max(amount, Money()).dong()));
    m_cash->setCursorPosition(int(m_cash->text().size()));
    refreshStatus();
}

void PaymentSheet::cashEdited(const QString &text) {
    // Digits only, regrouped as they are typed, the caret at the end.
    const ThousandSeparatorInputFormatter::Value value = ThousandSeparatorInputFormatter::formatEditUpdate(QString(),
                                                                                                           text);
    // The text is replaced only when formatting changed it: setText drops the selection and the
    // undo history and moves the caret, which would get in the way of editing a number that is
    // already well formed.
    if (value.text != text) {
        m_cash->setText(value.text);
        m_cash->setCursorPosition(value.cursorPosition);
    }
    refreshStatus();
}

// One flag for each quick amount, in the order of m_chips.
QList<bool> PaymentSheet::quickAmountSelection() const {
    QList<bool> selected;
    const Money entered = enteredAmount();
    for (const Money amount : m_quickAmounts) selected << tablepos::quickAmountSelected(entered, amount);
    return selected;
}

// Reads the labels back, so it gives what the last refreshStatus put on screen.
QString PaymentSheet::statusText() const {
    return m_statusLabel->text() + QStringLiteral(": ") + m_statusAmount->text();
}

// The single place where what depends on the entered amount, the amount due or the theme is
// redrawn. setCashAmount, cashEdited and applyTheme all end here; code that changes one of those
// values has to do the same.
void PaymentSheet::refreshStatus() {
    const Money entered = enteredAmount();
    const tablepos::CashStatus status = tablepos::cashStatus(entered, m_amountDue);
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The state's hue, dark or light enough to read on the sheet in every theme (with a margin for
    // the text's smoothed edges).
    const QColor color = readableOn(status.enough ? c.success : c.error, c.surface, 4.8);
    m_statusIcon->setPixmap(posIcon(status.enough ? PosIcon::check : PosIcon::warning, color, 20).pixmap(20, 20));
    m_statusLabel->setText(status.enough ? QStringLiteral("Tiền thừa trả khách") : QStringLiteral("Số tiền còn thiếu"));
    m_statusAmount->setText(formatVnd(status.amount));
    const QString style =
        QStringLiteral("color: %1; font-size: %2px; font-weight: 600;").arg(cssColor(color)).arg(m_mobile ? 14 : 16);
    m_statusLabel->setStyleSheet(style);
    // The second font-weight comes later in the same style, so 800 wins over the 600 in the shared
    // part.
    m_statusAmount->setStyleSheet(style + QStringLiteral(" font-weight: 800;"));
    const QList<bool> selected = quickAmountSelection();
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton *chip = m_chips.at(i);
        // A click on a checkable button toggles it, so pressing the chosen chip again would
        // uncheck it. Setting the state from the field's amount puts the mark back.
        chip->setChecked(selected.at(i));
        // A style sheet rule on a dynamic property is not evaluated again when the property
        // changes, hence the unpolish and polish below. Chips whose state stays the same skip that
        // work; on a new chip the unset property reads as false.
        if (chip->property("selected").toBool() == selected.at(i)) continue;
        chip->setProperty("selected", selected.at(i));
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    }
    m_footerAmount->setText(formatVnd(m_amountDue));
}

void PaymentSheet::focusCash() {
    m_cash->setFocus(Qt::PopupFocusReason);
    // With the amount selected, the first digit typed replaces the prefilled total instead of
    // being appended to it.
    m_cash->selectAll();
}

// Hands on the amount received, not the amount due, so any excess stays known to the handler. With
// 85.000 due, 100.000 is passed as 100.000 and exactly 85.000 is accepted, while 80.000 starts no
// payment and shows the message.
void PaymentSheet::payCash() {
    if (m_isPaying) return;
    const Money entered = enteredAmount();
    if (entered >= m_amountDue) {
        startDetached(runPay(OrderPaymentMethod::cash, entered), QStringLiteral("Paying in cash"));
        return;
    }
    hideCurrentSnackBar(this);
    showSnackBar(this, QStringLiteral("Số tiền chưa đủ để thanh toán."));
}

// The common path of all three methods. The handler's true closes the sheet; false unlocks it for
// another try.
QCoro::Task<void> PaymentSheet::runPay(OrderPaymentMethod method, Money amount) {
    if (m_isPaying || !m_onPay) co_return;
    // The sheet can be destroyed while the payment is awaited. After the co_await no member may be
    // touched until this pointer has been tested.
    const QPointer<PaymentSheet> self(this);
    // A lambda coroutine reads its captures from the closure, not from its own frame. This copy
    // keeps the closure alive until the awaited call is done, even if the sheet and its m_onPay
    // are gone by then.
    const PayHandler onPay = m_onPay;
    // Locked before the handler is called, since it can run some way before it first suspends.
    setPaying(true);
    QCoro::Task<bool> paying = onPay(method, amount);
    const bool paid = co_await std::move(paying);
    if (!self) co_return;
    if (paid) {
        // Undoes the lock on dismissal before closing. setPaying(false) is left out on purpose
        // here: with m_isPaying still set, no second payment can start while the sheet goes away.
        setModalDismissible(this, true);
        closeModal(this);
        co_return;
    }
    setPaying(false);
}

// Locks or unlocks every control that could change the amount, start a payment or close the sheet.
void PaymentSheet::setPaying(bool paying) {
    m_isPaying = paying;
    // Nothing starts a second payment, and the sheet stays until this one has answered.
    setModalDismissible(this, !paying);
    m_close->setEnabled(!paying);
    m_cash->setEnabled(!paying);
    for (QPushButton *chip : std::as_const(m_chips)) chip->setEnabled(!paying);
    for (PaymentMethodTile *tile : std::as_const(m_tiles)) tile->setEnabled(!paying);
    m_payButton->setEnabled(!paying);
    // The blank text makes room for the spinner; the accessible name set in buildBody still names
    // the button.
    m_payButton->setText(paying ? QString() : QStringLiteral("Thanh toán"));
    m_spinner->setVisible(paying);
    // A disabled field cannot hold the keyboard focus, so it is given back once the field is
    // enabled again.
    if (!paying) focusCash();
}

QSize PaymentSheet::sizeHint() const {
    // A bottom sheet takes the share of the window it is given; a dialog is as tall as its content.
    if (m_asBottomSheet) return QSize(QWIDGETSIZE_MAX / 4, QWIDGETSIZE_MAX / 4);
    // The 48 matches the 24 px insets left and right in showPaymentSheet: a 1000 px window gives
    // 952, one of 1200 gives the full 980. Until the sheet sits inside another window, window() is
    // the sheet itself and the maximum is used.
    const int width = qMin(kDialogMaxWidth, window() && window() != this ? window()->width() - 48 : kDialogMaxWidth);
    // The body's rows at that width, one after the other.
    const QLayout *body = m_bodyContent->layout();
    const QMargins margins = body->contentsMargins();
    // Room for the vertical scroll bar is taken off even when none shows, so the rows are not
    // measured wider than they are once it appears.
    const int inner = width - margins.left() - margins.right() - m_scroll->verticalScrollBar()->sizeHint().width();
    int bodyHeight = margins.top() + margins.bottom();
    int rows = 0;
    for (int i = 0; i < body->count(); ++i) {
        QLayoutItem *item = body->itemAt(i);
        // Hidden rows and the closing stretch report themselves as empty. They take no spacing in
        // the layout either, so they must not add to the row count.
        if (item->isEmpty()) continue;
        // The box of tiles needs the first branch: its height depends on how the texts wrap at
        // this width.
        bodyHeight += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
        ++rows;
    }
    // Spacing lies between rows: six rows at 14 px add 5 x 14 = 70.
    bodyHeight += qMax(0, rows - 1) * body->spacing();
    return QSize(width, m_header->sizeHint().height() + bodyHeight + m_footer->sizeHint().height() + 2);
}

void PaymentSheet::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The chosen chip in the theme's primary colour, on a faint tint of it.
    const QString accent = cssColor(c.primary);
    // Blended onto the surface into one colour, rather than left translucent over whatever lies
    // behind the chip.
    const QColor tint = compositeColor(c.surface, themelerp::withOpacity(c.primary, 0.08));
    m_spinner->setColor(c.onPrimary);
    // The placeholders are filled in stages: the first arg call takes %1 to %8, and each later one
    // the lowest numbers still left, so %9 and %10 are font sizes and %11 and %12 the chip
    // colours. A new placeholder has to fit that order, or the values after it shift.
    setStyleSheet(
        QStringLiteral("QWidget#paymentSheetHeader { border-bottom: 1px solid %1; }"
                       "QWidget#paymentSheetFooter { border-top: 1px solid %1; background: %8; }"
                       "QScrollArea#paymentSheetScroll, QWidget#paymentSheetBody { background: transparent; }"
                       "QLineEdit#paymentCashField { border: 1px solid %2; border-radius: 12px; padding: 0 14px;"
                       " font-size: %9px; font-weight: 700; background: %3; }"
                       "QLineEdit#paymentCashField:focus { border: 2px solid %4; }"
                       "QLineEdit#paymentCashField:disabled { color: %5; }"
                       "QPushButton#paymentCashPay { border: none; border-radius: 12px; background: %4; color: %6;"
                       " font-size: %10px; font-weight: 700; }"
                       "QPushButton#paymentCashPay:disabled { background: %7; }"
                       "QPushButton[quickAmountChip=\"true\"] { border: 1px solid %2; border-radius: 12px;"
                       " background: %3; font-weight: 600; }"
                       "QPushButton[quickAmountChip=\"true\"][selected=\"true\"] { border: 2px solid %11;"
                       " background: %12; color: %11; }"
                       "QPushButton[quickAmountChip=\"true\"]:focus { border: 2px solid %4; }"
                       "QPushButton[quickAmountChip=\"true\"]:disabled { color: %5; }"
                       "QFrame#paymentOtherMethods { border: 1px solid %2; border-radius: 12px; background: %3; }"
                       "QFrame#paymentTilesRule { background: %1; border: none; }")
            .arg(cssColor(c.divider), cssColor(c.borderVariant), cssColor(c.surface), cssColor(c.primary),
                 cssColor(c.textDisabled), cssColor(c.onPrimary), cssColor(c.primaryContainer),
                 cssColor(c.scaffoldBackground))
            .arg(m_mobile ? 18 : 24)
            .arg(m_mobile ? 15 : 18)
            .arg(accent, cssColor(tint)));
    // The status icon and labels carry colours of their own, computed from the theme, which the
    // style sheet above does not reach.
    refreshStatus();
}

// Opens the payment for a sale and completes when the sheet has closed. Without a context, a sale
// or order lines it returns at once and shows nothing.
QCoro::Task<void> showTablePosPaymentSheet(QWidget *context, QPointer<SaleOrderController> sale,
                                           bool inMobileOrderSheet) {
    if (!context || !sale || sale->state().orderItems().isEmpty()) co_return;
    PaymentController *payment = &PaymentController::forSale(ProviderContainer::of(context), *sale);
    const QPointer<PaymentController> paymentGuard(payment);
    const std::optional<PosCustomer> customer = sale->state().selectedCustomer();
    const QString customerName = customer ? customer->displayName() : QStringLiteral("Khách lẻ");
    // Size and presentation are separate choices: opened from the phone-wide order sheet it is a
    // bottom sheet in any case, while the compact sizes depend on the viewport alone.
    const bool mobile = PosViewport::of(context) == PosDeviceType::mobile;
    const bool asBottomSheet = inMobileOrderSheet || mobile;
    auto *sheet = new PaymentSheet(sale->currentTotals().grandTotal, customerName, asBottomSheet, mobile);
    const QPointer<PaymentSheet> sheetGuard(sheet);
    // Set after construction because the handler needs a pointer to the sheet. It captures guarded
    // pointers: sheet, sale and controller may each disappear while a payment runs, so they are
    // tested again after the await.
    sheet->setOnPay([paymentGuard, sale, sheetGuard](OrderPaymentMethod method, Money entered) -> QCoro::Task<bool> {
        if (!paymentGuard || !sheetGuard) co_return false;
        // Passes the amount due that the cashier sees, not a freshly computed total, so that a
        // difference between the two can be noticed.
        QCoro::Task<bool> paying = paymentGuard->handlePayment(method, entered, sheetGuard->amountDue());
        const bool paid = co_await std::move(paying);
        // Refused because the order's total moved while the sheet was open: the sheet shows the
        // total of now, for the cashier to take again.
        if (!paid && sale && sheetGuard && !sale->state().orderItems().isEmpty()) {
            const Money now = sale->currentTotals().grandTotal;
            // If the sheet shows 120.000 and the order now comes to 150.000, header, chips and
            // cash field move to 150.000 before runPay unlocks them. When a payment fails with the
            // total unchanged, the typed amount stays as it is.
            if (now != sheetGuard->amountDue()) sheetGuard->setAmountDue(now);
        }
        co_return paid;
    });
    QCoro::Task<void> shown = showPaymentSheet(context, sheet);
    co_await std::move(shown);
}

// Shows the sheet in the form it was built for and completes when it is dismissed. Both option
// sets are filled, but just the one for that form is used.
QCoro::Task<void> showPaymentSheet(QWidget *context, PaymentSheet *sheet) {
    BottomSheetOptions sheetOptions;
    sheetOptions.maxHeightFactor = 0.88;
    sheetOptions.maxWidth = QWIDGETSIZE_MAX;
    sheetOptions.showDragHandle = false;
    sheetOptions.barrierOpacity = 0.35;
    DialogOptions dialogOptions;
    dialogOptions.maxWidth = kDialogMaxWidth;
    dialogOptions.widthFactor = 1;
    // The left and right insets are the 48 px that sizeHint takes off the window's width; change
    // them together.
    dialogOptions.insets = QMargins(24, 32, 24, 32);
    dialogOptions.padding = 0;
    // A QCoro task starts running when it is called, not when it is awaited, so the sheet is
    // already being shown when focusCash runs below.
    QCoro::Task<QVariant> shown = sheet->asBottomSheet() ? showBottomSheet(context, sheet, sheetOptions)
                                                         : showDialog(context, sheet, dialogOptions);
    // Now and after the sheet's first frame, unless it is already gone.
    sheet->focusCash();
    // The sheet is also the timer's context object: if it is destroyed first, the call is dropped
    // and the raw pointer is not used.
    QTimer::singleShot(0, sheet, [sheet] { sheet->focusCash(); });
    // The sheet may be gone once this resumes, so nothing after it may use the pointer.
    co_await std::move(shown);
}

} // namespace qev
