/*
 * Shows the current order and starts the actions on it, in a wide form and as a mobile sheet. The
 * sale order controller owns the data: its stateChanged signal leads to refresh(), which fills the
 * header, the line cards, the empty or failed state, the buttons and the totals anew. Taps go the
 * other way, as detached tasks on the controller or on the shared actions, and their effect comes
 * back through the same signals. The line cards are reused and know their line by index only.
 * Dialog flows may outlast the panel, so they hold guarded or shared pointers.
 */
#include "features/pos/presentation/widgets/order_summary_panel.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/load_failure_parts.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/widgets/clamped_label.h"
#include "features/pos/presentation/widgets/mobile_list_rules.h"
#include "features/pos/presentation/widgets/order_action_flows.h"
#include "features/pos/presentation/widgets/order_action_menu.h"
#include "features/pos/presentation/widgets/pos_icons.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// These texts are also the entries' identity: the menu hands the chosen text back and
// runOrderMenuEntry compares it with them, so no two may be equal.
const QString kNoteEntry = QStringLiteral("Ghi chú đơn");
const QString kTransferEntry = QStringLiteral("Chuyển bàn");
const QString kSurchargeEntry = QStringLiteral("Phụ thu");
const QString kCancelEntry = QStringLiteral("Hủy đơn");
constexpr LocalizedText kOrderLoadFailed{"Không tải được đơn của bàn", "Could not load the table's order"};

// The values index m_totalsRows and must keep the order of the names array in the panel's
// constructor. grandRow has to stay last, as the loop that builds the rows ends with it.
enum TotalsRowKind { subtotalRow, discountRow, netRow, taxRow, surchargeRow, noteRow, grandRow };

// A square icon button; its icon is drawn in the theme's colours by applyTheme.
QToolButton *squareButton(PosIcon icon, const QString &name, const QString &accessibleName, int side, int iconSide,
                          QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    setPosIconKind(button, icon);
    button->setIconSize(QSize(iconSide, iconSide));
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

// ---- long press ----

LongPressWatcher::LongPressWatcher(QPushButton *button) : QObject(button), m_button(button), m_timer(new QTimer(this)) {
    // Single shot: one press gives at most one longPressed. The watcher is a child of its button,
    // which therefore deletes it.
    m_timer->setSingleShot(true);
    // Uses the platform's own hold time instead of a fixed one.
    m_timer->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Set before the signal goes out, so a release that arrives while a slot is still running
        // already counts as the end of a long press.
        m_fired = true;
        Q_EMIT longPressed();
    });
    button->installEventFilter(this);
}

// Returning true keeps an event from the button, false lets it through. Only the release that ends
// a long press is kept back; a short press clicks as usual.
bool LongPressWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_button) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Clears what an earlier press may have left, so that this press's release is judged
            // on its own.
            m_fired = false;
            m_timer->start();
        }
        break;
    case QEvent::MouseButtonRelease:
        m_timer->stop();
        if (m_fired) {
            // The press was a long one: it does not also click.
            m_fired = false;
            // The button does not see the swallowed release and would stay drawn as pressed.
            // setDown(false) raises it without a click.
            m_button->setDown(false);
            return true;
        }
        break;
    // Leaving or hiding the button before the time is up calls off the long press. m_fired is left
    // alone: once the press has fired, its release must still be swallowed.
    case QEvent::Leave:
    case QEvent::Hide: m_timer->stop(); break;
    default: break;
    }
    return false;
}

// ---- a line ----

