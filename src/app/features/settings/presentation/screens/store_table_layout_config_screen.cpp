/*
 * Edits the store's areas and tables, with a tab for each area and a grid of cells for the
 * selected area's tables. render() fills both from the providers and runs on provider changes, tab
 * taps and setSaving(). The create and edit coroutines ask for a name, build a Request and hand it
 * to write(), which sends it and invalidates the table providers, so new data comes back through
 * render(). While m_saving is true no other edit starts. The screen may close during a dialog or a
 * request, so after a wait its members are used only once a LifetimeGuard has been checked.
 */
#include "features/settings/presentation/screens/store_table_layout_config_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/account/pos_store_scope.h"
#include "core/navigation/router.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/controllers/store_setup_session.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/widgets/settings_name_dialog.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/store_setup_texts.h"

#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kStoreSetupLocation = QStringLiteral("/home/settings/store-setup");
constexpr int kMinimumCells = 24;
constexpr int kFreeCellsAfterTables = 4;
} // namespace

// Leaves at least one free cell, since tapping a free cell is how a table is added: 0 and 23
// tables give 24 cells, 24 give 28, 30 give 34.
int StoreTableLayoutConfigScreen::cellCount(int tables) {
    return tables < kMinimumCells ? kMinimumCells : tables + kFreeCellsAfterTables;
}

