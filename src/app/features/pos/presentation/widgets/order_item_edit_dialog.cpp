/*
 * Edits one order line in a modal: quantity, note or deletion. The dialog works on its own state
 * built from the item: the stepper's signals and the note field write into that state, and
 * refresh() reads the quantity and total back out of it. The caller hears nothing until delete or
 * save reaches finish(), which hands a result to the callback and then closes the modal. The
 * coroutine at the end wraps all this: it waits for the close and returns what the callback stored
 * in a slot that both share.
 */
#include "features/pos/presentation/widgets/order_item_edit_dialog.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The button shows an icon only, so the accessible name is the text a screen reader gets. The icon
// is not set here because its colour comes from the theme; applyTheme draws it.
QToolButton *stepButton(const QString &name, const QString &accessibleName, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(52, 46);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    return button;
}

// Has no colour of its own: DialogQuantityStepper::applyTheme paints it as a background, which is
// why the caller keeps the rules in m_rules.
QFrame *verticalRule(QWidget *parent) {
    auto *rule = new QFrame(parent);
    rule->setFixedWidth(1);
    return rule;
}

} // namespace

DialogQuantityStepper::DialogQuantityStepper(QWidget *parent) : Refreshable<QFrame>(parent) {
    setObjectName(QStringLiteral("lineEditStepper"));
    setFixedHeight(48);
    auto *row = new QHBoxLayout(this);
    // The margins take 1 px above and below, so of the 48 px height 46 are left, exactly the fixed
    // height of the buttons.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    m_minus = stepButton(QStringLiteral("lineEditMinus"), QStringLiteral("Giảm số lượng"), this);
    m_plus = stepButton(QStringLiteral("lineEditPlus"), QStringLiteral("Tăng số lượng"), this);
    m_quantity = new QLabel(this);
    m_quantity->setObjectName(QStringLiteral("lineEditQuantity"));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    m_rules = {verticalRule(this), verticalRule(this)};
    row->addWidget(m_minus);
    row->addWidget(m_rules.at(0));
    row->addWidget(m_quantity, 1);
    row->addWidget(m_rules.at(1));
    row->addWidget(m_plus);
    // Clicks are passed on as signals and change no number here. The label follows only when the
    // owner answers with setQuantity, so the shown quantity cannot run ahead of the owner's state.
    connect(m_minus, &QToolButton::clicked, this, &DialogQuantityStepper::decrement);
    connect(m_plus, &QToolButton::clicked, this, &DialogQuantityStepper::increment);
    // Comes last because it uses both buttons and the rules, which must exist by then.
    applyTheme();
}

// The selector names the object because QLabel is a QFrame too: a bare QFrame selector would also
// draw the border round the quantity and the rules. The icons are drawn again in the current text
// colour on each call.
void DialogQuantityStepper::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    setStyleSheet(QStringLiteral("QFrame#lineEditStepper { border: 1px solid %1; border-radius: 10px; }")
                      .arg(cssColor(c.borderVariant)));
    for (QFrame *rule : std::as_const(m_rules))
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(c.divider)));
    m_minus->setIcon(posIcon(PosIcon::remove, c.textPrimary, 22));
    m_plus->setIcon(posIcon(PosIcon::add, c.textPrimary, 22));
}

// Shows the number as given, without a range check; the owner must pass one that is already within
// its limits.
void DialogQuantityStepper::setQuantity(int quantity) { m_quantity->setText(QString::number(quantity)); }

