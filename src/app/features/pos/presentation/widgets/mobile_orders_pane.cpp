/*
 * Draws the current order as a searchable list of line rows with a total, and passes what the user
 * does to the controller or the enclosing form. Each change of the order, the search text or the
 * table setting runs the same refresh, which reads the controller's state afresh and refills a
 * growing pool of rows. A row knows its line only by the index in the full order and reports taps
 * with it; the pane turns them into controller operations, whose effect comes back as a state
 * change. The pool, the query and the controller pointer are the state the pane's methods share.
 */
#include "features/pos/presentation/widgets/mobile_orders_pane.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/icon_line_edit.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/widgets/clamped_label.h"
#include "features/pos/presentation/widgets/mobile_list_rules.h"
#include "features/pos/presentation/widgets/mobile_sale_rules.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The bin and both stepper buttons share this 34-pixel form. The icon is left out, since its
// colour depends on the theme: MobileOrderLineRow::applyTheme sets it.
QToolButton *stepButton(const QString &name, const QString &accessibleName, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(34, 34);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

// ---- a line ----

MobileOrderLineRow::MobileOrderLineRow(QWidget *parent) : Refreshable<QFrame>(parent) {
    setCursor(Qt::PointingHandCursor);
    // Lets the row be reached with the keyboard, which keyPressEvent needs to open the line.
    setFocusPolicy(Qt::StrongFocus);
    // Pressed to edit its line.
    setAccessibleRole(this, QAccessible::Button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->setSpacing(4);

    auto *top = new QHBoxLayout();
    m_name = new ElidedLabel(this);
    m_name->setObjectName(QStringLiteral("mobileOrderLineName"));
    m_name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("mobileOrderLineTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    top->addWidget(m_name, 1);
    top->addWidget(m_total);
    layout->addLayout(top);

    auto *second = new QHBoxLayout();
    m_unitQuantity = new QLabel(this);
    m_unitQuantity->setObjectName(QStringLiteral("mobileOrderLineUnitQuantity"));
    m_remove = stepButton(QStringLiteral("mobileOrderLineRemove"), QStringLiteral("Xóa món"), this);
    m_remove->setToolTip(QStringLiteral("Xóa món"));
    second->addWidget(m_unitQuantity, 1);
    second->addWidget(m_remove);
    layout->addLayout(second);

    m_toppings = new ClampedLabel(2, this);
    m_toppings->setObjectName(QStringLiteral("mobileOrderLineToppings"));
    m_note = new ClampedLabel(2, this);
    m_note->setObjectName(QStringLiteral("mobileOrderLineNote"));
    m_note->setStyleSheet(QStringLiteral("font-style: italic;"));
    layout->addWidget(m_toppings);
    layout->addWidget(m_note);

    m_stepper = new QFrame(this);
    m_stepper->setObjectName(QStringLiteral("mobileOrderLineStepper"));
    m_stepper->setFixedHeight(34);
    auto *stepper = new QHBoxLayout(m_stepper);
    stepper->setContentsMargins(0, 0, 0, 0);
    stepper->setSpacing(2);
    m_minus = stepButton(QStringLiteral("mobileOrderLineMinus"), QStringLiteral("Giảm số lượng"), m_stepper);
    m_quantity = new QLabel(m_stepper);
    m_quantity->setObjectName(QStringLiteral("mobileOrderLineQuantity"));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setMinimumWidth(28);
    m_quantity->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_plus = stepButton(QStringLiteral("mobileOrderLinePlus"), QStringLiteral("Tăng số lượng"), m_stepper);
    stepper->addWidget(m_minus);
    stepper->addWidget(m_quantity);
    stepper->addWidget(m_plus);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(m_stepper);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    // The slots read m_index when the click comes, not when they are connected. A row refilled for
    // another line therefore reports the line it shows now, without being connected again.
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_index); });
    connect(m_minus, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(m_index, -1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(m_index, 1); });
}