OrderLineCard::OrderLineCard(QWidget *parent, bool mobile) : Refreshable<QFrame>(parent), m_mobile(mobile) {
    setCursor(Qt::PointingHandCursor);
    // Lets the card take focus by Tab and by click, which keyPressEvent needs to see Enter and
    // Space.
    setFocusPolicy(Qt::StrongFocus);
    // Pressed to edit its line.
    setAccessibleRole(this, QAccessible::Button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 10, 12);
    layout->setSpacing(4);

    // The labels up to m_total are made for both forms; the two branches below differ in where
    // they place them and in the kind of name label.
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("orderLineSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("orderLineNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("font-style: italic;"));
    m_quantity = new QLabel(this);
    m_quantity->setObjectName(QStringLiteral("orderLineQuantity"));
    m_quantity->setAlignment(Qt::AlignCenter);
    // Chooses the badge look: the card's style sheet matches this property. It is set before any
    // style sheet is put on the card, so the selector finds it from the start.
    m_quantity->setProperty("mobile", m_mobile);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("orderLineTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));

    if (m_mobile) {
        // A badge with the quantity, the name and the total; the unit and the note under them.
        auto *top = new QHBoxLayout();
        top->setSpacing(10);
        // A square of 36 with the corner radius of 18 from applyTheme gives a round badge.
        m_quantity->setFixedSize(36, 36);
        auto *name = new ClampedLabel(2, this);
        m_name = name;
        m_name->setObjectName(QStringLiteral("orderLineName"));
        m_name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
        top->addWidget(m_quantity, 0, Qt::AlignTop);
        top->addWidget(m_name, 1);
        top->addWidget(m_total, 0, Qt::AlignTop);
        layout->addLayout(top);
        auto *below = new QVBoxLayout();
        // The indent of 46 is the 36 px badge plus the row's spacing of 10, so the unit and note
        // start under the name.
        below->setContentsMargins(46, 0, 0, 0);
        below->setSpacing(2);
        below->addWidget(m_subtitle);
        below->addWidget(m_note);
        layout->addLayout(below);
        // The mobile card has no buttons. Code that uses these three pointers must check m_mobile
        // first.
        m_remove = nullptr;
        m_minus = nullptr;
        m_plus = nullptr;
        return;
    }

    auto *top = new QHBoxLayout();
    m_name = new ElidedLabel(this);
    m_name->setObjectName(QStringLiteral("orderLineName"));
    m_name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    m_remove = squareButton(PosIcon::trash, QStringLiteral("orderLineRemove"), QStringLiteral("Xóa món"), 32, 18, this);
    m_remove->setAutoRaise(true);
    m_remove->setToolTip(QStringLiteral("Xóa món"));
    top->addWidget(m_name, 1);
    top->addWidget(m_remove, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addWidget(m_subtitle);
    layout->addWidget(m_note);

    auto *bottom = new QHBoxLayout();
    bottom->setSpacing(8);
    m_minus = squareButton(PosIcon::remove, QStringLiteral("orderLineMinus"), QStringLiteral("Giảm số lượng"), 44, 22,
                           this);
    m_plus = squareButton(PosIcon::add, QStringLiteral("orderLinePlus"), QStringLiteral("Tăng số lượng"), 44, 22, this);
    m_quantity->setMinimumWidth(32);
    m_quantity->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    bottom->addWidget(m_minus);
    bottom->addWidget(m_quantity);
    bottom->addWidget(m_plus);
    bottom->addStretch(1);
    bottom->addWidget(m_total);
    layout->addLayout(bottom);

    // m_index is read at the click and not when connecting, so a card refilled for another
    // position reports the line it shows now.
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_index); });
    connect(m_minus, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(m_index, -1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(m_index, 1); });
}

// Fills the card for the line at `index`, and may be called again and again on the same card. Each
// text is set whether or not it changed, and empty parts are hidden so that they take no room.
void OrderLineCard::setLine(int index, const PosOrderItem &item) {
    // Compared before m_index is overwritten, or no change would ever be found.
    const bool renamed = m_index != index;
    m_index = index;
    setObjectName(QStringLiteral("orderLineCard_%1").arg(index));
    // The style sheet selects the card by its object name, which has the index in it. After a
    // rename the old sheet no longer matches; with the same index this costly step is skipped.
    if (renamed) applyTheme();
    setAccessibleName(item.productName);
    const QString subtitle = m_mobile ? mobilepos::mobileOrderItemSubtitle(item) : tablepos::orderLineSubtitle(item);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // Gives nothing when there is no note to show, and the label is then hidden.
    const std::optional<QString> note = item.trimmedNote();
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    if (m_mobile) {
        // The cast holds because the constructor makes m_name a ClampedLabel exactly when m_mobile
        // is set. In this form a quantity of 3 reads "x3" and the total goes through the plain
        // number format.
        static_cast<ClampedLabel *>(m_name)->setFullText(item.productName);
        m_quantity->setText(QStringLiteral("x") + QString::number(item.quantity));
        m_total->setText(NumberFormatter::formatNumber(item.lineTotal()));
        return;
    }
    m_name->setText(item.productName);
    m_quantity->setText(QString::number(item.quantity));
    m_total->setText(formatVnd(item.lineTotal()));
}

// The card's rules name its object because the labels inside are QFrames too and would otherwise
// get a border and background of their own. The focus rule thickens the border in the primary
// colour, so keyboard users see which card Enter will open.
void OrderLineCard::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    setStyleSheet(QStringLiteral("QFrame#%4 { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QFrame#%4:focus { border: 2px solid %3; }"
                                 "QToolButton#orderLineMinus, QToolButton#orderLinePlus { border: 1px solid %2;"
                                 " border-radius: 10px; background: %1; }"
                                 "QLabel#orderLineQuantity[mobile=\"true\"] { background: %5; color: %3;"
                                 " border-radius: 18px; font-weight: 700; }")
                      .arg(cssColor(c.surface), cssColor(c.borderVariant), cssColor(c.primary), objectName(),
                           cssColor(c.primaryContainer)));
    tintPosIcons(this, c.textPrimary);
}

// Only a left release within the card opens the editor, so sliding off before letting go cancels.
// The step and remove buttons take their own mouse events and do not end up here.
void OrderLineCard::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT editRequested(m_index);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Gives the keyboard the same way to the editor as a tap; other keys go on to the base class.
void OrderLineCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT editRequested(m_index);
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- the panel ----

