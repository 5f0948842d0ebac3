/*
 * Decides which body a sale form shows and moves between them. Each change of the session manager,
 * the table switch or the areas runs refreshBody again, which tests from the top: store, switch,
 * areas. The subclass builds a body only on entry to it, then gets showAreas and readyShown on
 * later refreshes, so its widgets survive a reload. m_body is the memory that tells entry from
 * refresh.
 */
#include "features/pos/presentation/screens/table_pos_form.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/session_manager.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/widgets/load_state_stack.h"

#include <QVBoxLayout>

namespace qev {

TablePosForm::TablePosForm(ProviderContainer &container, SaleOrderController *controller,
                           std::shared_ptr<TablePosActions> actions, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_controller(controller), m_actions(std::move(actions)) {
    // The window may be resized past what this form is for: the screen then swaps in another
    // form, which it can only do once the window has taken the new width.
    setMinimumSize(1, 1);
    m_readyHost = new QWidget;
    m_readyHost->setObjectName(QStringLiteral("tablePosReadyHost"));
    auto *hostLayout = new QVBoxLayout(m_readyHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_states = new LoadStateStack(m_readyHost, QStringLiteral("tablePosMessage"), this);
    // Retry only drops the areas' value; the listener set in refreshBody then brings the form up
    // to date.
    m_states->setRetry([this] { m_container.invalidate(posAreasProvider); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
}

void TablePosForm::start() {
    m_container.listen(sessionManagerProvider, this, [this] { refreshBody(); });
    m_container.listen(tableManagementEnabledProvider, this, [this] { refreshBody(); });
    refreshBody();
}

QString TablePosForm::messageText() const {
    const QString state = m_states->shownState();
    // The prefix is nine characters long: "message: abc" gives "abc", and a state without the
    // prefix gives an empty text.
    return state.startsWith(QLatin1String("message: ")) ? state.mid(9) : QString();
}

void TablePosForm::setReady(QWidget *ready) {
    if (m_ready) {
        m_readyHost->layout()->removeWidget(m_ready);
        // Deleted later, not at once, because the swap may have been set off by a signal handler
        // of the old body that is still running.
        m_ready->deleteLater();
    }
    m_ready = ready;
    m_readyHost->layout()->addWidget(ready);
}

void TablePosForm::refreshBody() {
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || !session->config().locationId) {
        // Without a store, or without table management, the areas no longer matter, so they are
        // not followed. The subscription is taken again on the next pass that needs them.
        m_areasSubscription.reset();
        m_body = Body::noStore;
        m_states->showMessage(QStringLiteral("Vui lòng chọn account và location để sử dụng màn hình bàn."));
        return;
    }
    if (!*m_container.read(tableManagementEnabledProvider)) {
        m_areasSubscription.reset();
        if (m_body != Body::productsOnly) buildReady(false);
        // Set after buildReady, so during the build body() still names the previous body; a
        // subclass must go by the withTables argument there.
        m_body = Body::productsOnly;
        m_states->showContent();
        readyShown();
        return;
    }
    // Taken once and kept; without the test each refresh would add a listener that calls
    // refreshBody again.
    if (!m_areasSubscription) m_areasSubscription = m_container.listen(posAreasProvider, [this] { refreshBody(); });
    // While the areas reload, what was built from the last list stays.
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    if (!m_states->hasValueOrShow(areas, QStringLiteral("Không tải được danh sách khu vực."))) {
        m_body = areas.isLoading() ? Body::loadingAreas : Body::areasFailed;
        return;
    }
    if (areas.value().isEmpty()) {
        m_body = Body::noAreas;
        m_states->showMessage(QStringLiteral("Chưa có khu vực bàn nào được cấu hình."));
        return;
    }
    // A message shown in between changes m_body, so coming back from noAreas or areasFailed builds
    // the body anew, while a mere change of the list does not.
    if (m_body != Body::withTables) buildReady(true);
    m_body = Body::withTables;
    // The areas are filled in before the content is brought to the front.
    showAreas(areas.value());
    m_states->showContent();
    readyShown();
}

} // namespace qev