// Refills every part of the row, since the same widget may have shown another line before: an
// empty topping text or a missing note hides its label instead of leaving the old one.
void MobileOrderLineRow::setLine(int index, const PosOrderItem &line) {
    m_index = index;
    // The index in the name keeps rows apart: the row for full-list index 4 is
    // "mobileOrderLine_4", even if a search makes it the first one shown.
    setObjectName(QStringLiteral("mobileOrderLine_%1").arg(index));
    setAccessibleName(line.productName);
    m_name->setText(line.productName);
    m_total->setText(NumberFormatter::formatNumber(line.lineTotal()));
    m_unitQuantity->setText(mobilepos::unitQuantityLabel(line));
    const QString toppings = mobilepos::orderLineToppingsText(line);
    m_toppings->setFullText(toppings);
    m_toppings->setVisible(!toppings.isEmpty());
    const std::optional<QString> note = line.trimmedNote();
    m_note->setFullText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    m_quantity->setText(QString::number(line.quantity));
    // The quantity never goes below 1 here; the bin removes the line.
    m_minus->setEnabled(line.quantity >= 2);
    // Has to come after the name and the minus button are set: the style sheet selects the row by
    // its object name, and the minus icon takes its colour from the button's enabled state.
    // Without it, a reused row would keep a selector for its former name.
    applyTheme();
}

// Relies on objectName() being set by setLine; the background and the focus border are bound to
// that name, so they do not spread to the row's child frames. The stepper, itself a QFrame, has
// its own rule.
void MobileOrderLineRow::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: none; }"
                                 "QFrame#%1:focus { border: 2px solid %3; }"
                                 "QFrame#mobileOrderLineStepper { background: %4; border-radius: 17px; }")
                      .arg(objectName(), cssColor(c.surface), cssColor(c.primary), cssColor(c.scaffoldBackground)));
    m_unitQuantity->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
    m_toppings->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
    m_remove->setIcon(posIcon(PosIcon::trash, c.error, 18));
    // Drawn in the disabled colour at quantity 1, where setLine has switched the button off.
    m_minus->setIcon(posIcon(PosIcon::remove, m_minus->isEnabled() ? c.textPrimary : c.textDisabled, 18));
    m_plus->setIcon(posIcon(PosIcon::add, c.textPrimary, 18));
}

void MobileOrderLineRow::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left release inside the row counts as a tap; pressing, sliding off the row and
    // letting go edits nothing. Other releases go to the base class.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT editRequested(m_index);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void MobileOrderLineRow::keyPressEvent(QKeyEvent *event) {
    // The keys that press a button also open the line, in step with the button role given to
    // accessibility tools. Other keys go on to the base class, so that moving the focus still
    // works.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT editRequested(m_index);
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- the pane ----