OrderSummaryPanel::OrderSummaryPanel(ProviderContainer &container, SaleOrderController *controller,
                                     std::shared_ptr<TablePosActions> actions, QWidget *parent, Form form)
    : Refreshable<QFrame>(parent), m_container(container), m_form(form), m_controller(controller),
      m_actions(std::move(actions)) {
    // The controller may be null: the panel is then still built in full, refresh() returns at once
    // and the handlers that need a controller do nothing.
    setObjectName(QStringLiteral("orderSummaryPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, isMobile() ? 8 : 14, 12, 14);
    layout->setSpacing(10);

    // The table name, the menu button and the customer button are made before the form is looked
    // at, since buildMobileHeader places the same three in its own way.
    m_tableName = new ElidedLabel(this);
    m_tableName->setObjectName(QStringLiteral("orderPanelTableName"));
    m_tableName->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    m_menuButton = squareButton(PosIcon::more, QStringLiteral("orderActionMenuButton"), QStringLiteral("Thao tác đơn"),
                                40, 22, this);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolTip(QStringLiteral("Thao tác đơn"));
    m_customer = new QPushButton(this);
    m_customer->setObjectName(QStringLiteral("customerChip"));
    m_customer->setCursor(Qt::PointingHandCursor);
    m_customer->setIconSize(QSize(18, 18));
    if (isMobile()) {
        buildMobileHeader(layout);
    } else {
        auto *header = new QHBoxLayout();
        header->addWidget(m_tableName, 1);
        header->addWidget(m_menuButton);
        layout->addLayout(header);
        auto *customerRow = new QHBoxLayout();
        customerRow->addWidget(m_customer);
        customerRow->addStretch();
        layout->addLayout(customerRow);
    }

    // Made in both forms, so refresh() can set its visibility without a null check.
    m_clearAll = new QPushButton(QStringLiteral("Xóa tất cả"), this);
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    m_clearAll->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    m_clearAll->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    m_clearAll->setCursor(Qt::PointingHandCursor);
    if (isMobile()) {
        // The sheet has no "Xóa tất cả".
        m_clearAll->hide();
    } else {
        auto *titleRow = new QHBoxLayout();
        auto *title = new QLabel(QStringLiteral("Đơn hàng"), this);
        title->setObjectName(QStringLiteral("orderPanelTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
        titleRow->addWidget(title, 1);
        titleRow->addWidget(m_clearAll);
        layout->addLayout(titleRow);
    }

    m_linesScroll = new QScrollArea(this);
    m_linesScroll->setObjectName(QStringLiteral("orderLinesScroll"));
    m_linesScroll->setAccessibleName(QStringLiteral("Món trong đơn"));
    // Makes the lines take the width of the viewport. With the horizontal scroll bar off, wider
    // content would be cut with no way to reach it.
    m_linesScroll->setWidgetResizable(true);
    m_linesScroll->setFrameShape(QFrame::NoFrame);
    m_linesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard goes from card to card; the area itself takes no focus.
    m_linesScroll->setFocusPolicy(Qt::NoFocus);
    m_linesHost = new QWidget(m_linesScroll);
    m_linesHost->setObjectName(QStringLiteral("orderLinesHost"));
    m_linesLayout = new QVBoxLayout(m_linesHost);
    m_linesLayout->setContentsMargins(0, 0, 4, 0);
    m_linesLayout->setSpacing(isMobile() ? 10 : 16);
    // The positions in this layout are fixed: the load failure at 0, the card of line i at i + 1,
    // and this stretch last, which keeps a short order at the top. refresh() counts on them when
    // it inserts cards.
    m_linesLayout->addStretch(1);
    m_loadFailure = new QWidget(m_linesHost);
    m_loadFailure->setObjectName(QStringLiteral("orderLoadFailure"));
    auto *failureLayout = new QVBoxLayout(m_loadFailure);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    failureLayout->setSpacing(8);
    m_loadFailureText = new FailureSentenceLabel(QStringLiteral("orderLoadFailureText"), m_loadFailure);
    m_loadFailureText->setAlignment(Qt::AlignCenter);
    auto *retry = new RetryButton(QStringLiteral("orderLoadRetry"), m_loadFailure);
    retry->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    retry->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    failureLayout->addWidget(m_loadFailureText);
    failureLayout->addWidget(retry, 0, Qt::AlignHCenter);
    // At the top of the lines, scrolling with them: the panel keeps room for its totals.
    m_linesLayout->insertWidget(0, m_loadFailure);
    // The controller is checked at the click, as the panel may have been built without one.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_controller) startDetached(m_controller->retryTableLoad(), QStringLiteral("Loading the table's order again"));
    });

    m_linesScroll->setWidget(m_linesHost);
    layout->addWidget(m_linesScroll, 1);

    // Shares its place with the list: both have stretch 1, and refresh() shows one of the two at a
    // time.
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("orderEmptyState"));
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch();
    auto *cart = new QLabel(m_empty);
    cart->setObjectName(QStringLiteral("orderEmptyIcon"));
    cart->setAlignment(Qt::AlignCenter);
    hideFromAccessibility(cart); // the text under it says it all
    auto *emptyText = new QLabel(QStringLiteral("Chưa có sản phẩm"), m_empty);
    emptyText->setObjectName(QStringLiteral("orderEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    emptyLayout->addWidget(cart);
    emptyLayout->addWidget(emptyText);
    // The hint exists in the mobile form only, so eventFilter tests the pointer before using it.
    if (isMobile()) {
        m_emptyHint = new QLabel(QStringLiteral("Thêm món ở tab \"Món\" để đơn hàng xuất hiện tại đây."), m_empty);
        m_emptyHint->setObjectName(QStringLiteral("orderEmptyHint"));
        m_emptyHint->setAlignment(Qt::AlignCenter);
        m_emptyHint->setWordWrap(true);
        m_emptyHint->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        emptyLayout->addWidget(m_emptyHint);
        // Below 120 px the placeholder is compact: the icon and its text only.
        m_empty->installEventFilter(this);
    }
    emptyLayout->addStretch();
    layout->addWidget(m_empty, 1);

    auto *totals = new QFrame(this);
    totals->setObjectName(QStringLiteral("orderTotals"));
    auto *totalsLayout = new QVBoxLayout(totals);
    totalsLayout->setContentsMargins(isMobile() ? QMargins(14, 12, 14, 12) : QMargins(0, 10, 0, 10));
    totalsLayout->setSpacing(6);
    // In the order of TotalsRowKind: i = 4 is surchargeRow and gives the object name
    // "totalsRow_surcharge". A new kind needs its name at the same place.
    const char *names[] = {"subtotal", "discount", "net", "tax", "surcharge", "note", "grand"};
    for (int i = 0; i <= grandRow; ++i) {
        // The rule goes in just before the last row and so separates the grand total from the sums
        // above it.
        if (i == grandRow) {
            auto *rule = new QFrame(totals);
            rule->setObjectName(QStringLiteral("orderTotalsRule"));
            rule->setFixedHeight(1);
            totalsLayout->addWidget(rule);
        }
        TotalsRow row;
        row.row = new QWidget(totals);
        row.row->setObjectName(QStringLiteral("totalsRow_") + QLatin1String(names[i]));
        auto *rowLayout = new QHBoxLayout(row.row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        row.label = new QLabel(row.row);
        row.value = new QLabel(row.row);
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The note is one wrapped sentence held by the label. Its value label exists but is
        // hidden, which is how totalsRows() knows to leave out the colon and the value.
        if (i == noteRow) {
            row.label->setWordWrap(true);
            rowLayout->addWidget(row.label, 1);
            row.value->hide();
        } else {
            rowLayout->addWidget(row.label, 1);
            rowLayout->addWidget(row.value);
        }
        totalsLayout->addWidget(row.row);
        // Appended in loop order, so that m_totalsRows[taxRow] and the other lookups by kind find
        // the right row.
        m_totalsRows.append(row);
    }
    // The surcharge and note rows get no text here, since theirs depends on the order;
    // refreshTotals writes it.
    m_totalsRows[subtotalRow].label->setText(QStringLiteral("Tổng"));
    m_totalsRows[discountRow].label->setText(QStringLiteral("Giảm giá"));
    m_totalsRows[netRow].label->setText(QStringLiteral("Sau giảm"));
    m_totalsRows[taxRow].label->setText(QStringLiteral("Thuế"));
    m_totalsRows[grandRow].label->setText(QStringLiteral("Thành tiền"));
    for (QLabel *label : {m_totalsRows[grandRow].label, m_totalsRows[grandRow].value})
        label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    if (isMobile()) {
        // The note closes the grey box, under the grand total.
        totalsLayout->removeWidget(m_totalsRows[noteRow].row);
        // Moves the row within the layout only. m_totalsRows keeps its order, so lookups by kind
        // stay right and totalsRows() still lists the note before the grand total.
        totalsLayout->addWidget(m_totalsRows[noteRow].row);
    }
    layout->addWidget(totals);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    m_printLabels = new QPushButton(QStringLiteral("In tem"), this);
    m_printLabels->setObjectName(QStringLiteral("printLabelsButton"));
    m_printLabels->setToolTip(QStringLiteral("Giữ để đổi máy in tem"));
    m_print = new QPushButton(QStringLiteral("In"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_print->setToolTip(QStringLiteral("Giữ để đổi máy in hóa đơn"));
    m_pay = new QPushButton(QStringLiteral("Thanh toán"), this);
    m_pay->setObjectName(QStringLiteral("payButton"));
    for (QPushButton *button : {m_printLabels, m_print, m_pay}) {
        button->setMinimumHeight(48);
        button->setMinimumWidth(0);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        // In the sheet the pay button gets twice the share of the others. Of 400 px, two gaps of 6
        // leave 388, or about 97, 97 and 194; in the wide form the three share equally.
        buttons->addWidget(button, isMobile() && button == m_pay ? 2 : 1);
    }
    layout->addLayout(buttons);
    if (isMobile()) {
        m_buttonsHint = new QLabel(this);
        m_buttonsHint->setObjectName(QStringLiteral("orderButtonsHint"));
        m_buttonsHint->setTextFormat(Qt::RichText);
        m_buttonsHint->setText(QStringLiteral("Nhấn <b>Thanh toán</b> để mở cửa sổ chọn phương thức. Giữ nút <b>In</b>"
                                              " để đổi máy in đã lưu."));
        m_buttonsHint->setAlignment(Qt::AlignCenter);
        m_buttonsHint->setWordWrap(true);
        m_buttonsHint->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        layout->addWidget(m_buttonsHint);
    }

    connect(m_menuButton, &QToolButton::clicked, this, &OrderSummaryPanel::openOrderMenu);
    connect(m_customer, &QPushButton::clicked, this,
            [this] { startDetached(selectCustomer(), QStringLiteral("Choosing the order's customer")); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        if (m_controller) startDetached(m_controller->clearAllOrderItems(), QStringLiteral("Clearing the order"));
    });
    // The actions are handed the controller as it is at the click. m_actions may be null, in which
    // case the buttons do nothing.
    connect(m_pay, &QPushButton::clicked, this, [this] {
        if (m_actions) startDetached(m_actions->pay(this, m_controller), QStringLiteral("Paying the order"));
    });
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (m_actions)
            startDetached(m_actions->printReceipt(this, m_controller), QStringLiteral("Printing the receipt"));
    });
    connect(m_printLabels, &QPushButton::clicked, this, [this] {
        if (m_actions) startDetached(m_actions->printLabels(this, m_controller), QStringLiteral("Printing the labels"));
    });
    // Holding the button drops the remembered printer. The watcher swallows the release that
    // follows, so the same press does not also print. Its owner is the button, hence no pointer is
    // kept here.
    connect(new LongPressWatcher(m_print), &LongPressWatcher::longPressed, this, [this] {
        if (m_actions) m_actions->forgetReceiptPrinter(this);
    });
    connect(new LongPressWatcher(m_printLabels), &LongPressWatcher::longPressed, this, [this] {
        if (m_actions) m_actions->forgetLabelPrinter(this);
    });

    if (m_controller) {
        m_payment = &PaymentController::forSale(m_container, *m_controller);
        // Whether the pay button is enabled depends on isPaying, so refresh() must also run when a
        // payment starts or ends, not only when the order changes.
        connect(m_payment, &PaymentController::payingChanged, this, &OrderSummaryPanel::refresh);
        // A payment recorded from the sheet ends it: the order it showed is paid and cleared.
        if (isMobile())
            connect(m_payment, &PaymentController::paymentCompleted, this, &OrderSummaryPanel::closeRequested);
        connect(m_controller, &SaleOrderController::stateChanged, this, &OrderSummaryPanel::refresh);
        // A new VAT rate changes sums but no lines, so the cards are left alone.
        connect(m_controller, &SaleOrderController::sellVatPercentChanged, this, &OrderSummaryPanel::refreshTotals);
    }
    // Switching table management on or off shows or hides the table's name and area, and changes
    // whether the order menu is enabled.
    m_container.listen(tableManagementEnabledProvider, this, [this] { refresh(); });
    // The signals report later changes only, so the state that is already there is filled in here.
    // The theme follows once the widgets it looks up and colours exist.
    refresh();
    applyTheme();
}

// Read anew at each call and not cached, so a refresh after a change of the setting is enough to
// follow it.
bool OrderSummaryPanel::tableManagement() const { return readTableManagementEnabled(m_container); }

// Called once from the constructor, after the table name, menu button and customer button have
// been made and before the rest, so these parts end up at the top of the layout. m_areaName and
// m_close are made here and nowhere else.
void OrderSummaryPanel::buildMobileHeader(QVBoxLayout *layout) {
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("orderSheetDragHandle"));
    // Lets a plain QWidget paint the background that the style sheet gives it; the handle has no
    // other content to be seen by.
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setFixedSize(40, 5);
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    auto *header = new QHBoxLayout();
    header->setSpacing(4);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_areaName = new QLabel(this);
    m_areaName->setObjectName(QStringLiteral("orderPanelAreaName"));
    m_areaName->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    titles->addWidget(m_tableName);
    titles->addWidget(m_areaName);
    header->addLayout(titles, 1);
    header->addWidget(m_menuButton, 0, Qt::AlignTop);
    m_close = squareButton(PosIcon::close, QStringLiteral("orderSheetClose"), QStringLiteral("Đóng"), 40, 22, this);
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Đóng"));
    connect(m_close, &QToolButton::clicked, this, &OrderSummaryPanel::closeRequested);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // The customer across the width, with an edit mark at its end.
    m_customer->setMinimumHeight(44);
    m_customer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout inside the button lays the edit mark over its right end, while the button goes on
    // drawing its own icon and text at the left.
    auto *inside = new QHBoxLayout(m_customer);
    inside->setContentsMargins(0, 0, 12, 0);
    inside->addStretch(1);
    auto *edit = new QLabel(m_customer);
    hideFromAccessibility(edit);
    edit->setObjectName(QStringLiteral("customerEditMark"));
    // Lets a tap on the mark through to the button under it; otherwise that corner would not open
    // the customer picker.
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(edit);
    layout->addWidget(m_customer);
    auto *title = new QLabel(QStringLiteral("Đơn hàng"), this);
    title->setObjectName(QStringLiteral("orderPanelTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    layout->addWidget(title);
}

// Only the mobile form installs this filter on m_empty. The hint shows from a height of 120 px on:
// at 119 it is hidden, at 120 it is back. The event is always passed on to the base class, as it
// is watched and not consumed.
bool OrderSummaryPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_empty && event->type() == QEvent::Resize && m_emptyHint)
        m_emptyHint->setVisible(m_empty->height() >= 120);
    return Refreshable<QFrame>::eventFilter(watched, event);
}

// Leaves out the spare cards that a shorter order no longer needs. isHidden() asks whether the
// card itself was hidden, so the answer is right even while the panel is not on screen;
// isVisible() would then be false for all of them.
QList<OrderLineCard *> OrderSummaryPanel::lineCards() const {
    QList<OrderLineCard *> shown;
    for (OrderLineCard *card : m_cards)
        if (!card->isHidden()) shown.append(card);
    return shown;
}

// The label may still hold the sentence of an earlier failure, so its text counts only while the
// failure block is not hidden.
QString OrderSummaryPanel::loadFailureText() const {
    return m_loadFailure->isHidden() ? QString() : m_loadFailureText->text();
}

// Gives the rows as text, "label: value", in the order of TotalsRowKind. Like lineCards() it goes
// by isHidden(), so it works before the panel is shown; the note row comes out as its label alone.
QStringList OrderSummaryPanel::totalsRows() const {
    QStringList rows;
    for (const TotalsRow &row : m_totalsRows) {
        if (row.row->isHidden()) continue;
        rows << (row.value->isHidden() ? row.label->text()
                                       : row.label->text() + QStringLiteral(": ") + row.value->text());
    }
    return rows;
}

void OrderSummaryPanel::retranslate() {}

// Sets the one style sheet that covers the panel's parts by object name, then colours what a sheet
// does not reach: the icons and the pixmaps. It builds everything from the current theme, so it
// can be called again after each theme change.
void OrderSummaryPanel::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    setStyleSheet(QStringLiteral("QFrame#orderSummaryPanel { background: %1; border: none; border-left: 1px solid %2; }"
                                 "QScrollArea#orderLinesScroll, QWidget#orderLinesHost { background: transparent; }"
                                 "QFrame#orderTotalsRule { background: %2; }"
                                 "QFrame#orderTotals { border-top: 1px solid %2; }"
                                 "QPushButton#customerChip { border: 1px solid %3; border-radius: 14px;"
                                 " padding: 4px 12px; background: transparent; }"
                                 "QPushButton#printButton, QPushButton#printLabelsButton { border: 1px solid %3;"
                                 " border-radius: 10px; background: %1; font-weight: 600; padding: 0 2px;"
                                 " min-height: 48px; }"
                                 "QPushButton#printButton:disabled, QPushButton#printLabelsButton:disabled {"
                                 " color: %4; border-color: %5; }"
                                 "QPushButton#payButton { border: none; border-radius: 10px; background: %6;"
                                 " color: %7; font-weight: 700; padding: 0 2px; min-height: 48px; }"
                                 "QPushButton#payButton:disabled { background: %8; color: %4; }")
                      .arg(cssColor(c.surface), cssColor(c.divider), cssColor(c.borderVariant),
                           cssColor(c.textDisabled), cssColor(c.divider), cssColor(c.onSurface), cssColor(c.surface),
                           cssColor(c.surfaceVariant)));
    tintPosIcons(this, c.textPrimary);
    // The mobile rules are added behind the shared ones because, for equal selectors, the later
    // rule wins. The shared sheet was set afresh just above, so repeated calls do not pile up
    // copies.
    if (isMobile()) {
        // The sheet's own look: no side border, the totals in a grey box, the customer across the
        // width, and "Thanh toán" in the theme's primary colour.
        setStyleSheet(styleSheet() +
                      QStringLiteral("QFrame#orderSummaryPanel { background: transparent; border: none; }"
                                     "QWidget#orderSheetDragHandle { background: %1; border-radius: 2px; }"
                                     "QFrame#orderTotals { border: none; border-radius: 14px; background: %2; }"
                                     "QPushButton#customerChip { border-radius: 12px; padding: 8px 12px;"
                                     " text-align: left; background: %3; }"
                                     "QPushButton#printLabelsButton { background: %3; }"
                                     "QPushButton#printButton { background: %2; }"
                                     "QPushButton#payButton { background: %4; color: %5; }")
                          .arg(cssColor(c.borderVariant), cssColor(c.scaffoldBackground), cssColor(c.surface),
                               cssColor(c.primary), cssColor(c.onPrimary)));
        // The mark is not kept in a member and is found by the name buildMobileHeader gave it.
        if (auto *edit = m_customer->findChild<QLabel *>(QStringLiteral("customerEditMark")))
            edit->setPixmap(posIcon(PosIcon::edit, c.textSecondary, 18).pixmap(18, 18));
    }
    // Styled on the two labels themselves, as the labels in the totals rows have no object names
    // for the panel's sheet to select.
    m_totalsRows[discountRow].label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    m_totalsRows[discountRow].value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.error)));
    m_customer->setIcon(posIcon(PosIcon::person, c.textSecondary, 18));
    if (auto *cart = m_empty->findChild<QLabel *>(QStringLiteral("orderEmptyIcon")))
        cart->setPixmap(posIcon(PosIcon::cart, c.textSecondary, 48).pixmap(48, 48));
}

