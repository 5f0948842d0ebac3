/*
 * Offers a searchable list of customers in a modal dialog and returns the chosen one to the
 * awaiting caller. Each change of the search text moves the subscription to the provider entry for
 * that text, and refresh() turns its answer into rows or a message. A click on a row first reports
 * the customer through the callback and then closes the dialog with an answer.
 * showTablePosCustomerPicker() joins the two by reading the stored customer once the dialog has
 * closed.
 */
#include "features/pos/presentation/widgets/customer_picker_dialog.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/width_class.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

CustomerRow::CustomerRow(PosCustomer customer, QWidget *parent)
    : Refreshable<QAbstractButton>(parent), m_customer(std::move(customer)) {
    // From here on m_customer is read, as the parameter has been moved from. The text is not drawn
    // by the base class, since paintEvent() paints the whole row, but it still describes the
    // button.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("customerRow_") + m_customer.customerId);
    setText(m_customer.displayName());
    setAccessibleName(m_customer.displayName() + QStringLiteral(", ") + phoneText());
}

// An empty display name gives an empty letter, which leaves the circle blank.
QString CustomerRow::avatarLetter() const { return m_customer.displayName().left(1).toUpper(); }

QString CustomerRow::phoneText() const {
    return m_customer.phone.isEmpty() ? QStringLiteral("Chưa có điện thoại") : m_customer.phone;
}

