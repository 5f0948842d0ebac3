/*
 * Builds the phone-sized sale form and keeps it in step with the sale order controller. Input such
 * as a tab tap, typed text or a filter choice is written to the controller by copying its
 * MobileSaleView, changing one field and storing the copy. The controller's signals lead back to
 * refreshFrame, which recomputes the shown pane, title, pay bar, search row and bottom bar from
 * the controller's state. buildReady makes the widgets, and until it has run refreshFrame returns
 * at once. Dialog flows run as detached coroutines, so they hold guarded pointers and check the
 * controller again after waiting.
 */
#include "features/pos/presentation/screens/table_pos_mobile_form.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/icon_line_edit.h"
#include "core/account/account_providers.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/widgets/calculator_pane.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/mobile_filter_sheets.h"
#include "features/pos/presentation/widgets/mobile_order_sheet.h"
#include "features/pos/presentation/widgets/mobile_orders_pane.h"
#include "features/pos/presentation/widgets/mobile_product_list.h"
#include "features/pos/presentation/widgets/mobile_sale_rules.h"
#include "features/pos/presentation/widgets/mobile_tables_pane.h"
#include "features/pos/presentation/widgets/order_action_flows.h"
#include "features/pos/presentation/widgets/order_action_menu.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qev {

namespace {

// Must match the 64 that MobileNavItem::sizeHint returns: the items have a fixed vertical policy
// and the bar's layout has no top or bottom margin.
constexpr int kNavHeight = 64;
constexpr int kNavRadius = 22;
constexpr int kMenuEntryHeight = 48;
// Both colours are fixed instead of coming from the theme, because the bar stays dark in every
// theme; an idle item must stay readable on this background.
const QColor kNavBackground(0x1F, 0x23, 0x28);
const QColor kNavIdle(0x9A, 0xA0, 0xA6);

using mobilepos::PaneKind;

// ---- built apart: the products pane, the order-lines pane and the order sheet ----

void openOrderSheet(QWidget *context, ProviderContainer &container, QPointer<SaleOrderController> controller,
                    std::shared_ptr<TablePosActions> actions) {
    startDetached(showMobileOrderSheet(context, container, std::move(controller), std::move(actions)),
                  QStringLiteral("Showing the order"));
}

// The products pane follows the form's search text and menu filter.
QWidget *buildProductsPane(ProviderContainer &container, QPointer<SaleOrderController> controller,
                           std::shared_ptr<TablePosActions> actions) {
    // Created without a parent; adding it to the pane stack in buildReady gives it an owner. The
    // controller is copied because the lambda below needs it too, while the actions are not used
    // again and can be moved.
    auto *list = new MobileProductList(container, controller, std::move(actions));
    // Captures the guarded pointer by value, so once the controller is gone this does nothing.
    const auto apply = [list, controller] {
        if (!controller) return;
        const MobileSaleView &view = controller->mobileView();
        list->setQuery(view.searchText);
        list->setCategoryFilter(view.categoryFilterId);
    };
    // The list is the connection's context object. The controller outlives the form, so without
    // that context a later signal would call apply with a deleted list.
    if (controller) QObject::connect(controller, &SaleOrderController::mobileViewChanged, list, apply);
    // The signal reports later changes only. A form rebuilt after a width change needs this first
    // call to pick up the search text and category already stored in the controller.
    apply();
    return list;
}

// The order-lines pane shares the form's search text both ways; its note button and its button to
// the order sheet open them.
QWidget *buildOrdersPane(ProviderContainer &container, QPointer<SaleOrderController> controller,
                         std::shared_ptr<TablePosActions> actions) {
    // Also made without a parent and owned by the pane stack once added.
    auto *pane = new MobileOrdersPane(container, controller);
    const auto apply = [pane, controller] {
        if (controller) pane->setQuery(controller->mobileView().searchText);
    };
    if (controller) QObject::connect(controller, &SaleOrderController::mobileViewChanged, pane, apply);
    apply();
    QObject::connect(pane, &MobileOrdersPane::queryEdited, pane, [controller](const QString &text) {
        if (!controller) return;
        // The whole view is copied and stored back with one field changed, which keeps the pane
        // index and the filters as they were.
        MobileSaleView view = controller->mobileView();
        view.searchText = text;
        controller->setMobileView(std::move(view));
    });
    QObject::connect(pane, &MobileOrdersPane::noteRequested, pane, [pane, controller, actions] {
        startDetached(editOrderNoteFlow(pane, controller, actions), QStringLiteral("Editing the order's note"));
    });
    // The container is captured by reference, so it has to outlive the pane; the controller and
    // actions are captured by value.
    QObject::connect(pane, &MobileOrdersPane::summaryRequested, pane,
                     [pane, &container, controller, actions] { openOrderSheet(pane, container, controller, actions); });
    return pane;
}

// ---- the bottom bar's icons ----

void paintGlyph(QPainter &painter, MobileNavItem::Glyph glyph, const QRectF &rect, const QColor &color) {
    // The shapes are drawn in the icon grid's own coordinates, between 3 and 21 on both axes, and
    // do not depend on where rect lies in the item.
    paintOnIconGrid(painter, rect, [&](QPainter &p) {
        QPen pen(color, 1.8);
        // Round caps also shape the dots: drawPoint with this 1.8 wide pen gives a round dot,
        // where a flat cap would give a square one.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (glyph) {
        case MobileNavItem::Glyph::tables:
            // Four squares of 6.5: they cover 4 to 10.5 and 13.5 to 20 on each axis, leaving a gap
            // of 3 between them.
            for (double x : {4.0, 13.5})
                for (double y : {4.0, 13.5}) p.drawRoundedRect(QRectF(x, y, 6.5, 6.5), 1.2, 1.2);
            break;
        case MobileNavItem::Glyph::products:
            for (double y : {6.0, 12.0, 18.0}) {
                p.drawLine(QPointF(9, y), QPointF(20, y));
                p.drawPoint(QPointF(4.5, y));
            }
            break;
        case MobileNavItem::Glyph::calculator:
            p.drawRoundedRect(QRectF(5, 3, 14, 18), 2.5, 2.5);
            p.drawRect(QRectF(8, 6, 8, 3.5));
            for (double y : {13.0, 17.0})
                for (double x : {8.5, 12.0, 15.5}) p.drawPoint(QPointF(x, y));
            break;
        case MobileNavItem::Glyph::orders: {
            QPainterPath paper;
            paper.moveTo(5, 3);
            paper.lineTo(19, 3);
            paper.lineTo(19, 21);
            // Draws the torn lower edge from right to left as four teeth, each 3.5 wide, which
            // together fill the paper's width of 14. The first tooth goes through (17.25, 19.5) to
            // (15.5, 21); the last ends at (5, 21), right below the starting point, so closing the
            // path draws a straight left edge.
            for (int i = 0; i < 4; ++i) {
                paper.lineTo(19 - 1.75 - 3.5 * i, 19.5);
                paper.lineTo(19 - 3.5 - 3.5 * i, 21);
            }
            paper.closeSubpath();
            p.drawPath(paper);
            for (double y : {8.0, 12.0, 16.0}) p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
            break;
        }
        }
    });
}