// Brings the whole panel in line with the controller's state. It runs on each stateChanged, on
// changes of the paying state and of the table setting, so it must give the same result however
// often it is called. Without a controller it leaves the panel as built.
void OrderSummaryPanel::refresh() {
    if (!m_controller) return;
    const SaleOrderState &state = m_controller->state();
    const bool tables = tableManagement();
    const bool hasLines = !state.orderItems().isEmpty();
    m_tableName->setVisible(tables);
    m_tableName->setText(state.selectedTable() ? state.selectedTable()->tableName : QStringLiteral("Chưa chọn bàn"));
    // The area label exists in the mobile form only. A name of blanks is trimmed to nothing and
    // hides the label, as does table management being off.
    if (m_areaName) {
        const QString area = state.selectedAreaName().value_or(QString()).trimmed();
        m_areaName->setText(area);
        m_areaName->setVisible(tables && !area.isEmpty());
    }
    m_menuButton->setEnabled(tablepos::orderMenuEnabled(tables, state.selectedTable().has_value(), hasLines));
    const QString customer = tablepos::customerLabel(state.selectedCustomer());
    m_customer->setText(customer);
    m_customer->setAccessibleName(QStringLiteral("Khách hàng: ") + customer);
    // Needs the form check as well: without it the button hidden by the constructor would come
    // back in the sheet with the first line.
    m_clearAll->setVisible(hasLines && !isMobile());

    // The cards are kept and filled again; only a longer order makes new ones.
    const QList<PosOrderItem> &items = state.orderItems();
    // Going from 2 lines to 5 makes three cards; going back to 1 makes none and leaves four hidden
    // below. The signals are connected here, once per card, so refilling a card does not connect
    // them twice.
    while (m_cards.size() < items.size()) {
        auto *card = new OrderLineCard(m_linesHost, isMobile());
        // The index comes with the signal from the card's current line, so the handler need not
        // know which card it was.
        connect(card, &OrderLineCard::editRequested, this, [this](int index) {
            if (m_controller)
                startDetached(m_controller->editOrderItemAt(index), QStringLiteral("Editing an order line"));
        });
        connect(card, &OrderLineCard::removeRequested, this, [this](int index) {
            if (m_controller)
                startDetached(m_controller->removeOrderItemAt(index, true), QStringLiteral("Removing an order line"));
        });
        connect(card, &OrderLineCard::stepRequested, this, [this](int index, int step) {
            if (m_controller)
                startDetached(m_controller->changeOrderItemQuantity(index, step),
                              QStringLiteral("Changing a line's quantity"));
        });
        // After the load failure, before the closing stretch.
        m_linesLayout->insertWidget(int(m_cards.size()) + 1, card);
        // Appended after the insertion, which used the size from before: the first card goes to
        // layout position 1, behind the load failure, and the third to position 3.
        m_cards.append(card);
    }
    // Walks over all the cards and not just the lines, so that those beyond the end of the order
    // are hidden.
    for (int i = 0; i < m_cards.size(); ++i) {
        OrderLineCard *card = m_cards.at(i);
        if (i < items.size()) {
            card->setLine(i, items.at(i));
            card->setVisible(true);
        } else {
            card->setVisible(false);
        }
    }
    // The cashier sees the line just added or changed, also below the list's fold; another
    // table's order starts at its top.
    if (state.current.localId == m_shownOrder) {
        if (const std::optional<int> changed = tablepos::changedOrderLine(m_shownLines, items)) followLine(*changed);
    }
    // Stored only after the comparison above. Set earlier, the old lines would equal the new ones
    // and no change would be found to scroll to.
    m_shownOrder = state.current.localId;
    m_shownLines = items;
    // An order that could not be loaded is no empty one: its failure takes the place of "no
    // product", above the lines added meanwhile.
    const bool loadFailed = static_cast<bool>(state.current.loadFailure);
    // Written only for a failure; otherwise the old sentence stays in the hidden label, which
    // loadFailureText() allows for.
    if (loadFailed) m_loadFailureText->setFailure(kOrderLoadFailed, state.current.loadFailure);
    m_loadFailure->setVisible(loadFailed);
    // The two conditions are exact opposites, so either the list or the empty state is there,
    // never both. A failed load without lines shows the list, because the failure block is inside
    // it.
    m_linesScroll->setVisible(hasLines || loadFailed);
    m_empty->setVisible(!hasLines && !loadFailed);
    for (QPushButton *button : {m_printLabels, m_print}) button->setEnabled(hasLines);
    // A payment of this order is running: the sheet that runs it is the only way on.
    m_pay->setEnabled(hasLines && !(m_payment && m_payment->isPaying(state.current.localId)));
    // Also called by itself when the VAT rate changes, and so kept apart from the rest.
    refreshTotals();
}