OrderItemEditDialog::OrderItemEditDialog(PosOrderItem item, std::function<void(const OrderItemEditResult &)> onDone,
                                         QWidget *parent)
    : Refreshable<QWidget>(parent), m_state(std::move(item)), m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("orderItemEditDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout();
    auto *title = new ElidedLabel(this);
    title->setObjectName(QStringLiteral("lineEditTitle"));
    title->setText(m_state.title());
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    header->addWidget(title, 1);
    QToolButton *close = orderdialog::closeButton(this, QStringLiteral("lineEditClose"));
    header->addWidget(close);
    layout->addLayout(header);

    auto *price = new QLabel(m_state.priceText(), this);
    price->setObjectName(QStringLiteral("lineEditPrice"));
    price->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    layout->addWidget(price);

    m_stepper = new DialogQuantityStepper(this);
    layout->addWidget(m_stepper);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lineEditTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    layout->addWidget(m_total);

    auto *noteLabel = new QLabel(QStringLiteral("Ghi chú"), this);
    noteLabel->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    layout->addWidget(noteLabel);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("lineEditNote"));
    m_note->setAccessibleName(QStringLiteral("Ghi chú"));
    m_note->setTabChangesFocus(true);
    // Filled before textChanged is connected below, so putting in the existing note does not count
    // as an edit.
    m_note->setPlainText(m_state.noteText());
    // Sizes the field in text lines of its font, between three and four. With a line of 16 px, a
    // frame of 1 and a document margin of 4, the extra is 2 * (1 + 4) + 8 = 18, so the height runs
    // from 66 to 82 px.
    const int line = m_note->fontMetrics().lineSpacing();
    const int frame = 2 * (m_note->frameWidth() + int(m_note->document()->documentMargin())) + 8;
    m_note->setMinimumHeight(3 * line + frame);
    m_note->setMaximumHeight(4 * line + frame);
    layout->addWidget(m_note);

    const QString toppings = m_state.toppingsText();
    // Without toppings no label is added, as an empty one would still cost the layout's 12 px
    // spacing.
    if (!toppings.isEmpty()) {
        auto *toppingsLabel = new QLabel(toppings, this);
        toppingsLabel->setObjectName(QStringLiteral("lineEditToppings"));
        toppingsLabel->setWordWrap(true);
        toppingsLabel->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        layout->addWidget(toppingsLabel);
    }

    auto *buttons = new QHBoxLayout();
    QPushButton *remove = orderdialog::button(QStringLiteral("Xóa món"), QStringLiteral("lineEditDelete"), this, false,
                                              true);
    QPushButton *cancel = orderdialog::button(QStringLiteral("Hủy"), QStringLiteral("lineEditCancel"), this);
    QPushButton *save = orderdialog::button(QStringLiteral("Lưu"), QStringLiteral("lineEditSave"), this, true);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    // The state decides what a step does to the quantity. refresh() then shows what the state
    // holds, not what the button asked for.
    connect(m_stepper, &DialogQuantityStepper::decrement, this, [this] {
        m_state.changeQty(-1);
        refresh();
    });
    connect(m_stepper, &DialogQuantityStepper::increment, this, [this] {
        m_state.changeQty(1);
        refresh();
    });
    // refresh() does not write to the note field, so this handler cannot set itself off again.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setNoteText(m_note->toPlainText());
        refresh();
    });
    // Close and cancel skip finish(): the callback is not called and the edited state goes with
    // the dialog.
    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    connect(remove, &QPushButton::clicked, this, [this] { finish(OrderItemEditResult::deletion()); });
    connect(save, &QPushButton::clicked, this, [this] { finish(m_state.save()); });
    // The quantity and total labels have no text until this first call.
    refresh();
    applyTheme();
}

// Styles the note field only; the stepper is refreshable itself and has its own applyTheme.
void OrderItemEditDialog::applyTheme() {
    m_note->setStyleSheet(orderdialog::borderedStyle(QStringLiteral("QPlainTextEdit#lineEditNote"), this));
}

void OrderItemEditDialog::refresh() {
    m_stepper->setQuantity(m_state.quantity());
    m_total->setText(m_state.totalText());
}

// The callback must run before closeModal: closing lets the waiting coroutine go on, and it reads
// the stored answer right away. The `true` given to closeModal marks a close that has an answer.
void OrderItemEditDialog::finish(const OrderItemEditResult &result) {
    if (m_onDone) m_onDone(result);
    closeModal(this, true);
}

// Takes the item by value, so the coroutine holds its own copy. A null context gives nothing and
// opens no dialog.
QCoro::Task<std::optional<OrderItemEditResult>> showOrderItemEditDialog(QWidget *context, PosOrderItem item) {
    if (!context) co_return std::nullopt;
    // Shared between this coroutine and the callback kept in the dialog, so the slot stays valid
    // for whichever of the two lasts longer.
    auto answer = std::make_shared<std::optional<OrderItemEditResult>>();
    auto *content = new OrderItemEditDialog(std::move(item),
                                            [answer](const OrderItemEditResult &result) { *answer = result; });
    QCoro::Task<QVariant> shown = orderdialog::show(context, content, 460);
    const QVariant closed = co_await std::move(shown);
    // An invalid value means the dialog was closed without finish(), by the close or cancel button
    // for instance, so there is no answer to give.
    if (!closed.isValid()) co_return std::nullopt;
    co_return *answer;
}

} // namespace qev