StoreTableLayoutConfigScreen::StoreTableLayoutConfigScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("StoreTableLayoutConfigScreen"));
    m_frame = new StoreSetupEditorFrame(
        texts::storesetup::kLayoutTitle, texts::storesetup::kLayoutHelp, texts::storesetup::kAddAreaTooltip,
        QStringLiteral("tableLayoutGrid"), [this] { popOrGo(this, kStoreSetupLocation); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    SetupTabBar *tabs = m_frame->tabBar();
    connect(tabs, &SetupTabBar::tabTapped, this, [this](const QString &id) {
        // Setting the id is enough: render() moves the table subscription to the new area through
        // followTables().
        m_selectedAreaId = id;
        render();
    });
    connect(tabs, &SetupTabBar::tabDoubleTapped, this,
            [this](const QString &id) { startDetached(editArea(id), QStringLiteral("area edit")); });
    connect(tabs, &SetupTabBar::addClicked, this,
            [this] { startDetached(createArea(), QStringLiteral("area create")); });
    connect(m_frame->grid(), &SetupTileGrid::tileTapped, this, [this](int index) { onCellTapped(index); });
    m_frame->gridStates()->setRetry([this] {
        // What failed loads again: the areas, or the selected area's tables.
        const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
        // The areas come first, because without them there is no area whose tables could be asked
        // for.
        if (!areas.hasValue() || areas.hasError()) {
            m_container.invalidate(posAreasProvider);
        } else if (m_selectedAreaId) {
            m_container.invalidate(posTablesProvider(*m_selectedAreaId));
        }
    });
    syncPosStoreScope(container);
    container.listen(
        posAreasProvider, this, [this] { render(); }, true);
}

void StoreTableLayoutConfigScreen::followTables() {
    // render() calls this on every pass, also from the table subscription's own callback, so an
    // unchanged area must not subscribe again.
    if (m_followedAreaId == m_selectedAreaId) return;
    m_followedAreaId = m_selectedAreaId;
    // The old subscription may be the one whose callback runs now: it closes on the next turn.
    auto previous = std::make_shared<ProviderSubscription>(std::move(m_tables));
    // The lambda does nothing when it runs; it only holds the last reference, and the subscription
    // closes when the timer lets go of the lambda.
    QTimer::singleShot(0, this, [previous] {});
    m_tables = m_selectedAreaId ? m_container.listen(posTablesProvider(*m_selectedAreaId), [this] { render(); })
                                : ProviderSubscription();
}

void StoreTableLayoutConfigScreen::render() {
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    m_areas.clear();
    // An area deleted here is not shown again while the list that still holds it reloads.
    for (const PosArea &area : areas.valueOr({}))
        if (!m_removedAreaIds.contains(area.areaId)) m_areas.append(area);
    // The selection follows the list: the first area when there is none or it has gone; none
    // when no area is left.
    const bool known = m_selectedAreaId && std::any_of(m_areas.begin(), m_areas.end(), [this](const PosArea &a) {
                           return a.areaId == *m_selectedAreaId;
                       });
    // While the areas have no value yet the selection is left alone, so an empty list during
    // loading does not clear it. With areas A, B and C and a selected B that has gone, A is
    // selected.
    if (!known && areas.hasValue())
        m_selectedAreaId = m_areas.isEmpty() ? std::nullopt : std::optional<QString>(m_areas.first().areaId);
    // Must follow the choice of the area, so that the tables read below belong to the area that is
    // being listened to.
    followTables();

    SetupTabBar *tabs = m_frame->tabBar();
    QList<SetupTabBar::Tab> shown;
    for (const PosArea &area : std::as_const(m_areas)) shown.append({area.areaId, area.areaName});
    tabs->setTabs(shown, m_selectedAreaId);
    // A reload that still has the earlier areas keeps their tabs without a loading state.
    tabs->setLoading(areas.isLoading() && !areas.hasValue());
    tabs->setAddEnabled(!m_saving);

    LoadStateStack *states = m_frame->gridStates();
    if (!areas.hasValue()) {
        // Areas that could not be loaded show their failure and a retry, never an empty layout.
        if (areas.isLoading()) {
            states->showLoading();
        } else {
            states->showFailure(settingsEditorFailureText(this, areas.error()));
        }
        return;
    }
    // A failed reload keeps the earlier areas on screen and only adds a note of the failure.
    if (areas.hasError() && !areas.isLoading()) states->noteFailure(settingsEditorFailureText(this, areas.error()));

    // Stays empty when no area is selected: the grid then shows 24 free cells, all disabled.
    m_shownTables.clear();
    if (m_selectedAreaId) {
        const AsyncValue<QList<PosTable>> tables = m_container.read(posTablesProvider(*m_selectedAreaId));
        if (!tables.hasValue()) {
            if (tables.isLoading()) {
                states->showLoading();
            } else {
                states->showFailure(settingsEditorFailureText(this, tables.error()));
            }
            return;
        }
        if (tables.hasError() && !tables.isLoading())
            states->noteFailure(settingsEditorFailureText(this, tables.error()));
        m_shownTables = tables.value();
    }
    SetupTileGrid *grid = m_frame->grid();
    grid->setCount(cellCount(int(m_shownTables.size())));
    const QString free = localizedText(this, texts::storesetup::kFreeCell);
    const bool editable = m_selectedAreaId.has_value() && !m_saving;
    for (int i = 0; i < grid->count(); ++i) {
        SetupTile *tile = grid->tile(i);
        // The cell index is the table's index in m_shownTables, and onCellTapped() relies on this
        // to tell a table from a free cell.
        if (i < m_shownTables.size()) {
            tile->showTable(m_shownTables[i].tableName);
        } else {
            tile->showEmpty(free);
        }
        tile->setEnabled(editable);
    }
    states->showContent();
}

void StoreTableLayoutConfigScreen::setSaving(bool saving) {
    // Rendering again is what carries the flag to the add button and the tiles.
    m_saving = saving;
    render();
}

void StoreTableLayoutConfigScreen::onCellTapped(int index) {
    if (m_saving || !m_selectedAreaId) return;
    const QString areaId = *m_selectedAreaId;
    if (index < m_shownTables.size()) {
        // The table is passed by value, because render() may replace m_shownTables while the
        // dialog is open.
        startDetached(editTable(areaId, m_shownTables[index]), QStringLiteral("table edit"));
    } else {
        startDetached(createTable(areaId), QStringLiteral("table create"));
    }
}

// Sends one change and resolves to true only if it went through and the screen still exists. The
// parameters are taken by value so that they live in the coroutine across the wait; areaIds names
// the areas whose tables are to load again.
QCoro::Task<bool> StoreTableLayoutConfigScreen::write(Request request, QStringList areaIds) {
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&m_container);
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    // Nothing has been sent and m_saving is still false here, so the user can simply try again.
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return false;
    }
    // Raised before the wait, so taps during the request find the screen busy.
    setSaving(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> writing = request(*source);
        co_await std::move(writing);
    } catch (...) {
        error = std::current_exception();
    }
    // The entries load again even when the screen has gone meanwhile.
    if (!error && container) invalidateTablePosProviders(*container, areaIds, true);
    // False also when the request succeeded but the screen has gone, which keeps the caller from
    // touching members.
    if (!alive) co_return false;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    if (!failure.isNull()) showSnackBar(this, failure);
    // Lowered after success and failure alike; otherwise the grid would stay disabled.
    setSaving(false);
    co_return failure.isNull();
}