// Scrolls the card of the given line into view, a little later. An index without a card gives null
// and does nothing. The guarded pointer is needed because the card could be gone by the time the
// timer runs.
void OrderSummaryPanel::followLine(int index) {
    const QPointer<OrderLineCard> card = m_cards.value(index);
    if (!card) return;
    // The list places a new card only when its layout runs, after this turn of the event loop.
    QTimer::singleShot(0, this, [this, card] {
        // Until the timer runs the order may have become shorter, and a hidden card has no place
        // to scroll to.
        if (!card || card->isHidden()) return;
        // Does the pending layout now, so that the card has its final position when the scroll
        // area asks for it.
        m_linesHost->layout()->activate();
        m_linesScroll->ensureWidgetVisible(card, 0, 0);
    });
}

// All the sums come from a single currentTotals() result, so the rows agree with each other. The
// subtotal, discount, tax and grand rows stay visible even at zero; the others depend on the
// order.
void OrderSummaryPanel::refreshTotals() {
    if (!m_controller) return;
    const OrderTotals totals = m_controller->currentTotals();
    const SaleOrderState &state = m_controller->state();
    m_totalsRows[subtotalRow].value->setText(formatVnd(totals.subtotal));
    m_totalsRows[discountRow].value->setText(formatVnd(totals.discount));
    m_totalsRows[netRow].value->setText(formatVnd(totals.netSubtotal));
    // Shown only for a real discount and in the wide form: a discount of 10,000 brings the row up
    // there, one of 0 hides it, and the sheet leaves it out either way.
    m_totalsRows[netRow].row->setVisible(totals.discount > 0 && !isMobile());
    m_totalsRows[taxRow].value->setText(formatVnd(totals.tax));
    // The label is written anew each time, since it is made from the surcharge amount and
    // percentage of the order.
    m_totalsRows[surchargeRow].label->setText(
        tablepos::surchargeLabel(state.surchargeAmount(), state.surchargePercent()));
    m_totalsRows[surchargeRow].value->setText(formatVnd(totals.surcharge));
    m_totalsRows[surchargeRow].row->setVisible(totals.surcharge > 0);
    // The note has no value part: prefix and text are one label, so a long note can wrap across
    // the full width.
    m_totalsRows[noteRow].label->setText(QStringLiteral("Ghi chú: ") + state.orderNote());
    m_totalsRows[noteRow].row->setVisible(!state.orderNote().isEmpty());
    m_totalsRows[grandRow].value->setText(formatVnd(totals.grandTotal));
}