QWidget *styledBox(const QString &name, QWidget *parent) {
    auto *box = new QWidget(parent);
    // The name is what the #name selectors in applyTheme match, so renaming a box there or here
    // alone loses its background. The attribute below lets the style sheet paint that background.
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    return box;
}

} // namespace

// ---- a bottom bar item ----

MobileNavItem::MobileNavItem(Glyph glyph, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_grow(new QVariantAnimation(this)) {
    // A tab of the bottom bar: selected while its pane shows.
    setAccessibleRole(this, QAccessible::PageTab);
    // The text is kept for paintEvent, which may elide it; the accessible name always carries the
    // full label.
    setText(label);
    setAccessibleName(label);
    // A checkable button flips its own checked state on a click, before clicked is emitted.
    // Tapping the item already selected therefore unchecks it, and setSelected has to put the
    // state back.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab; a tap does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_grow->setDuration(180);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    // The animated value is the indicator's width in pixels, running from 0 to 40; each step only
    // stores it and asks for a repaint.
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_indicator = value.toReal();
        update();
    });
}

void MobileNavItem::setSelected(bool selected) {
    // Comes before the early return on purpose. When the selected item is tapped again, m_selected
    // is still true but the click has cleared the checked state; returning first would leave the
    // two disagreeing.
    setChecked(selected);
    if (m_selected == selected) return;
    m_selected = selected;
    // An item deselected within the 180 ms of its growth still has a running animation, which
    // would overwrite the zero set below and bring the indicator back under an idle item.
    m_grow->stop();
    if (selected) {
        m_grow->setStartValue(0.0);
        m_grow->setEndValue(40.0);
        m_grow->start();
    } else {
        m_indicator = 0;
    }
    update();
}