QCoro::Task<void> StoreTableLayoutConfigScreen::createArea() {
    const LifetimeGuard alive(this);
    if (m_saving) co_return;
    NameDialogOptions options{.title = texts::storesetup::kAddAreaTooltip, .hint = texts::storesetup::kAreaNameHint};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    // A dismissed dialog or an empty name ends it without a request. m_saving is tested again
    // because another change may have started while the dialog was open.
    if (!alive || !answer || answer->name.isEmpty() || m_saving) co_return;
    Request request = [name = answer->name](StoreSetupRemoteDataSource source) { return source.createArea(name); };
    // A new area has no tables yet, so no area is listed for reloading.
    QCoro::Task<bool> writing = write(std::move(request), QStringList());
    co_await std::move(writing);
}

QCoro::Task<void> StoreTableLayoutConfigScreen::editArea(QString areaId) {
    const LifetimeGuard alive(this);
    if (m_saving) co_return;
    // Copied out, because render() clears and refills m_areas while the dialog is open.
    std::optional<PosArea> area;
    for (const PosArea &a : std::as_const(m_areas))
        if (a.areaId == areaId) area = a;
    if (!area) co_return;
    NameDialogOptions options{.title = texts::storesetup::kEditAreaDialog,
                              .hint = texts::storesetup::kAreaNameHint,
                              .initialName = area->areaName,
                              .deletable = true};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    if (!alive || !answer || m_saving) co_return;
    // An empty name only blocks renaming; a removal does not need one.
    if (!answer->remove && answer->name.isEmpty()) co_return;
    Request request;
    if (answer->remove) {
        request = [areaId](StoreSetupRemoteDataSource source) { return source.deleteArea(areaId); };
    } else {
        request = [areaId, name = answer->name](StoreSetupRemoteDataSource source) {
            return source.renameArea(areaId, name);
        };
    }
    // A deleted area's tables are not asked for again.
    QCoro::Task<bool> writing = write(std::move(request), answer->remove ? QStringList() : QStringList{areaId});
    const bool done = co_await std::move(writing);
    // After deleting the selected area the first remaining one is selected.
    if (alive && done && answer->remove) {
        // Remembered only after a successful delete, so an area whose removal failed keeps its
        // tab. write() has already rendered by now, perhaps from the old list, so the render()
        // below is what drops the tab.
        m_removedAreaIds.insert(areaId);
        // With the selection cleared, render() picks the first area left, or none.
        if (m_selectedAreaId == areaId) m_selectedAreaId.reset();
        render();
    }
}

QCoro::Task<void> StoreTableLayoutConfigScreen::createTable(QString areaId) {
    const LifetimeGuard alive(this);
    if (m_saving) co_return;
    NameDialogOptions options{.title = texts::storesetup::kAddTableDialog, .hint = texts::storesetup::kTableNameHint};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    if (!alive || !answer || answer->name.isEmpty() || m_saving) co_return;
    // Name and area are captured by value, since write() calls the request later through its own
    // copy.
    Request request = [name = answer->name, areaId](StoreSetupRemoteDataSource source) {
        return source.createTable(name, areaId);
    };
    QCoro::Task<bool> writing = write(std::move(request), QStringList{areaId});
    co_await std::move(writing);
}

QCoro::Task<void> StoreTableLayoutConfigScreen::editTable(QString areaId, PosTable table) {
    const LifetimeGuard alive(this);
    if (m_saving) co_return;
    NameDialogOptions options{.title = texts::storesetup::kEditTableDialog,
                              .hint = texts::storesetup::kTableNameHint,
                              .initialName = table.tableName,
                              .deletable = true};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    if (!alive || !answer || m_saving) co_return;
    // As with areas, a removal goes ahead without a name, while a rename needs one.
    if (!answer->remove && answer->name.isEmpty()) co_return;
    const QString tableId = table.tableId;
    Request request;
    if (answer->remove) {
        request = [tableId](StoreSetupRemoteDataSource source) { return source.deleteTable(tableId); };
    } else {
        // A renamed table stays in the area it is shown in.
        request = [tableId, name = answer->name, areaId](StoreSetupRemoteDataSource source) {
            return source.saveTable(tableId, name, areaId);
        };
    }
    // The area is listed after a delete too, unlike in editArea(): it still exists, and its
    // reloaded tables turn the removed one's place into a free cell or move the later ones up.
    QCoro::Task<bool> writing = write(std::move(request), QStringList{areaId});
    co_await std::move(writing);
}

} // namespace qev