// Four entries with table management on, three without, as there is then no table to transfer to.
// The order here is the order in which they are handed to the menu.
QStringList OrderSummaryPanel::orderMenuEntries() const {
    QStringList entries{kNoteEntry};
    if (tableManagement()) entries << kTransferEntry;
    entries << kSurchargeEntry << kCancelEntry;
    return entries;
}

// The menu calls back later, when the panel may already be gone; the guarded pointer makes the
// choice do nothing in that case.
void OrderSummaryPanel::openOrderMenu() {
    showOrderActionMenu(m_menuButton, orderMenuEntries(), [self = QPointer<OrderSummaryPanel>(this)](QString entry) {
        if (self) startDetached(self->runOrderMenuEntry(entry), QStringLiteral("Running an order action"));
    });
}

// Finds the action by the entry's text; a text that matches none of the four does nothing. The
// entry is taken by value because the task can pause at a dialog and must not refer to a string of
// the caller.
QCoro::Task<void> OrderSummaryPanel::runOrderMenuEntry(QString entry) {
    if (entry == kNoteEntry) {
        co_await editNote();
    } else if (entry == kTransferEntry) {
        co_await transferTable();
    } else if (entry == kSurchargeEntry) {
        co_await pickSurcharge();
    } else if (entry == kCancelEntry) {
        // Taken before the wait, since `this` may no longer be valid after it. A missing
        // controller skips the question, but the sheet is still asked to close.
        const QPointer<OrderSummaryPanel> self(this);
        if (const QPointer<SaleOrderController> controller = m_controller) co_await controller->cancelCurrentOrder();
        // The sheet closes after the question, whatever the answer.
        if (self && self->isMobile()) Q_EMIT self->closeRequested();
    }
}