MobileOrdersPane::MobileOrdersPane(ProviderContainer &container, QPointer<SaleOrderController> controller,
                                   QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_controller(std::move(controller)) {
    // Builds two pages, the empty message and the content, of which refresh() picks one. All
    // widgets must exist before the refresh() near the end, since it writes to the note button,
    // the no-match label and the total.
    setObjectName(QStringLiteral("mobileOrdersPane"));
    m_stack = new QStackedLayout(this);

    m_empty = new QLabel(QStringLiteral("Chưa có món trong đơn."), this);
    m_empty->setObjectName(QStringLiteral("mobileOrdersEmpty"));
    static_cast<QLabel *>(m_empty)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel *>(m_empty)->setWordWrap(true);
    m_stack->addWidget(m_empty);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("mobileOrdersContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("mobileOrdersScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Món trong đơn"));
    // Lets the host take the width of the viewport, so rows fit the pane; with the horizontal bar
    // off there would be no way to reach a part that stuck out.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard goes from row to row; the area itself takes no focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *host = new QWidget(m_scroll);
    host->setObjectName(QStringLiteral("mobileOrdersHost"));
    auto *hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);

    auto *header = new QWidget(host);
    header->setObjectName(QStringLiteral("mobileOrdersSearchHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 10, 12, 10);
    headerLayout->setSpacing(8);
    m_search = new IconLineEdit(header);
    m_search->setObjectName(QStringLiteral("mobileOrdersSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Tìm món trong đơn"));
    m_search->setAccessibleName(QStringLiteral("Tìm món trong đơn"));
    m_search->setClearButtonEnabled(true);
    nameClearButton(m_search);
    m_search->setFixedHeight(40);
    m_noteButton = new QToolButton(header);
    m_noteButton->setObjectName(QStringLiteral("mobileOrdersNoteButton"));
    m_noteButton->setFixedSize(34, 34);
    m_noteButton->setIconSize(QSize(20, 20));
    m_noteButton->setToolTip(QStringLiteral("Ghi chú đơn"));
    m_noteButton->setAccessibleName(QStringLiteral("Ghi chú đơn"));
    m_noteButton->setCursor(Qt::PointingHandCursor);
    headerLayout->addWidget(m_search, 1);
    headerLayout->addWidget(m_noteButton);
    hostLayout->addWidget(header);

    // A layout of its own, nested in the host's, so that rows added later by refresh() land
    // between the search header and the no-match label. The stretch after them keeps a short list
    // at the top.
    m_rowsLayout = new QVBoxLayout();
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(1); // the rows' one-pixel rules: the field shows between them
    hostLayout->addLayout(m_rowsLayout);
    m_noMatch = new QLabel(QStringLiteral("Không tìm thấy món phù hợp."), host);
    m_noMatch->setObjectName(QStringLiteral("mobileOrdersNoMatch"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(16, 24, 16, 24);
    hostLayout->addWidget(m_noMatch);
    hostLayout->addStretch(1);
    m_scroll->setWidget(host);
    column->addWidget(m_scroll, 1);

    auto *rule = new QFrame(m_content);
    rule->setObjectName(QStringLiteral("mobileOrdersRule"));
    rule->setFixedHeight(1);
    column->addWidget(rule);
    // The total and the button stand outside the scroll area, so they stay in view however long
    // the order is.
    auto *totalRow = new QWidget(m_content);
    totalRow->setObjectName(QStringLiteral("mobileOrdersTotalRow"));
    auto *totalLayout = new QHBoxLayout(totalRow);
    totalLayout->setContentsMargins(16, 10, 16, 6);
    auto *totalLabel = new QLabel(QStringLiteral("Tạm tính"), totalRow);
    totalLabel->setObjectName(QStringLiteral("mobileOrdersTotalLabel"));
    m_total = new QLabel(totalRow);
    m_total->setObjectName(QStringLiteral("mobileOrdersTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalLayout->addWidget(totalLabel, 1);
    totalLayout->addWidget(m_total);
    column->addWidget(totalRow);
    auto *buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(12, 4, 12, 12);
    m_openSummary = new QPushButton(QStringLiteral("Mở thanh toán / chi tiết đơn"), m_content);
    m_openSummary->setObjectName(QStringLiteral("mobileOrdersOpenSummary"));
    m_openSummary->setFixedHeight(50);
    m_openSummary->setCursor(Qt::PointingHandCursor);
    buttonRow->addWidget(m_openSummary);
    column->addLayout(buttonRow);
    m_stack->addWidget(m_content);

    // textEdited fires for the user's input but not for setText(), which is why setQuery() can
    // fill the field without sending queryEdited back to the form. The query is stored before
    // refresh(), which filters by it.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_query = text;
        refresh();
        Q_EMIT queryEdited(text);
    });
    connect(m_noteButton, &QToolButton::clicked, this, &MobileOrdersPane::noteRequested);
    connect(m_openSummary, &QPushButton::clicked, this, &MobileOrdersPane::summaryRequested);
    // `this` as the receiver ends the connection with the pane. With a null controller there is
    // nothing to follow, and refresh() then shows the empty page.
    if (m_controller) connect(m_controller, &SaleOrderController::stateChanged, this, &MobileOrdersPane::refresh);
    // Switching table management changes whether a note may be written, even when the order itself
    // stays the same.
    m_container.listen(tableManagementEnabledProvider, this, [this] { refresh(); });
    // Fills the pane from the order as it already stands; the connections above only tell of later
    // changes.
    refresh();
    applyTheme();
}

// The field and m_query are checked apart. When the form hands back text typed here, both already
// agree, so the cursor stays where it is and the lines are not refilled a second time.
void MobileOrdersPane::setQuery(const QString &query) {
    if (m_search->text() != query) m_search->setText(query);
    if (m_query == query) return;
    m_query = query;
    refresh();
}

QString MobileOrdersPane::query() const { return m_query; }

// isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false for
// each row while the pane or its window is not on screen.
QList<MobileOrderLineRow *> MobileOrdersPane::shownRows() const {
    QList<MobileOrderLineRow *> shown;
    for (MobileOrderLineRow *row : m_rows)
        if (!row->isHidden()) shown.append(row);
    return shown;
}

// The no-match label counts only on the content page; on the empty page it may still be as the
// last filled refresh left it, so the page is tested first.
QString MobileOrdersPane::shownState() const {
    if (m_stack->currentWidget() == m_empty) return QStringLiteral("empty");
    return m_noMatch->isHidden() ? QStringLiteral("lines") : QStringLiteral("no match");
}

// With table management off a note can always be written. With it on, a table must be selected, so
// a missing controller also means no.
bool MobileOrdersPane::canEditNote() const {
    if (!readTableManagementEnabled(m_container)) return true;
    return m_controller && m_controller->state().selectedTable().has_value();
}

void MobileOrdersPane::refresh() {
    // A missing controller counts as an order without lines.
    const QList<PosOrderItem> lines = m_controller ? m_controller->state().orderItems() : QList<PosOrderItem>();
    if (lines.isEmpty()) {
        // The rows, the total and the note button keep their last values behind the empty page.
        // That does no harm to the next order, as the rest of this method sets them all again
        // before its content is read.
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_content);
    m_noteButton->setEnabled(canEditNote());
    const QList<int> matching = mobilepos::matchingOrderLines(lines, m_query);
    // The rows are kept and filled again; only more matching lines make new ones.
    while (m_rows.size() < matching.size()) {
        auto *row = new MobileOrderLineRow(m_scroll->widget());
        // Connected once, when the row is made. The index arrives with the signal, and the
        // controller is tested at each tap because it may be gone before the pane is.
        connect(row, &MobileOrderLineRow::editRequested, this, [this](int index) {
            if (m_controller)
                startDetached(m_controller->editOrderItemAt(index), QStringLiteral("Editing an order line"));
        });
        connect(row, &MobileOrderLineRow::removeRequested, this, [this](int index) {
            if (m_controller)
                startDetached(m_controller->removeOrderItemAt(index, true), QStringLiteral("Removing an order line"));
        });
        // `step` is -1 or 1, from the minus or the plus button; the controller works out the new
        // quantity.
        connect(row, &MobileOrderLineRow::stepRequested, this, [this](int index, int step) {
            if (m_controller)
                startDetached(m_controller->changeOrderItemQuantity(index, step),
                              QStringLiteral("Changing a line's quantity"));
        });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    // Rows left over are hidden, not deleted. A refresh set off by a tap on a row thus leaves that
    // row alive while its signal is still being delivered, and a widened search can use the rows
    // again.
    for (int i = 0; i < m_rows.size(); ++i) {
        MobileOrderLineRow *row = m_rows.at(i);
        if (i < matching.size()) {
            row->setLine(matching.at(i), lines.at(matching.at(i)));
            row->setVisible(true);
        } else {
            row->setVisible(false);
        }
    }
    m_noMatch->setVisible(matching.isEmpty());
    // Summed over all lines, not just the matching ones: searching must not change what the order
    // comes to.
    m_total->setText(NumberFormatter::formatNumber(mobilepos::orderLinesTotal(lines)));
}

void MobileOrdersPane::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The host is coloured as well as the scroll area because its background is what shows through
    // the one-pixel gaps between rows. Changing it to the rows' surface colour would make the
    // dividing rules vanish.
    setStyleSheet(QStringLiteral("QWidget#mobileOrdersContent, QScrollArea#mobileOrdersScroll,"
                                 " QWidget#mobileOrdersHost { background: %1; }"
                                 "QFrame#mobileOrdersRule { background: %2; }"
                                 "QLabel#mobileOrdersTotal { color: %3; font-size: 22px; font-weight: 700; }"
                                 "QLabel#mobileOrdersTotalLabel { font-size: 15px; font-weight: 600; }"
                                 "QPushButton#mobileOrdersOpenSummary { background: %3; color: %4; border: none;"
                                 " border-radius: 12px; font-size: 15px; font-weight: 700; }"
                                 "QToolButton#mobileOrdersNoteButton { border: 1px solid %5; border-radius: 8px;"
                                 " background: %6; }"
                                 "QToolButton#mobileOrdersNoteButton:disabled { border-color: %2; }")
                      .arg(cssColor(c.scaffoldBackground), cssColor(c.divider), cssColor(c.primary),
                           cssColor(c.onPrimary), cssColor(c.borderVariant), cssColor(c.surface)));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
    m_noMatch->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
    m_noteButton->setIcon(posIcon(PosIcon::note, c.textPrimary, 20));
    m_search->setLeadingIcon(posIcon(PosIcon::search, c.textSecondary, 20), 20);
}

} // namespace qev
