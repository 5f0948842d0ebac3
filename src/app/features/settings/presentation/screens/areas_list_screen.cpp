/*
 * Lists the areas, narrowed by the search text, and adds new ones. Provider changes and query
 * edits both lead to render, which derives the rows from the provider's current value, so nothing
 * has to be kept in step by hand. Adding asks for a name, sends the request and invalidates the
 * providers, whose change brings the new area into the list. The add coroutine may outlive the
 * page, so it keeps what it needs in locals and checks its guard after each wait.
 */
#include "features/settings/presentation/screens/areas_list_screen.h"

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
// Serves as the target of Back and as the start of the area editor's route.
const QString kTableManagement = QStringLiteral("/home/settings/table-management");
} // namespace

AreasListScreen::AreasListScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("AreasListScreen"));
    SettingsSearchListPage::Settings settings{
        .title = texts::storesetup::kAreas,
        .addTooltip = texts::storesetup::kAddArea,
        .name = QStringLiteral("areasList"),
        .onBack = [this] { popOrGo(this, kTableManagement); },
        .onAdd = [this] { startDetached(addArea(), QStringLiteral("area add")); },
        .onQueryChanged = [this] { render(); },
        .onOpen =
            [this](const QString &id) {
                // Encoding keeps an id with reserved characters inside one path segment; "a?b" is
                // sent as "a%3Fb" and cannot start a query part.
                settingsroutes::push(this, kTableManagement + QStringLiteral("/areas/") +
                                               QString::fromLatin1(QUrl::toPercentEncoding(id)));
            },
    };
    m_page = new SettingsSearchListPage(std::move(settings), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // The list rests on this one provider, so a retry has nothing else to invalidate.
    m_page->states()->setRetry([this] { m_container.invalidate(posAreasProvider); });
    syncPosStoreScope(container);
    // Attached once m_page exists, because render writes to it.
    container.listen(
        posAreasProvider, this, [this] { render(); }, true);
}

// Expects a lower-cased query, as only the area name is converted here: "ba" finds "Bar" and
// "Urban", while "Ba" would find neither. An empty query returns the list unchanged.
QList<PosArea> AreasListScreen::filter(const QList<PosArea> &areas, const QString &query) {
    if (query.isEmpty()) return areas;
    QList<PosArea> shown;
    for (const PosArea &area : areas)
        if (area.areaName.toLower().contains(query)) shown.append(area);
    return shown;
}

void AreasListScreen::render() {
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    LoadStateStack *states = m_page->states();
    // Having no value is kept apart from having an empty one: the first shows loading or the
    // failure and stops here, the second goes on to the empty text.
    if (!areas.hasValue()) {
        if (areas.isLoading()) {
            states->showLoading();
        } else {
            states->showFailure(settingsEditorFailureText(this, areas.error()));
        }
        return;
    }
    // Reached with a value at hand, so an error here belongs to a later load. It is noted beside
    // the rows that are already known, unless a new load is under way.
    if (areas.hasError() && !areas.isLoading()) states->noteFailure(settingsEditorFailureText(this, areas.error()));
    const QList<PosArea> shown = filter(areas.value(), m_page->query());
    QList<SettingsSearchListPage::Row> rows;
    // The last field, which holds the area name in the list of tables, stays empty because an area
    // has nothing to add to its own name.
    for (const PosArea &area : shown) rows.append({area.areaId, area.areaName, QString()});
    m_page->setRows(rows);
    if (shown.isEmpty()) {
        // Chosen by the list before filtering: five areas with no match give the no-results text,
        // an empty list gives the no-areas text.
        states->showMessage(
            localizedText(this, areas.value().isEmpty() ? texts::storesetup::kNoAreas : texts::storesetup::kNoResults));
    } else {
        states->showContent();
    }
}

// Unlike adding a table, this needs nothing loaded before the dialog opens.
QCoro::Task<void> AreasListScreen::addArea() {
    const LifetimeGuard alive(this);
    if (m_adding) co_return;
    NameDialogOptions options{.title = texts::storesetup::kAddArea, .hint = texts::storesetup::kAreaNameHint};
    QCoro::Task<std::optional<NameDialogAnswer>> asking = askForName(this, options);
    const std::optional<NameDialogAnswer> answer = co_await std::move(asking);
    // The guard comes first since m_adding belongs to the page. The flag is read again because it
    // is not set while the dialog is open, so another run may have started its request by now.
    if (!alive || !answer || answer->name.isEmpty() || m_adding) co_return;
    // Taken only after the guard has shown that the page, and so its m_container reference, still
    // exists. It serves the invalidation after the request, when the page may be gone.
    const QPointer<ProviderContainer> container(&m_container);
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    const QString success = localizedText(this, texts::storesetup::kSuccess);
    // Set after the last early return, so the paths above have nothing to reset.
    m_adding = true;
    m_page->setAdding(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> adding = source->createArea(answer->name);
        co_await std::move(adding);
    } catch (...) {
        error = std::current_exception();
    }
    // Comes before the lifetime check because the new area exists whether or not the page does. No
    // area id is passed, as no existing area's tables changed; the flag differs from the one used
    // when a table is added.
    if (!error && container) invalidateTablePosProviders(*container, {}, true);
    // Past this point the page is used again; if it is gone, its flag and button state went with
    // it.
    if (!alive) co_return;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    showSnackBar(this, failure.isNull() ? success : failure);
    m_adding = false;
    m_page->setAdding(false);
}

} // namespace qev