// The circle covers x from 8 to 48 and the texts start at 62. With 8 px kept free on the right, a
// row 360 px wide leaves 290 px for them, and longer texts are elided to that width.
void CustomerRow::paintEvent(QPaintEvent *) {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover and keyboard focus share one highlight, so the row that Enter would choose is visible
    // without a focus frame.
    if (underMouse() || hasFocus()) p.fillRect(rect(), c.surfaceVariant);
    const QRectF avatar(8, (height() - 40) / 2.0, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(c.primaryContainer);
    p.drawEllipse(avatar);
    QFont letter = font();
    letter.setBold(true);
    letter.setPixelSize(17);
    p.setFont(letter);
    p.setPen(c.onPrimaryContainer);
    p.drawText(avatar, Qt::AlignCenter, avatarLetter());

    const int x = 62;
    const int w = width() - x - 8;
    QFont name = font();
    name.setWeight(QFont::DemiBold);
    name.setPixelSize(15);
    p.setFont(name);
    p.setPen(c.textPrimary);
    const QFontMetrics nameMetrics(name);
    // The name ends 1 px above the middle of the row and the phone line starts 2 px below it, so
    // the pair stays centred whatever the row's height.
    p.drawText(QRect(x, height() / 2 - nameMetrics.height() - 1, w, nameMetrics.height()),
               Qt::AlignLeft | Qt::AlignBottom, nameMetrics.elidedText(m_customer.displayName(), Qt::ElideRight, w));
    QFont phone = font();
    phone.setPixelSize(13);
    p.setFont(phone);
    p.setPen(c.textSecondary);
    const QFontMetrics phoneMetrics(phone);
    p.drawText(QRect(x, height() / 2 + 2, w, phoneMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
               phoneMetrics.elidedText(phoneText(), Qt::ElideRight, w));
}

// Return and Enter choose the focused row directly; other keys, Space among them, keep the
// handling of QAbstractButton.
void CustomerRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

CustomerPickerDialog::CustomerPickerDialog(ProviderContainer &container,
                                           std::function<void(const PosCustomer &)> onPicked, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_onPicked(std::move(onPicked)) {
    setObjectName(QStringLiteral("customerPickerDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout();
    header->addWidget(orderdialog::title(QStringLiteral("Chọn khách hàng"), this), 1);
    QToolButton *close = orderdialog::closeButton(this, QStringLiteral("customerPickerClose"));
    header->addWidget(close);
    layout->addLayout(header);

    m_search = new IconLineEdit(this);
    m_search->setObjectName(QStringLiteral("customerSearchField"));
    m_search->setAccessibleName(QStringLiteral("Tìm khách hàng"));
    m_search->setPlaceholderText(QStringLiteral("Tìm kiếm theo tên hoặc số điện thoại..."));
    m_search->setLeadingIcon(posIcon(PosIcon::search, ThemeGroupedX::theme(this).colors().textSecondary, 20), 20);
    m_search->setFixedHeight(44);
    layout->addWidget(m_search);

    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("customerListScroll"));
    scroll->setAccessibleName(QStringLiteral("Danh sách khách hàng"));
    scroll->setFocusPolicy(Qt::NoFocus); // the rows take the focus
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // This stretch has to stay the last item of the layout: it pushes a short list to the top, and
    // refresh() inserts in front of it.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    m_states = new LoadStateStack(scroll, QStringLiteral("customerPickerMessage"), this);
    // m_query is read when retry is pressed, so the search for the text now in the field is the
    // one repeated.
    m_states->setRetry([this] { m_container.invalidate(posCustomersProvider(m_query)); });
    layout->addWidget(m_states, 1);

    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    connect(m_search, &QLineEdit::textChanged, this, &CustomerPickerDialog::search);
    // Starts the first lookup, with an empty text. It comes last because it already needs the list
    // layout and the state stack.
    search(QString());
}

QString CustomerPickerDialog::shownState() const { return m_states->shownState(); }

void CustomerPickerDialog::search(const QString &text) {
    // Each text is its own entry: the search of an earlier text is dropped with its listener, so
    // its answer, however late, never reaches the list.
    m_query = text;
    // The old subscription is released before the new one is made, so there is at most one at a
    // time.
    m_subscription.reset();
    m_subscription = m_container.listen(posCustomersProvider(m_query), [this] { refresh(); });
    // Called directly so that the dialog shows the state of the new text at once, whether it is
    // already loaded or still on its way.
    refresh();
}

void CustomerPickerDialog::refresh() {
    const AsyncValue<QList<PosCustomer>> customers = m_container.read(posCustomersProvider(m_query));
    // Without a value the stack shows its own state and the rows are left untouched until an
    // answer arrives.
    if (!m_states->hasValueOrShow(customers, QStringLiteral("Không tải được danh sách khách hàng."))) return;
    qDeleteAll(m_rows);
    m_rows.clear();
    while (m_listLayout->count() > 1) delete m_listLayout->takeAt(0); // the rules between rows
    if (customers.value().isEmpty()) {
        m_states->showMessage(QStringLiteral("Không tìm thấy khách hàng nào."));
        return;
    }
    const QColor divider = ThemeGroupedX::theme(this).colors().divider;
    for (const PosCustomer &customer : customers.value()) {
        // A rule goes in before each row except the first, so three customers give two rules.
        // Inserting at count() - 1 puts both rule and row just ahead of the closing stretch.
        if (!m_rows.isEmpty()) {
            auto *rule = new QFrame(m_list);
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(divider)));
            m_listLayout->insertWidget(m_listLayout->count() - 1, rule);
        }
        auto *row = new CustomerRow(customer, m_list);
        // The callback must run before closeModal(), because the caller reads the stored customer
        // once the dialog has been answered. The `true` is what tells a choice from a plain close.
        // The customer is copied into the lambda, so it does not depend on the provider's list.
        connect(row, &CustomerRow::clicked, this, [this, customer] {
            if (m_onPicked) m_onPicked(customer);
            closeModal(this, true);
        });
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
        m_rows.append(row);
    }
    m_states->showContent();
}

void CustomerPickerDialog::applyTheme() {
    setStyleSheet(
        QStringLiteral("QScrollArea#customerListScroll, QWidget#customerList { background: transparent; }") +
        orderdialog::borderedStyle(QStringLiteral("QLineEdit#customerSearchField"), this, 10, QStringLiteral("0 4px")) +
        QStringLiteral("QLineEdit#customerSearchField { min-height: 40px; }"));
}

QCoro::Task<std::optional<PosCustomer>> showTablePosCustomerPicker(QWidget *context) {
    if (!context) co_return std::nullopt;
    // Shared by this coroutine and the dialog's callback, so the slot lives as long as either of
    // them needs it.
    auto picked = std::make_shared<std::optional<PosCustomer>>();
    auto *content = new CustomerPickerDialog(ProviderContainer::of(context),
                                             [picked](const PosCustomer &customer) { *picked = customer; });
    DialogOptions options;
    // Both factors of 1 let the dialog fill the room it has, up to 520 by 600.
    options.widthFactor = 1;
    options.maxWidth = 520;
    options.heightFactor = 1;
    options.maxHeight = 600;
    // On a phone-wide window the dialog keeps less room around it, so the search hint stays whole.
    const int room = widthClassOf(context) == WidthClass::mobile ? 16 : 24;
    options.insets = QMargins(room, room, room, room);
    options.padding = room;
    // The dialog is opened first and awaited later, which leaves a moment to put the focus in the
    // search field while it is on screen. After the wait `context` is not used again, so it may be
    // gone by then.
    QCoro::Task<QVariant> shown = showDialog(context, content, options);
    content->searchField()->setFocus(Qt::PopupFocusReason);
    const QVariant answer = co_await std::move(shown);
    // The cross closes the dialog without an answer, which arrives here as an invalid variant and
    // means that nothing was chosen.
    if (!answer.isValid()) co_return std::nullopt;
    co_return *picked;
}

} // namespace qev