void MobileNavItem::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_selected ? QColor(Qt::white) : kNavIdle;
    const QRectF box(rect());
    // The base class's painting is not used here, so the focus ring has to be drawn by hand or
    // keyboard users would not see where they are.
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.5, Qt::DashLine));
        p.drawRoundedRect(box.adjusted(4, 4, -4, -4), 12, 12);
    }
    // The vertical layout hangs on this value: the indicator spans 7 to 10, the icon 14 to 38, and
    // the label starts at 40. Moving it shifts all three within the item's height of 64.
    const qreal iconTop = 14;
    if (m_indicator > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(box.center().x() - m_indicator / 2, iconTop - 7, m_indicator, 3), 1.5, 1.5);
    }
    paintGlyph(p, m_glyph, QRectF(box.center().x() - 12, iconTop, 24, 24), color);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(color);
    // Two pixels are left free at either side, and a label wider than the rest is elided instead
    // of running into its neighbour.
    const QRectF label(box.left() + 2, iconTop + 26, box.width() - 4, QFontMetricsF(f).height());
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, label.width()));
}

// ---- the form ----

TablePosMobileForm::TablePosMobileForm(ProviderContainer &container, SaleOrderController *controller,
                                       std::shared_ptr<TablePosActions> actions, QWidget *parent)
    : TablePosForm(container, controller, std::move(actions), parent) {
    setObjectName(QStringLiteral("mobileTablePosScreen"));
    // Connected before start(), so a controller change during the start is not missed; the
    // handlers return while there are no panes. start() is called from this constructor's body,
    // where virtual hooks already resolve to this class's overrides, which they would not do from
    // the base constructor.
    followController();
    start();
}

int TablePosMobileForm::shownPane() const { return m_panes ? m_panes->currentIndex() : -1; }

QString TablePosMobileForm::titleText() const { return m_title ? m_title->text() : QString(); }

// An index outside the stack gives null as well, since QStackedWidget::widget returns null for it.
QWidget *TablePosMobileForm::pane(int index) const { return m_panes ? m_panes->widget(index) : nullptr; }

void TablePosMobileForm::followController() {
    if (!m_controller) return;
    connect(m_controller, &SaleOrderController::stateChanged, this, &TablePosMobileForm::refreshFrame);
    connect(m_controller, &SaleOrderController::mobileViewChanged, this, &TablePosMobileForm::refreshFrame);
    // The tax rate changes the grand total on the pay bar, so it needs a refresh of its own.
    connect(m_controller, &SaleOrderController::sellVatPercentChanged, this, &TablePosMobileForm::refreshFrame);
    connect(m_controller, &SaleOrderController::paneRequested, this, [this](SaleOrderController::Pane pane) {
        // A cancelled order, or a line refused for want of a table, leads to the first pane; a
        // chosen table to its products.
        if (!m_panes) return;
        // The tables pane is at 0. The products pane has to be looked up, because it is at 1 with
        // table management and at 0 without.
        selectPane(
            pane == SaleOrderController::Pane::tables ? 0 : mobilepos::paneIndexOf(withTables(), PaneKind::products));
    });
}

void TablePosMobileForm::showAreas(const QList<PosArea> &areas) {
    // Kept here as well as in the pane, because openFilterSheet offers these areas as choices.
    // Without table management there is no tables pane to pass them to.
    m_areas = areas;
    if (m_tablesPane) m_tablesPane->setAreas(m_areas);
}

