/*
 * Builds the phone-wide order sheet and shows it as a modal bottom sheet. The widget is a thin
 * frame: it hosts the order panel, paints the rounded surface and turns the panel's close request
 * into closing the modal. The show coroutine creates the widget, sets the sheet's limits and waits
 * until it has closed. Two parts settle the height together: the widget asks for more than it can
 * get, and the sheet's height factor cuts that down.
 */
#include "features/pos/presentation/widgets/mobile_order_sheet.h"

#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/widgets/order_summary_panel.h"

#include <QVBoxLayout>

namespace qev {

namespace {

constexpr double kSheetHeightFactor = 0.94;
// Taller than any window: the sheet's own limit decides the height.
constexpr int kUnboundedHeight = 100000;

} // namespace

MobileOrderSheet::MobileOrderSheet(ProviderContainer &container, QPointer<SaleOrderController> controller,
                                   std::shared_ptr<TablePosActions> actions, QWidget *parent)
    : Refreshable<QFrame>(parent) {
    setObjectName(QStringLiteral("mobileOrderSheet"));
    setAccessibleName(QStringLiteral("Đơn hàng"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_panel = new OrderSummaryPanel(container, controller.data(), std::move(actions), this,
                                    OrderSummaryPanel::Form::mobileSheet);
    layout->addWidget(m_panel);
    connect(m_panel, &OrderSummaryPanel::closeRequested, this, [this] { closeModal(this); });
    applyTheme();
}

// In a window 800 pixels high the factor allows 0.94 × 800 = 752, which a hint of 100000 exceeds
// whatever the panel holds. The width stays the frame's own.
QSize MobileOrderSheet::sizeHint() const { return QSize(QFrame::sizeHint().width(), kUnboundedHeight); }

void MobileOrderSheet::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    setStyleSheet(QStringLiteral("QFrame#mobileOrderSheet { background: %1; border-top-left-radius: 28px;"
                                 " border-top-right-radius: 28px; }")
                      .arg(cssColor(c.surface)));
}

QCoro::Task<void> showMobileOrderSheet(QWidget *context, ProviderContainer &container,
                                       QPointer<SaleOrderController> controller,
                                       std::shared_ptr<TablePosActions> actions) {
    // Without a widget to open over, nothing is created and the coroutine ends at once.
    if (!context) co_return;
    auto *sheet = new MobileOrderSheet(container, std::move(controller), std::move(actions));
    BottomSheetOptions options;
    options.maxHeightFactor = kSheetHeightFactor;
    options.maxWidth = QWIDGETSIZE_MAX;
    options.showDragHandle = false; // the panel draws its own
    options.barrierOpacity = 0.3;
    options.bare = true;
    co_await showBottomSheet(context, sheet, options);
}

} // namespace qev
