/*
 * Joins one SaleOrderController to the window: its messages and those of its payment become snack
 * bars, and its questions open dialogs whose answers are awaited and handed back. The wiring is
 * done once, in the constructor, and belongs to the screen, so a form that is swapped at a width
 * class has none of it to redo. The forms get the same controller and the same actions object.
 */
#include "features/pos/presentation/screens/adaptive_table_pos_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/screens/table_pos_large_form.h"
#include "features/pos/presentation/screens/table_pos_mobile_form.h"
#include "features/pos/presentation/widgets/product_configurator.h"

#include <QPointer>

namespace qev {

namespace {

// An outcome looks like a plain message; what sets it apart is the holds option, which showMessage
// turns on for outcomes alone.
SnackBarKind snackKind(SaleOrderController::MessageKind kind) {
    switch (kind) {
    case SaleOrderController::MessageKind::failure: return SnackBarKind::failure;
    case SaleOrderController::MessageKind::warning: return SnackBarKind::warning;
    case SaleOrderController::MessageKind::plain:
    case SaleOrderController::MessageKind::outcome: break;
    }
    return SnackBarKind::plain;
}

} // namespace

AdaptiveTablePosScreen::AdaptiveTablePosScreen(ProviderContainer &container, QWidget *parent)
    : AdaptiveScreen(parent), m_container(container), m_actions(container.read(tablePosActionsProvider)),
      m_controller(new SaleOrderController(container, nullptr, this)) {
    setObjectName(QStringLiteral("AdaptiveTablePosScreen"));
    wireController();
}

AdaptiveTablePosScreen::~AdaptiveTablePosScreen() = default;

void AdaptiveTablePosScreen::wireController() {
    const auto showMessage = [this](const QString &text, SaleOrderController::MessageKind kind) {
        SnackBarOptions options;
        options.text = text;
        options.kind = snackKind(kind);
        options.holds = kind == SaleOrderController::MessageKind::outcome;
        // The message on display is taken down first, so a newer report takes its place even when
        // the older one was a held outcome.
        hideCurrentSnackBar(this);
        showSnackBar(this, std::move(options));
    };
    connect(m_controller, &SaleOrderController::messageReported, this, showMessage);
    connect(&PaymentController::forSale(m_container, *m_controller), &PaymentController::messageReported, this,
            showMessage);
    // Both callbacks read their captures before their first co_await. Captures live in the lambda
    // object, not in the coroutine's frame, so keep any use of self or actions ahead of the wait.
    // Once the screen is gone a confirmation answers false and an edit answers nullopt.
    const QPointer<AdaptiveTablePosScreen> self(this);
    m_controller->setConfirmer([self](SaleConfirmation question) -> QCoro::Task<bool> {
        if (!self) co_return false;
        ConfirmDialogOptions options;
        options.title = question.title;
        options.message = question.text;
        options.cancelText = question.cancelLabel;
        options.confirmText = question.confirmLabel;
        options.destructive = question.destructive;
        QCoro::Task<bool> asked = showConfirmDialog(self, options);
        co_return co_await std::move(asked);
    });
    m_controller->setOrderItemEditor([self, actions = m_actions](PosOrderItem line, std::optional<PosProduct> product)
                                         -> QCoro::Task<std::optional<OrderItemEditResult>> {
        if (!self) co_return std::nullopt;
        // A line whose product is known opens the product configurator; without a product only the
        // simpler edit dialog of the actions can be offered.
        if (product) {
            QCoro::Task<std::optional<OrderItemEditResult>> edited = openProductConfiguratorForEdit(
                self, std::move(line), std::move(*product));
            co_return co_await std::move(edited);
        }
        if (!actions) co_return std::nullopt;
        QCoro::Task<std::optional<OrderItemEditResult>> edited = actions->editLineWithoutProduct(self, std::move(line));
        co_return co_await std::move(edited);
    });
}

void AdaptiveTablePosScreen::showEvent(QShowEvent *event) {
    AdaptiveScreen::showEvent(event);
    // Show events also come from the window system, for example when a minimized window is
    // restored, so pageShown can run many times for one screen.
    m_controller->pageShown();
}

QWidget *AdaptiveTablePosScreen::buildForm(WidthClass widthClass) {
    // The large form serves two width classes and is told which, since its order panel's width
    // depends on it.
    if (widthClass == WidthClass::mobile) return new TablePosMobileForm(m_container, m_controller, m_actions);
    return new TablePosLargeForm(m_container, m_controller, m_actions, widthClass);
}

} // namespace qev
