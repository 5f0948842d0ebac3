/*
 * Shows the tables of all areas as one searchable list and adds new ones. Data flows one way: the
 * flat table provider changes or the query is edited, render reads the provider again, filters,
 * and hands rows to the list page; the screen keeps no copy of the tables. addTable runs detached
 * through loading the areas, asking for a name and area, and creating the table, then invalidates
 * the affected providers instead of inserting a row itself. As the page can close at any of those
 * waits, each is followed by a check of the lifetime guard before the page is touched.
 */
#include "features/settings/presentation/screens/all_tables_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/account/pos_store_scope.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/controllers/store_setup_session.h"
#include "features/settings/presentation/shared/settings_entries.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/widgets/settings_name_dialog.h"
#include "features/settings/presentation/widgets/settings_search_list_page.h"
#include "localization/texts/store_setup_texts.h"

#include <QUrl>
#include <QVBoxLayout>

namespace qev {

namespace {
// Both the target of Back and the prefix of the editor routes opened from the rows.
const QString kTableManagement = QStringLiteral("/home/settings/table-management");
} // namespace

AllTablesScreen::AllTablesScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("AllTablesScreen"));
    SettingsSearchListPage::Settings settings{
        .title = texts::storesetup::kAllTables,
        .addTooltip = texts::storesetup::kAddTable,
        .name = QStringLiteral("allTables"),
        .onBack = [this] { popOrGo(this, kTableManagement); },
        .onAdd = [this] { startDetached(addTable(), QStringLiteral("table add")); },
        .onQueryChanged = [this] { render(); },
        .onOpen =
            [this](const QString &id) {
                // The id is percent-encoded so that it stays a single path segment: "A/1" becomes
                // "A%2F1", where a bare slash would split the route. The result is plain ASCII, so
                // fromLatin1 loses nothing.
                settingsroutes::push(this, kTableManagement + QStringLiteral("/all-tables/") +
                                               QString::fromLatin1(QUrl::toPercentEncoding(id)));
            },
    };
    m_page = new SettingsSearchListPage(std::move(settings), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_page->states()->setRetry([this] {
        // Both halves of the flat list load again: the areas and every area's tables.
        m_container.invalidate(posTablesProvider);
        m_container.invalidate(posAreasProvider);
        m_container.invalidate(posAllTablesFlatProvider);
    });
    // Listening comes after m_page is set, since the callback, render, works on it.
    syncPosStoreScope(container);
    container.listen(
        posAllTablesFlatProvider, this, [this] { render(); }, true);
}

// Keeps the order of the rows. Only the names are lower-cased here, so a query with a capital
// letter would match nothing. With "ter", table "T1" in area "Terrace" is shown through its area
// name although its own name does not match.
QList<PosTableWithArea> AllTablesScreen::filter(const QList<PosTableWithArea> &rows, const QString &query) {
    if (query.isEmpty()) return rows;
    QList<PosTableWithArea> shown;
    for (const PosTableWithArea &row : rows)
        if (row.table.tableName.toLower().contains(query) || row.areaName.toLower().contains(query)) shown.append(row);
    return shown;
}

// Safe to call repeatedly: the whole view state is worked out anew from the provider and the
// query.
void AllTablesScreen::render() {
    const AsyncValue<QList<PosTableWithArea>> tables = m_container.read(posAllTablesFlatProvider);
    LoadStateStack *states = m_page->states();
    // Without a value there are no rows to work with, so the page shows either loading or the
    // failure, and returns before an empty list could be taken for a store without tables.
    if (!tables.hasValue()) {
        if (tables.isLoading()) {
            states->showLoading();
        } else {
            states->showFailure(settingsEditorFailureText(this, tables.error()));
        }
        return;
    }
    // A reload failed but the earlier value is still there: the failure is noted and the old rows
    // go on being shown. While another load runs, the old error is not reported again.
    if (tables.hasError() && !tables.isLoading()) states->noteFailure(settingsEditorFailureText(this, tables.error()));
    const QList<PosTableWithArea> shown = filter(tables.value(), m_page->query());
    QList<SettingsSearchListPage::Row> rows;
    for (const PosTableWithArea &row : shown) rows.append({row.table.tableId, row.table.tableName, row.areaName});
    // Set even when empty, so rows from the previous query do not linger behind the message.
    m_page->setRows(rows);
    if (shown.isEmpty()) {
        // The unfiltered list decides the text: with 12 tables and a query that matches none it
        // says no results, and only a list that is empty before filtering says there are no
        // tables.
        states->showMessage(localizedText(this, tables.value().isEmpty() ? texts::storesetup::kNoTables
                                                                         : texts::storesetup::kNoResults));
    } else {
        states->showContent();
    }
}

// m_adding covers the request, not the dialog, which is why it is tested at the start and again
// once the dialog has answered.
QCoro::Task<void> AllTablesScreen::addTable() {
    const LifetimeGuard alive(this);
    if (m_adding) co_return;
    // Used after waits during which the page may have gone, taking its m_container reference with
    // it; the pointer is local to the coroutine and turns null if the container is destroyed.
    const QPointer<ProviderContainer> container(&m_container);
    QList<PosArea> areas;
    try {
        QCoro::Task<QList<PosArea>> loading = container->future(posAreasProvider);
        areas = co_await std::move(loading);
    } catch (...) {
        // Without the areas there is nothing to add a table to.
        co_return;
    }
    if (!alive) co_return;
    // Also guarantees that first() below has an element to return for the preselected area.
    if (areas.isEmpty()) {
        showSnackBar(this, localizedText(this, texts::storesetup::kNoAreas));
        co_return;
    }
    NameDialogOptions options{.title = texts::storesetup::kAddTable,
                              .hint = texts::storesetup::kTableNameHint,
                              .areaId = areas.first().areaId,
                              .areaLabel = texts::storesetup::kAreas};
    for (const PosArea &area : std::as_const(areas)) options.areas.append({area.areaId, area.areaName});
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    // `alive` has to be tested first, because m_adding is read from the page. A missing answer or
    // an empty name ends the run without a message.
    if (!alive || !answer || answer->name.isEmpty() || m_adding) co_return;
    // Looked up after the dialog rather than before, so that the request uses the session as it is
    // now.
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    const QString success = localizedText(this, texts::storesetup::kSuccess);
    const QString areaId = answer->areaId;
    m_adding = true;
    m_page->setAdding(true);
    // Holds the failure past the catch block, so both outcomes share the invalidation and lifetime
    // check below.
    std::exception_ptr error;
    try {
        QCoro::Task<void> adding = source->createTable(answer->name, areaId);
        co_await std::move(adding);
    } catch (...) {
        error = std::current_exception();
    }
    // Done before the lifetime check: the table has been created even if the page was left
    // meanwhile, and other pages must not keep the old lists. It relies on locals alone.
    if (!error && container) invalidateTablePosProviders(*container, {areaId}, false);
    if (!alive) co_return;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    // A null string means that there was no error, so the success text is shown.
    showSnackBar(this, failure.isNull() ? success : failure);
    m_adding = false;
    m_page->setAdding(false);
}

} // namespace qev
