/*
 * Holds the favourite menu editor's state as one value and drives the back-office calls that
 * change it. Reads start in loadMenus, which settles the selection and then calls loadItems for
 * it; select and retryItems go straight to loadItems. Writes set `saving`, wait for their call,
 * load again, invalidate the sale screen's entries and end in finishWrite. A wait may outlast the
 * controller, so a LifetimeGuard is taken first and tested before members are used again.
 */
#include "features/settings/presentation/controllers/store_menu_config_controller.h"

#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/presentation/controllers/store_setup_session.h"
#include "features/settings/presentation/shared/settings_failure_text.h"

#include <algorithm>
#include <exception>

namespace qev {

namespace {

QString idOf(const QJsonObject &group) { return storeSetupText(group.value(QLatin1String("favourite_id"))); }

} // namespace

StoreMenuConfigController::StoreMenuConfigController(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container) {}

// Callers copy m_state, change the copy and hand it over whole, so listeners see several changes
// as one step. The signal goes out even when nothing differs.
void StoreMenuConfigController::setState(State state) {
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Gives a copy, and none when the selected id names no loaded group, as after a load that returned
// an empty list.
std::optional<QJsonObject> StoreMenuConfigController::selectedMenu() const {
    if (!m_state.selectedId) return std::nullopt;
    for (const QJsonObject &group : m_state.groups)
        if (idOf(group) == *m_state.selectedId) return group;
    return std::nullopt;
}

// All three tests count: a reload of the same group leaves itemsLoaded true while it runs and also
// after it fails, so that flag alone would let an outdated list through.
bool StoreMenuConfigController::itemsReady() const {
    return m_state.itemsLoaded && !m_state.itemsLoading && m_state.itemsFailure.isEmpty();
}

bool StoreMenuConfigController::canEditSlots() const {
    return selectedMenu().has_value() && !m_state.saving && itemsReady();
}

QCoro::Task<void> StoreMenuConfigController::loadMenus() {
    const LifetimeGuard alive(this);
    std::optional<StoreSetupRemoteDataSource> source;
    if (m_container) source = storeSetupSourceNow(*m_container);
    if (!source) {
        // groupsLoading starts out true, so it has to be cleared here too, or the editor would
        // stay in its loading state without a session.
        State state = m_state;
        state.groupsLoading = false;
        setState(state);
        co_return;
    }
    // Taken only once a source exists, so a call without a session does not displace a load
    // already under way.
    const LatestLoad::Ticket ticket = m_groupLoads.begin();
    State loading = m_state;
    loading.groupsLoading = true;
    setState(loading);

    QList<QJsonObject> groups;
    std::exception_ptr error;
    try {
        QCoro::Task<QList<QJsonObject>> loading = source->loadFavourites();
        groups = co_await std::move(loading);
    } catch (...) {
        // Worded only once this controller is known to be alive: the words follow its language,
        // and the answer may come after its screen has gone.
        error = std::current_exception();
    }
    // `alive` comes first because m_groupLoads is a member. A superseded load leaves groupsLoading
    // alone, since the newer load clears it.
    if (!alive || !m_groupLoads.finish(ticket)) co_return;
    // Copied after the wait, not before: a tab tapped meanwhile has changed m_state, and an older
    // copy would undo that.
    State state = m_state;
    state.groupsLoading = false;
    if (error) {
        // What was shown stays; a first load that failed offers a retry instead of an empty editor.
        const QString failure = settingsEditorFailureText(this, error);
        state.groupsFailure = failure;
        // The state is set before the signal, so a listener of `failed` already finds the failure
        // text and the cleared loading flag.
        setState(state);
        Q_EMIT failed(failure);
        co_return;
    }
    // Groups with equal positions keep the order they arrived in.
    std::stable_sort(groups.begin(), groups.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return favouritemenu::positionOf(a) < favouritemenu::positionOf(b);
    });
    const auto loaded = [&groups](const std::optional<QString> &id) {
        return id && std::any_of(groups.begin(), groups.end(), [&](const QJsonObject &g) { return idOf(g) == *id; });
    };
    // The selection at this moment: kept when it names a loaded group, else the first group; an
    // empty list leaves it as it is.
    std::optional<QString> selected = m_state.selectedId;
    // With "7" selected and groups "3" and "5" loaded, "3" is selected; had "7" been among them it
    // would stay.
    if (!groups.isEmpty() && !loaded(selected)) selected = idOf(groups.first());
    const bool selectedLoaded = loaded(selected);
    // After the line above, a selection that is not loaded means the list came back empty. When
    // the same group stays selected its items remain on show while they load again.
    if (selected != m_state.selectedId || !selectedLoaded) {
        state.items.clear();
        state.itemsLoaded = false;
        state.itemsFailure.clear();
    }
    state.selectedId = selected;
    state.groups = groups;
    state.groupsLoaded = true;
    state.groupsFailure.clear();
    setState(state);
    // Awaited, not detached, so a write that called loadMenus keeps `saving` set until the items
    // have been answered as well.
    if (selectedLoaded) {
        QCoro::Task<void> items = loadItems(*selected);
        co_await std::move(items);
    }
}

// The id is taken by value because the coroutine goes on after select has returned, when a
// reference to the caller's text could dangle.
QCoro::Task<void> StoreMenuConfigController::loadItems(QString favouriteId) {
    const LifetimeGuard alive(this);
    std::optional<StoreSetupRemoteDataSource> source;
    if (m_container) source = storeSetupSourceNow(*m_container);
    if (!source) co_return;
    const LatestLoad::Ticket ticket = m_itemLoads.begin();
    State loading = m_state;
    loading.itemsLoading = true;
    setState(loading);

    QList<QJsonObject> items;
    std::exception_ptr error;
    try {
        QCoro::Task<QList<QJsonObject>> loading = source->loadFavouriteItems(favouriteId);
        items = co_await std::move(loading);
    } catch (...) {
        error = std::current_exception();
    }
    // A newer load, or another group selected meanwhile: this answer is not the grid's.
    if (!alive || !m_itemLoads.finish(ticket)) co_return;
    State state = m_state;
    state.itemsLoading = false;
    if (state.selectedId != favouriteId) {
        setState(state);
        co_return;
    }
    if (error) {
        const QString failure = settingsEditorFailureText(this, error);
        // `items` and itemsLoaded stay as they were; the failure text is what makes itemsReady
        // false.
        state.itemsFailure = failure;
        setState(state);
        Q_EMIT failed(failure);
        co_return;
    }
    state.items = items;
    state.itemsLoaded = true;
    state.itemsFailure.clear();
    setState(state);
}

// Another group's items are dropped at once, which blocks slot changes until the new list is in.
// Tapping the selected tab again keeps its items and only loads them anew.
void StoreMenuConfigController::select(const QString &favouriteId) {
    State state = m_state;
    if (state.selectedId != favouriteId) {
        state.items.clear();
        state.itemsLoaded = false;
        state.itemsFailure.clear();
    }
    state.selectedId = favouriteId;
    // Must come before the load, because loadItems discards an answer whose group is not the
    // selected one.
    setState(state);
    startDetached(loadItems(favouriteId), QStringLiteral("favourite menu items"));
}

void StoreMenuConfigController::retryItems() {
    if (m_state.selectedId) startDetached(loadItems(*m_state.selectedId), QStringLiteral("favourite menu items"));
}

void StoreMenuConfigController::invalidatePosMenuProviders() {
    // The `qev::` is needed: inside the class the plain name finds this method, which hides the
    // free function.
    if (m_container) qev::invalidatePosMenuProviders(*m_container);
}

// Starts from the current m_state, so what the reload put there survives. It runs after a failed
// write too; otherwise `saving` would block further writes.
void StoreMenuConfigController::finishWrite() {
    State state = m_state;
    state.saving = false;
    setState(state);
}

// There is no wait between testing `saving` and setting it, so a second tap finds it set and ends.
// The selection is not moved to the new group by name; loadMenus decides it as usual.
QCoro::Task<void> StoreMenuConfigController::createMenu(QString name) {
    const LifetimeGuard alive(this);
    name = name.trimmed();
    if (m_state.saving || name.isEmpty() || !m_container) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(*m_container);
    if (!source) co_return;
    State saving = m_state;
    saving.saving = true;
    setState(saving);
    std::exception_ptr error;
    try {
        QCoro::Task<void> creating = source->createFavourite(name);
        co_await std::move(creating);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (!error) {
        // A failed load is caught inside loadMenus and told through `failed`, so finishWrite is
        // still reached.
        QCoro::Task<void> reloading = loadMenus();
        co_await std::move(reloading);
        if (!alive) co_return;
        invalidatePosMenuProviders();
    } else {
        Q_EMIT failed(settingsEditorFailureText(this, error));
    }
    finishWrite();
}

// `group` is the coroutine's own copy, so the new name does not show in m_state until the reload
// brings it.
QCoro::Task<void> StoreMenuConfigController::renameMenu(QJsonObject group, QString name) {
    const LifetimeGuard alive(this);
    name = name.trimmed();
    if (m_state.saving || name.isEmpty() || !m_container) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(*m_container);
    if (!source) co_return;
    State saving = m_state;
    saving.saving = true;
    setState(saving);
    const QString id = idOf(group);
    std::exception_ptr error;
    try {
        // The group's own items go with its new name, so a rename never changes them.
        QList<QJsonObject> items;
        // Ready items of the selected group save a request. Otherwise a failed load throws past
        // the update, so no rename goes out with an incomplete list.
        if (m_state.selectedId == id && itemsReady()) {
            items = m_state.items;
        } else {
            QCoro::Task<QList<QJsonObject>> loading = source->loadFavouriteItems(id);
            items = co_await std::move(loading);
        }
        group.insert(QStringLiteral("favourite_name"), name);
        QCoro::Task<void> renaming = source->updateFavourite(id, group, items);
        co_await std::move(renaming);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (!error) {
        QCoro::Task<void> reloading = loadMenus();
        co_await std::move(reloading);
        if (!alive) co_return;
        invalidatePosMenuProviders();
    } else {
        Q_EMIT failed(settingsEditorFailureText(this, error));
    }
    finishWrite();
}

// Deleting a group that is not selected leaves the selection alone. After the last one is deleted
// the old id stays in selectedId, but selectedMenu finds nothing and slots stay locked.
QCoro::Task<void> StoreMenuConfigController::deleteMenu(QJsonObject group) {
    const LifetimeGuard alive(this);
    if (m_state.saving || !m_container) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(*m_container);
    if (!source) co_return;
    State saving = m_state;
    saving.saving = true;
    setState(saving);
    std::exception_ptr error;
    try {
        const QString id = idOf(group);
        QCoro::Task<void> deleting = source->deleteFavourite(id);
        co_await std::move(deleting);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (!error) {
        // The deleted group is no longer loaded: the first remaining one becomes the selection.
        QCoro::Task<void> reloading = loadMenus();
        co_await std::move(reloading);
        if (!alive) co_return;
        invalidatePosMenuProviders();
    } else {
        Q_EMIT failed(settingsEditorFailureText(this, error));
    }
    finishWrite();
}

QCoro::Task<void> StoreMenuConfigController::setSlot(QString favouriteId, int slot, std::optional<QJsonObject> item) {
    const LifetimeGuard alive(this);
    if (m_state.selectedId != favouriteId || !canEditSlots() || !m_container) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(*m_container);
    // A copy, since m_state.groups may be replaced while the update is waiting.
    const std::optional<QJsonObject> group = selectedMenu();
    if (!source || !group) co_return;
    // The changed list is only sent, not put into m_state. When the update fails the grid
    // therefore still shows the former items and nothing has to be rolled back.
    const QList<QJsonObject> items = favouritemenu::withSlot(m_state.items, slot, item);
    State saving = m_state;
    saving.saving = true;
    setState(saving);
    std::exception_ptr error;
    try {
        QCoro::Task<void> updating = source->updateFavourite(favouriteId, *group, items);
        co_await std::move(updating);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (!error) {
        QCoro::Task<void> reloading = loadItems(favouriteId);
        co_await std::move(reloading);
        if (!alive) co_return;
        invalidatePosMenuProviders();
    } else {
        Q_EMIT failed(settingsEditorFailureText(this, error));
    }
    finishWrite();
}

} // namespace qev