// Each dialog answers the panel; the controller, which outlives the panel's forms, takes the
// answer. The panel itself is not touched after the dialog unless it is still there.

QCoro::Task<void> OrderSummaryPanel::selectCustomer() {
    // Both are copied before the wait, so nothing is read from the panel afterwards. The shared
    // pointer keeps the actions alive while the picker is open, and the guarded one tells whether
    // the controller is still there.
    const QPointer<SaleOrderController> controller = m_controller;
    const std::shared_ptr<TablePosActions> actions = m_actions;
    if (!actions) co_return;
    const std::optional<PosCustomer> customer = co_await actions->pickCustomer(this);
    // No answer leaves the order's customer as it was.
    if (controller && customer) controller->setCustomer(customer);
}

// Not a coroutine itself: it reads the members now, at the call, and hands the flow's own task to
// the caller.
QCoro::Task<void> OrderSummaryPanel::editNote() { return editOrderNoteFlow(this, m_controller, m_actions); }

QCoro::Task<void> OrderSummaryPanel::pickSurcharge() {
    // The sheet's picker opens without the current surcharge chosen.
    return pickOrderSurchargeFlow(this, m_controller, m_actions, !isMobile());
}

QCoro::Task<void> OrderSummaryPanel::transferTable() { return transferOrderFlow(this, m_controller, m_actions, false); }

} // namespace qev