void TablePosMobileForm::buildReady(bool withTables) {
    // These are not simply overwritten by a new build: the items are appended to the list, and the
    // tables pane is set only with table management. Left alone, they would still point at an
    // earlier build's widgets.
    m_navItems.clear();
    m_tablesPane = nullptr;
    m_areas.clear();

    QWidget *ready = styledBox(QStringLiteral("tablePosMobileReady"), readyHost());
    auto *column = new QVBoxLayout(ready);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title centred between the menu button and a spacer as wide.
    QWidget *header = styledBox(QStringLiteral("mobileHeader"), ready);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 4, 8, 4);
    headerRow->setSpacing(4);
    auto *balance = new QWidget(header);
    balance->setFixedSize(40, 40);
    m_title = new ElidedLabel(header);
    m_title->setObjectName(QStringLiteral("mobileOrderTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_menuButton = new QToolButton(header);
    m_menuButton->setObjectName(QStringLiteral("orderActionMenuButton"));
    m_menuButton->setAccessibleName(QStringLiteral("Thao tác đơn"));
    m_menuButton->setToolTip(QStringLiteral("Thao tác đơn"));
    m_menuButton->setFixedSize(40, 40);
    m_menuButton->setIconSize(QSize(22, 22));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        showOrderActionMenu(
            m_menuButton, orderMenuEntries(),
            [self = QPointer<TablePosMobileForm>(this)](QString entry) {
                if (self) startDetached(self->runOrderMenuEntry(entry), QStringLiteral("Running an order action"));
            },
            kMenuEntryHeight);
    });
    headerRow->addWidget(balance);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_menuButton);
    column->addWidget(header);

    // Pay bar and search row, shown on the tables and products panes.
    m_searchRow = new QWidget(ready);
    m_searchRow->setObjectName(QStringLiteral("mobileSearchRow"));
    auto *bars = new QVBoxLayout(m_searchRow);
    bars->setContentsMargins(12, 8, 12, 8);
    bars->setSpacing(8);
    m_payBar = new QPushButton(m_searchRow);
    m_payBar->setObjectName(QStringLiteral("mobilePayBar"));
    m_payBar->setFixedHeight(40);
    m_payBar->setCursor(Qt::PointingHandCursor);
    connect(m_payBar, &QPushButton::clicked, this,
            [this] { openOrderSheet(this, m_container, m_controller, m_actions); });
    bars->addWidget(m_payBar);
    auto *searchLine = new QHBoxLayout;
    searchLine->setSpacing(8);
    auto *search = new IconLineEdit(m_searchRow);
    search->setObjectName(QStringLiteral("mobileSearchField"));
    search->setPlaceholderText(QStringLiteral("Tìm kiếm"));
    search->setAccessibleName(QStringLiteral("Tìm kiếm"));
    search->setClearButtonEnabled(true);
    nameClearButton(search);
    search->setFixedHeight(34);
    m_search = search;
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // refreshFrame also sets this field's text, which emits textChanged. The comparison ends
        // that round trip, as the stored text is then already equal.
        if (!m_controller || m_controller->mobileView().searchText == text) return;
        MobileSaleView view = m_controller->mobileView();
        view.searchText = text;
        m_controller->setMobileView(std::move(view));
    });
    m_filterButton = new QToolButton(m_searchRow);
    m_filterButton->setObjectName(QStringLiteral("mobileFilterButton"));
    m_filterButton->setAccessibleName(QStringLiteral("Lọc"));
    m_filterButton->setToolTip(QStringLiteral("Lọc"));
    m_filterButton->setFixedSize(34, 34);
    m_filterButton->setIconSize(QSize(18, 18));
    m_filterButton->setCursor(Qt::PointingHandCursor);
    connect(m_filterButton, &QToolButton::clicked, this,
            [this] { startDetached(openFilterSheet(), QStringLiteral("Choosing a filter")); });
    searchLine->addWidget(m_search, 1);
    searchLine->addWidget(m_filterButton);
    bars->addLayout(searchLine);
    column->addWidget(m_searchRow);

    // The panes, every one kept built.
    m_panes = new QStackedWidget(ready);
    m_panes->setObjectName(QStringLiteral("mobilePanes"));
    if (withTables) {
        m_tablesPane = new MobileTablesPane(m_container, m_controller, m_panes);
        m_panes->addWidget(m_tablesPane);
    }
    m_panes->addWidget(buildProductsPane(m_container, m_controller, m_actions));
    m_calculator = new CalculatorPane(m_panes);
    // Holds its own copy of the controller handle and not the form, since adding the line needs
    // nothing from the form.
    m_calculator->setOnProductAdded([controller = m_controller](PosOrderItem line) {
        if (controller) startDetached(controller->handleProductAdded(std::move(line)), QStringLiteral("Adding a line"));
    });
    // withTables is the value of this build. Without table management index 0 is the products
    // pane, so a request for a table is ignored instead of leading there.
    m_calculator->setOnRequestTable([this, withTables] {
        if (withTables) selectPane(0);
    });
    m_panes->addWidget(m_calculator);
    m_panes->addWidget(buildOrdersPane(m_container, m_controller, m_actions));
    column->addWidget(m_panes, 1);

    // The bottom bar.
    m_navBar = styledBox(QStringLiteral("mobileBottomNav"), ready);
    m_navBar->setFixedHeight(kNavHeight);
    auto *navRow = new QHBoxLayout(m_navBar);
    navRow->setContentsMargins(8, 0, 8, 0);
    navRow->setSpacing(0);
    const QStringList labels = mobilepos::paneLabels(withTables);
    for (int i = 0; i < labels.size(); ++i) {
        // The cast works by number, so Glyph and PaneKind must list their values in the same
        // order; a value inserted in one of them alone would give tabs the wrong icons.
        const auto glyph = MobileNavItem::Glyph(int(mobilepos::paneKindAt(withTables, i)));
        auto *item = new MobileNavItem(glyph, labels.at(i), m_navBar);
        item->setObjectName(QStringLiteral("mobileNavItem_%1").arg(i));
        connect(item, &MobileNavItem::clicked, this, [this, i] { selectPane(i); });
        navRow->addWidget(item, 1);
        m_navItems.append(item);
    }
    column->addWidget(m_navBar);

    setReady(ready);
    // The new buttons and the search field get their icons only in applyTheme, so it has to run
    // after they are built. The texts and the selected tab are filled in by refreshFrame.
    applyTheme();
}

