/*
 * Turns the state of a StoreMenuConfigController into tabs and slot tiles, and turns taps into
 * questions and then controller calls. A tap starts a detached coroutine, which asks through a
 * dialog or the slot picker and hands the answer to the controller. The controller's stateChanged
 * signal then leads back to render(), which redraws from the controller's state, so the handlers
 * never touch tabs or tiles themselves. Each coroutine holds a LifetimeGuard, because the screen
 * can be destroyed while a question or a load is pending, and members may be used after such a
 * wait only once the guard has been checked.
 */
#include "features/settings/presentation/screens/store_menu_config_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/account/pos_store_scope.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/data/store_setup_remote_data_source.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/presentation/controllers/store_menu_config_controller.h"
#include "features/settings/presentation/widgets/menu_slot_picker.h"
#include "features/settings/presentation/widgets/settings_name_dialog.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/store_setup_texts.h"

#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kStoreSetupLocation = QStringLiteral("/home/settings/store-setup");

// Tabs are keyed by this text and editMenu() finds its group by it, so both sides must use the
// same conversion.
QString idOf(const QJsonObject &group) { return storeSetupText(group.value(QLatin1String("favourite_id"))); }
} // namespace

StoreMenuConfigScreen::StoreMenuConfigScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("StoreMenuConfigScreen"));
    m_controller = new StoreMenuConfigController(container, this);
    m_frame = new StoreSetupEditorFrame(
        texts::storesetup::kMenuTitle, texts::storesetup::kMenuHelp, texts::storesetup::kAddMenuGroup,
        QStringLiteral("menuSlotGrid"), [this] { leave(); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // render() fetches tiles 0 to kSlotCount - 1, so they must exist before its first call at the
    // end of this constructor.
    m_frame->grid()->setCount(favouritemenu::kSlotCount);

    SetupTabBar *tabs = m_frame->tabBar();
    connect(tabs, &SetupTabBar::tabTapped, this, [this](const QString &id) { m_controller->select(id); });
    connect(tabs, &SetupTabBar::tabDoubleTapped, this,
            [this](const QString &id) { startDetached(editMenu(id), QStringLiteral("favourite menu edit")); });
    connect(tabs, &SetupTabBar::addClicked, this,
            [this] { startDetached(createMenu(), QStringLiteral("favourite menu create")); });
    connect(m_frame->grid(), &SetupTileGrid::tileTapped, this,
            [this](int slot) { startDetached(editSlot(slot), QStringLiteral("favourite menu slot")); });
    // Without groups there is nothing to load items for, so a retry starts with the groups; once
    // they are there, only the items are asked for again.
    m_frame->gridStates()->setRetry([this] {
        if (!m_controller->state().groupsLoaded) {
            startDetached(m_controller->loadMenus(), QStringLiteral("favourite menus"));
        } else {
            m_controller->retryItems();
        }
    });
    connect(m_controller, &StoreMenuConfigController::stateChanged, this, [this] { render(); });
    connect(m_controller, &StoreMenuConfigController::failed, this,
            [this](const QString &text) { showSnackBar(this, text); });
    // Draws the controller's starting state, which no stateChanged signal has announced to this
    // screen.
    render();
}

bool StoreMenuConfigScreen::event(QEvent *event) {
    // Only the first Show loads; showing the screen again keeps what the controller holds. The
    // flag is set before the timer is queued, so a second Show arriving before it fires queues
    // nothing more. With this as its context, the timer is dropped if the screen is destroyed
    // first.
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        // After the first frame: the groups of the store in use now.
        QTimer::singleShot(0, this, [this] {
            syncPosStoreScope(m_container);
            startDetached(m_controller->loadMenus(), QStringLiteral("favourite menus"));
        });
    }
    return Refreshable<QWidget>::event(event);
}

// The tabs are brought up to date before any early return, so they stay current while the grid
// shows loading or a failure. The grid cases are checked in order, and the first that fits wins.
void StoreMenuConfigScreen::render() {
    const StoreMenuConfigController::State &state = m_controller->state();
    SetupTabBar *tabs = m_frame->tabBar();
    QList<SetupTabBar::Tab> shown;
    for (const QJsonObject &group : state.groups)
        shown.append({idOf(group), group.value(QLatin1String("favourite_name")).toString()});
    tabs->setTabs(shown, state.selectedId);
    tabs->setLoading(state.groupsLoading);
    tabs->setAddEnabled(!state.saving);

    LoadStateStack *states = m_frame->gridStates();
    // Only a load with no groups yet replaces the grid; a reload over groups already loaded leaves
    // the tiles in view.
    if (!state.groupsLoaded && state.groupsLoading) {
        states->showLoading();
        return;
    }
    if (!state.groupsLoaded && !state.groupsFailure.isEmpty()) {
        // Never an empty editor for groups that could not be loaded.
        states->showFailure(state.groupsFailure);
        return;
    }
    if (state.itemsLoading) {
        states->showLoading();
        return;
    }
    // Items that are not loaded count as an empty list, so their slots are drawn as empty. The
    // loop indexes the result directly and relies on it having at least kSlotCount entries.
    const QList<std::optional<QJsonObject>> slots = favouritemenu::shownBySlot(
        state.itemsLoaded ? state.items : QList<QJsonObject>());
    const bool editable = m_controller->canEditSlots();
    const QString empty = localizedText(this, texts::storesetup::kEmptySlot);
    SetupTileGrid *grid = m_frame->grid();
    for (int slot = 0; slot < favouritemenu::kSlotCount; ++slot) {
        SetupTile *tile = grid->tile(slot);
        if (slots[slot]) {
            tile->showItem(slots[slot]->value(QLatin1String("item_name")).toString());
        } else {
            // Slots count from 0 but are labelled from 1: slot 0 reads as number 1, slot 24 as
            // number 25.
            tile->showEmpty(QStringLiteral("%1 %2").arg(empty).arg(slot + 1));
        }
        tile->setEnabled(editable);
    }
    // These failures are noted alongside the tiles instead of replacing them, the items' failure
    // first. A groups failure that gets this far comes with groups already loaded, as the other
    // case returned above.
    if (!state.itemsFailure.isEmpty()) states->noteFailure(state.itemsFailure);
    else if (!state.groupsFailure.isEmpty()) states->noteFailure(state.groupsFailure);
    states->showContent();
}

