/*
 * Holds the shared ground of the sale screen's orders: the state and how it is replaced, the
 * per-order books kept beside it, the session lookup and the VAT percent. Edits reach the current
 * order through changeCurrentOrder, which stamps a new revision and hands over to changeOrder and
 * then changeState, where books no longer needed are dropped. Orders are addressed by local id, so
 * a change still finds its order after another table became current. The VAT percent starts from
 * the session's stored parameters and may be replaced by a fetched one, which the totals then use.
 */
#include "features/pos/presentation/controllers/sale_order_controller.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/pos_store_scope.h"
#include "core/account/system_parameter_codes.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/state_error.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/pos_row_fields.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "features/pos/data/repositories/order_repository.h"
#include "features/pos/domain/models/pos_order_details.h"
#include "features/pos/domain/models/sell_parameters.h"
#include "features/pos/presentation/controllers/order_write_queue.h"
#include "features/pos/presentation/controllers/pending_order_body.h"
#include "features/pos/presentation/providers/payment_ledger.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"

namespace qev {

QString saleFailureText(std::exception_ptr error) { return failureReason(std::move(error)); }

SaleOrderController::SaleOrderController(ProviderContainer &container, std::shared_ptr<const Clock> clock,
                                         QObject *parent)
    : Notifier<SaleOrderState>(initialState(), parent), m_container(&container),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    // Until the back office is asked, the percent is the one stored with the session.
    if (const std::optional<AccountSession> session = currentSession())
        m_sellVatPercent = sellparam::vatPercent(session->config().systemParameters);
}

// The first order takes local id 1 and newLocalId hands out ids from 2 on, so the two cannot
// clash.
SaleOrderState SaleOrderController::initialState() {
    SaleOrderState initial;
    initial.current.localId = kFirstLocalId;
    return initial;
}

SaleOrderController::~SaleOrderController() = default;

// Creates the book and its queue on first use. A reference from here must not be used across
// changeState, which may erase the entry.
SaleOrderController::OrderBook &SaleOrderController::book(quint64 localId) {
    OrderBook &entry = m_books[localId];
    if (!entry.queue) entry.queue = std::make_shared<OrderWriteQueue>();
    return entry;
}

void SaleOrderController::changeState(SaleOrderState next) {
    // Forget orders that are gone and have nothing queued. A step that still runs keeps its
    // order's book until it ends.
    for (auto it = m_books.begin(); it != m_books.end();) {
        // Both conditions are needed: an order still held keeps its home and saved revision
        // between writes, and a busy queue may still belong to an order that has left the state.
        if (!next.holds(it->first) && it->second.queue->idle()) {
            it = m_books.erase(it);
        } else {
            ++it;
        }
    }
    setState(std::move(next));
}

// Works on a copy of the state and publishes it once. When the order is current, its draft is
// refreshed from it in the same step, so the two do not drift apart; an id found nowhere changes
// no order.
void SaleOrderController::changeOrder(quint64 localId, const std::function<void(SaleOrder &)> &change) {
    SaleOrderState next = state();
    if (next.current.localId == localId) {
        change(next.current);
        next.keepCurrentAsDraft();
    } else {
        for (auto it = next.tableDrafts.begin(); it != next.tableDrafts.end(); ++it)
            if (it.value().localId == localId) change(it.value());
    }
    changeState(std::move(next));
}

void SaleOrderController::changeCurrentOrder(const std::function<void(SaleOrder &)> &change) {
    const quint64 revision = m_nextRevision++;
    changeOrder(state().current.localId, [&](SaleOrder &order) {
        change(order);
        // Set after `change`, so a change that replaces the whole order cannot bring back an old
        // revision. The counter is shared by all orders and starts at 1, above the savedRevision
        // of 0 in a new book.
        order.revision = revision;
    });
}

std::optional<AccountSession> SaleOrderController::currentSession() const {
    if (!m_container) return std::nullopt;
    return m_container->read(sessionManagerProvider)->currentSession();
}

bool SaleOrderController::tableManagementEnabled() const {
    // Without a container the answer is true, so handleProductAdded then insists on a table.
    return m_container ? readTableManagementEnabled(*m_container) : true;
}

std::optional<SaleOrderController::OrderHome> SaleOrderController::homeFor(quint64 localId) const {
    // A home already in the book wins over the session, so switching store does not redirect an
    // order begun elsewhere. The lookup uses find, as this const method must not create a book.
    if (const auto it = m_books.find(localId); it != m_books.end() && it->second.home) return it->second.home;
    const std::optional<AccountSession> session = currentSession();
    if (!session || !session->config().locationId || session->config().accountKey.isEmpty()) return std::nullopt;
    return OrderHome{session->config().accountKey, *session->config().locationId};
}

void SaleOrderController::pageShown() {
    if (m_pageShown || !m_container) return;
    m_pageShown = true;
    // Runs before the two detached tasks start, so both begin with the store scope already synced.
    syncPosStoreScope(*m_container);
    startDetached(consumePendingOpenOrder(), QStringLiteral("Opening a handed-over order"));
    startDetached(refreshSellVatPercent(), QStringLiteral("Refreshing the VAT percent"));
}
// ---- VAT ----

void SaleOrderController::setSellVatPercent(double percent) {
    if (percent == m_sellVatPercent) return;
    m_sellVatPercent = percent;
    Q_EMIT sellVatPercentChanged(percent);
}

QCoro::Task<void> SaleOrderController::refreshSellVatPercent() {
    QPointer<SaleOrderController> self(this);
    const std::optional<AccountSession> session = currentSession();
    if (!session || session->config().accountKey.isEmpty() || !session->config().locationId || !m_container) co_return;
    const QString accountKey = session->config().accountKey;
    const qint64 locationId = *session->config().locationId;
    const QString key = accountKey + QLatin1Char('_') + QString::number(locationId);
    if (m_vatSessionKey == key) co_return;
    // Set before the wait, so a second call for the same account and store returns at once instead
    // of asking again. With account key "shop" and store 12 the key is "shop_12". A failed request
    // leaves the key set, so the next request comes only after the key has changed.
    m_vatSessionKey = key;
    setSellVatPercent(sellparam::vatPercent(session->config().systemParameters));

    std::optional<QJsonObject> row;
    try {
        const auto source = m_container->read(initializationRemoteDataSourceProvider);
        row = co_await source->getConfigByParamName(accountKey, locationId, paramcode::sellVatValue);
    } catch (...) {
        // The stored percent stands.
        co_return;
    }
    // Another account or store was chosen meanwhile: its own refresh decides.
    if (!self || m_vatSessionKey != key || !row) co_return;
    setSellVatPercent(sellparam::parseVatPercent(row->value(QLatin1String("param_value"))));
}

OrderTotals SaleOrderController::currentTotals() const { return totalsOf(state().current); }

OrderTotals SaleOrderController::totalsOf(const SaleOrder &order) const {
    const std::optional<AccountSession> session = currentSession();
    // Without a session VAT counts as off, whatever percent is held.
    const bool vatOn = session && sellparam::vatOption(session->config().systemParameters, false);
    return OrderTotals::of(order.items, order.surchargeAmount, order.surchargePercent, vatOn, m_sellVatPercent);
}

} // namespace qev