void TablePosMobileForm::selectPane(int index) {
    if (!m_controller) return;
    MobileSaleView view = m_controller->mobileView();
    view.paneIndex = index;
    m_controller->setMobileView(std::move(view));
    refreshFrame(); // the same index again still shows the pane, also after a clamp
}

void TablePosMobileForm::refreshFrame() {
    if (!m_controller || !m_panes) return;
    const bool tables = withTables();
    const SaleOrderState &state = m_controller->state();
    const MobileSaleView &view = m_controller->mobileView();
    const int shown = mobilepos::shownPane(tables, view.paneIndex);
    // For example, a stored index of 3 is the order lines with four panes, but three panes end at
    // index 2. The flag keeps a single correction pending however often this method runs before
    // the timer fires.
    if (shown != view.paneIndex && !m_clampQueued) {
        // An index left by the four-pane layout: the clamped pane shows now and is stored after
        // this frame.
        m_clampQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_clampQueued = false;
            if (!m_controller || !m_panes) return;
            // Reads the view afresh and clamps again, because the index or the layout may have
            // changed since the timer was set. Storing the earlier copy would undo such a change.
            MobileSaleView stored = m_controller->mobileView();
            stored.paneIndex = mobilepos::shownPane(withTables(), stored.paneIndex);
            m_controller->setMobileView(std::move(stored));
        });
    }
    m_panes->setCurrentIndex(shown);
    for (int i = 0; i < m_navItems.size(); ++i) m_navItems.at(i)->setSelected(i == shown);

    const QList<PosOrderItem> &items = state.orderItems();
    const bool hasTable = state.selectedTable().has_value();
    m_title->setText(mobilepos::headerTitle(tables, state.selectedTable(), state.selectedAreaName(), items.size()));
    m_menuButton->setEnabled(
        mobilepos::orderMenuEnabled(tables, hasTable, !items.isEmpty(), state.currentOrderId().has_value()));
    // The amount the payment will ask: tax and surcharge included.
    const QString pay = mobilepos::payBarText(m_controller->currentTotals().grandTotal);
    m_payBar->setText(pay);
    m_payBar->setAccessibleName(pay);
    // The pay bar sits inside this row, so both disappear together.
    m_searchRow->setVisible(mobilepos::showsPayBarAndSearch(tables, shown));
    // Setting an equal text would still move the cursor to the end and clear the selection and
    // undo history, disturbing someone who is typing.
    if (m_search->text() != view.searchText) m_search->setText(view.searchText);
    const bool highlighted = mobilepos::filterHighlighted(tables, shown, view.areaFilterId.has_value(),
                                                          view.categoryFilterId.has_value());
    // applyTheme restyles the whole form, so it runs only when the highlight changes or the icon
    // is missing. The property must be set first, because applyTheme reads it to choose the
    // button's colours.
    if (m_filterButton->property("highlighted").toBool() != highlighted || m_filterButton->icon().isNull()) {
        m_filterButton->setProperty("highlighted", highlighted);
        applyTheme();
    }
    // With table management, lines can be added from the calculator only once a table is chosen;
    // without it, at any time.
    m_calculator->setCanAddProducts(!tables || hasTable);
}

QStringList TablePosMobileForm::orderMenuEntries() const { return mobilepos::orderMenuEntries(withTables()); }