void StoreMenuConfigScreen::leave() {
    m_controller->invalidatePosMenuProviders();
    popOrGo(this, kStoreSetupLocation);
}

QCoro::Task<void> StoreMenuConfigScreen::createMenu() {
    const LifetimeGuard alive(this);
    // While a write is running, no dialog is opened.
    if (m_controller->state().saving) co_return;
    NameDialogOptions options{.title = texts::storesetup::kAddMenuGroup, .hint = texts::storesetup::kMenuGroupHint};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    // A missing answer ends here without a write.
    if (!alive || !answer) co_return;
    QCoro::Task<void> creating = m_controller->createMenu(answer->name);
    co_await std::move(creating);
}

// The id is taken by value because the coroutine outlives the signal argument it was started with.
QCoro::Task<void> StoreMenuConfigScreen::editMenu(QString favouriteId) {
    const LifetimeGuard alive(this);
    if (m_controller->state().saving) co_return;
    // The group is copied, so it stays valid if the controller replaces its list while the dialog
    // is open. An id that matches no group ends the edit before any dialog.
    std::optional<QJsonObject> group;
    for (const QJsonObject &g : m_controller->state().groups)
        if (idOf(g) == favouriteId) group = g;
    if (!group) co_return;
    NameDialogOptions options{.title = texts::storesetup::kEditMenuGroup,
                              .hint = texts::storesetup::kMenuGroupHint,
                              .initialName = group->value(QLatin1String("favourite_name")).toString(),
                              .deletable = true};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    if (!alive || !answer) co_return;
    if (answer->remove) {
        QCoro::Task<void> deleting = m_controller->deleteMenu(*group);
        co_await std::move(deleting);
    } else {
        QCoro::Task<void> renaming = m_controller->renameMenu(*group, answer->name);
        co_await std::move(renaming);
    }
}

QCoro::Task<void> StoreMenuConfigScreen::editSlot(int slot) {
    const LifetimeGuard alive(this);
    // One picker at a time: a second tap while the lists load does nothing.
    if (m_picking || !m_controller->canEditSlots()) co_return;
    // Fixed before the first wait: if another tab is selected while the lists load, the choice
    // still goes to the group that was tapped.
    const std::optional<QString> favouriteId = m_controller->state().selectedId;
    if (!favouriteId) co_return;
    const std::optional<QJsonObject> current = favouritemenu::shownBySlot(m_controller->state().items).value(slot);
    // Set before the first suspension, so a tap handled during the wait already sees it.
    m_picking = true;
    // The container may go away during the wait for the products, which the plain reference could
    // not reveal; it is checked again before the discounts are requested.
    const QPointer<ProviderContainer> container(&m_container);
    std::shared_ptr<const SlotPickerCatalog> catalog;
    try {
        // The products are invalidated so that the picker offers a fresh list; the discounts are
        // taken from their provider without that.
        container->invalidate(posProductsProvider);
        QCoro::Task<QList<PosProduct>> products = container->future(posProductsProvider);
        const QList<PosProduct> productList = co_await std::move(products);
        if (!alive || !container) co_return;
        QCoro::Task<QList<PosDiscount>> discounts = container->future(posDiscountsProvider);
        const QList<PosDiscount> discountList = co_await std::move(discounts);
        catalog = std::make_shared<const SlotPickerCatalog>(productList, discountList);
    } catch (...) {
        // The picker cannot offer what did not load: the slot edit ends here.
    }
    // Both the normal and the exception path arrive here, and m_picking may be written only if the
    // screen still exists.
    if (!alive) co_return;
    // The catalog is set only when both lists arrived. Releasing the flag lets the next tap try
    // again.
    if (!catalog) {
        m_picking = false;
        co_return;
    }
    QCoro::Task<std::optional<SlotPickerOutcome>> picking = pickSlotItem(this, catalog, slot, current.has_value());
    const std::optional<SlotPickerOutcome> outcome = co_await std::move(picking);
    if (!alive) co_return;
    m_picking = false;
    if (!outcome) co_return;
    // No outcome has already returned, leaving the slot untouched. An empty item tells setSlot()
    // to clear the slot, and anything else is the picked item.
    std::optional<QJsonObject> item;
    if (!outcome->clear) item = outcome->item;
    QCoro::Task<void> setting = m_controller->setSlot(*favouriteId, slot, item);
    co_await std::move(setting);
}

} // namespace qev