// Each dialog answers the form; the controller, which outlives the form, takes the answer. The
// form is not touched after a dialog.
QCoro::Task<void> TablePosMobileForm::runOrderMenuEntry(QString entry) {
    // These copies live in the coroutine's frame, so they stay usable after a co_await even if the
    // form and its members are gone.
    const QPointer<SaleOrderController> controller = m_controller;
    const std::shared_ptr<TablePosActions> actions = m_actions;
    if (!controller) co_return;
    // The entry's visible text is also its key, so a label changed in mobilepos::orderMenuEntries
    // must be changed here too; a text that matches none of the branches does nothing.
    if (entry == QStringLiteral("Hủy đơn")) {
        co_await controller->cancelCurrentOrder();
        co_return;
    }
    if (entry == QStringLiteral("Ghi chú đơn")) {
        co_await editOrderNoteFlow(this, controller, actions);
    } else if (entry == QStringLiteral("Chuyển bàn")) {
        co_await transferOrderFlow(this, controller, actions, true);
    } else if (entry == QStringLiteral("Phụ thu")) {
        // The picker opens without a choice, whatever the order carries now.
        co_await pickOrderSurchargeFlow(this, controller, actions, false);
    }
}

QCoro::Task<void> TablePosMobileForm::openFilterSheet() {
    const QPointer<SaleOrderController> controller = m_controller;
    if (!controller || !m_panes) co_return;
    const PaneKind kind = mobilepos::paneKindAt(withTables(), shownPane());
    // A copy, not a reference, as it is read before the sheet opens and the controller's view may
    // change while the sheet is up. The calculator and order-lines panes match neither branch, so
    // no sheet opens for them.
    const MobileSaleView view = controller->mobileView();
    if (withTables() && kind == PaneKind::tables) {
        const FilterChoice choice = co_await showMobileAreaFilterSheet(this, m_areas, view.areaFilterId);
        // An empty choice leaves the filter as it was. The guarded pointer is tested again because
        // the controller may have gone while the sheet was open.
        if (!controller || !choice) co_return;
        MobileSaleView next = controller->mobileView();
        next.areaFilterId = *choice;
        controller->setMobileView(std::move(next));
    } else if (kind == PaneKind::products) {
        const FilterChoice choice = co_await showMobileCategoryFilterSheet(this, m_container, view.categoryFilterId);
        if (!controller || !choice) co_return;
        // Starts from the controller's present view and not from the copy taken before the sheet,
        // so a search text or pane changed meanwhile is kept.
        MobileSaleView next = controller->mobileView();
        next.categoryFilterId = *choice;
        controller->setMobileView(std::move(next));
    }
}

void TablePosMobileForm::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The chained arg calls depend on their order, since each fills the lowest placeholders left:
    // the first call takes %1 to %6, the radius fills both places of %7, and the last call takes
    // %8 to %10.
    setStyleSheet(
        QStringLiteral("QWidget#tablePosMobileReady { background: %1; }"
                       "QWidget#mobileHeader { background: %8; border-bottom: 1px solid %2; }"
                       "QPushButton#mobilePayBar { background: %3; color: %10; border: none; border-radius: 10px;"
                       " font-size: 15px; font-weight: 700; }"
                       "QPushButton#mobilePayBar:pressed { background: %4; }"
                       "QLineEdit#mobileSearchField { background: %8; color: %9; border: 1px solid %5;"
                       " border-radius: 16px; padding: 0 10px; }"
                       "QWidget#mobileBottomNav { background: %6; border-top-left-radius: %7px;"
                       " border-top-right-radius: %7px; }")
            .arg(cssColor(c.scaffoldBackground), cssColor(c.divider), cssColor(c.primary),
                 cssColor(c.primary.darker(115)), cssColor(c.border), cssColor(kNavBackground))
            .arg(kNavRadius)
            .arg(cssColor(c.surface), cssColor(c.textPrimary), cssColor(c.onPrimary)));
    // The guards matter because the theme can be applied before buildReady has made these widgets.
    if (m_menuButton) m_menuButton->setIcon(posIcon(PosIcon::more, c.textPrimary, 22));
    if (m_search)
        static_cast<IconLineEdit *>(m_search)->setLeadingIcon(posIcon(PosIcon::search, c.textSecondary, 18), 18);
    if (m_filterButton) {
        const bool on = m_filterButton->property("highlighted").toBool();
        m_filterButton->setIcon(drawnIcon(DrawnIcon::tune, on ? c.onPrimaryContainer : c.textPrimary, 18));
        // The button has its own style sheet because its colours follow the highlight as well as
        // the theme.
        m_filterButton->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(cssColor(on ? c.primaryContainer : c.surface), cssColor(on ? c.primary : c.border)));
    }
}

} // namespace qev
