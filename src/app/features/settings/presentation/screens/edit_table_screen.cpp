/*
 * Drives the form that changes a table's name and area or deletes the table. The flat table list
 * supplies the row and the area list supplies the choices, and render() copies values into the
 * form only when both have arrived. The chosen area lives in m_selectedAreaId, not in the combo
 * box, because fillAreas() rebuilds the box and restores its index from that member. save() and
 * remove() exclude each other through m_saving and m_deleting, and pass the affected area ids to
 * the refresh after a success.
 */
#include "features/settings/presentation/screens/edit_table_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/snack_bar.h"
#include "core/account/pos_store_scope.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/controllers/store_setup_session.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/widgets/settings_record_editor_page.h"
#include "localization/texts/store_setup_texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kAllTablesLocation = QStringLiteral("/home/settings/table-management/all-tables");
} // namespace

EditTableScreen::EditTableScreen(ProviderContainer &container, QString tableId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_tableId(std::move(tableId)) {
    setObjectName(QStringLiteral("EditTableScreen"));
    SettingsRecordEditorPage::Settings settings{
        .title = texts::storesetup::kEdit,
        .nameLabel = texts::storesetup::kTableName,
        .name = QStringLiteral("editTable"),
        .onBack = [this] { popOrGo(this, kAllTablesLocation); },
        .onSave = [this] { startDetached(save(), QStringLiteral("table save")); },
        .onDelete = [this] { startDetached(remove(), QStringLiteral("table delete")); },
    };
    m_page = new SettingsRecordEditorPage(std::move(settings), this);
    m_areas = new QComboBox;
    m_areas->setObjectName(QStringLiteral("editTableArea"));
    m_areas->setMinimumHeight(40);
    m_page->addField(m_areas);
    // activated is emitted for the user's choices only, not for changes made in code. With
    // currentIndexChanged, clearing the box in fillAreas() would wipe m_selectedAreaId just before
    // it is needed to restore the index.
    connect(m_areas, &QComboBox::activated, this, [this](int index) {
        const QString id = m_areas->itemData(index).toString();
        // An entry without an id is stored as no choice, which save() then refuses.
        m_selectedAreaId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // Either of the two sources that render() reads may have failed, so both are reloaded;
    // posTablesProvider goes with them although this screen doesn't read it itself.
    m_page->states()->setRetry([this] {
        m_container.invalidate(posTablesProvider);
        m_container.invalidate(posAreasProvider);
        m_container.invalidate(posAllTablesFlatProvider);
    });
    // Needs m_areas, so it comes after the box is created. Called from the constructor, it runs
    // this class's version.
    retranslate();
    syncPosStoreScope(container);
    // The two sources may report in either order; render() copes with one of them still lacking
    // its value.
    container.listen(posAreasProvider, this, [this] { render(); });
    container.listen(
        posAllTablesFlatProvider, this, [this] { render(); }, true);
}

void EditTableScreen::retranslate() { m_areas->setAccessibleName(localizedText(this, texts::storesetup::kAreas)); }

void EditTableScreen::setTableId(const QString &tableId) {
    if (tableId == m_tableId) return;
    m_tableId = tableId;
    // All three parts of the old form go together: the mark so that render() fills it again, and
    // the area and name so that nothing of the old table remains if the new one isn't found.
    m_hydratedTableId.reset();
    m_selectedAreaId.reset();
    m_page->nameField()->clear();
    render();
}

std::optional<QString> EditTableScreen::preselectedArea(const PosTableWithArea &row, const QList<PosArea> &areas) {
    // By the area's id: two areas may share a name. Only a row without an area id is matched by
    // the name; an area that no longer exists preselects nothing.
    for (const PosArea &area : areas) {
        // With areas a1 "Hall" and a2 "Hall", a row with id a2 gives a2, where the name alone
        // would give a1. A row with id a9 gives nothing, even if its area name matches one in the
        // list.
        if (!row.areaId.isEmpty() && area.areaId == row.areaId) return area.areaId;
        if (row.areaId.isEmpty() && area.areaName == row.areaName) return area.areaId;
    }
    return std::nullopt;
}

void EditTableScreen::fillAreas(const QList<PosArea> &areas) {
    m_areas->clear();
    for (const PosArea &area : areas) m_areas->addItem(area.areaName, area.areaId);
    // findData() also gives -1 for an id that isn't in the list. Setting -1 matters because adding
    // the first item to an empty box selects it: without this the box would show the first area
    // although none was chosen.
    const int index = m_selectedAreaId ? m_areas->findData(*m_selectedAreaId) : -1;
    m_areas->setCurrentIndex(index);
}

void EditTableScreen::render() {
    const AsyncValue<QList<PosTableWithArea>> tables = m_container.read(posAllTablesFlatProvider);
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    // Both lists are required because the mark is set once per table. Filling from the tables
    // alone would look for the area in nothing, and the preselection would not be tried again
    // later.
    if (tables.hasValue() && areas.hasValue() && m_hydratedTableId != m_tableId) {
        for (const PosTableWithArea &row : tables.value()) {
            if (row.table.tableId != m_tableId) continue;
            m_page->nameField()->setText(row.table.tableName);
            m_selectedAreaId = preselectedArea(row, areas.value());
            m_originalAreaId = row.areaId;
            m_hydratedTableId = m_tableId;
            break;
        }
    }
    // Comes after the block above, since the box takes its index from the m_selectedAreaId set
    // there. On later runs it restores the user's own choice.
    if (areas.hasValue()) fillAreas(areas.value());
    LoadStateStack *states = m_page->states();
    // A reload shows the loading state even over a filled form. The typed name and chosen area are
    // kept, because the block above runs once per table id.
    if (tables.isLoading() || areas.isLoading()) {
        states->showLoading();
        return;
    }
    if (tables.hasError() || areas.hasError()) {
        states->showFailure(settingsEditorFailureText(this, tables.hasError() ? tables.error() : areas.error()));
        return;
    }
    // Looks in the current list instead of trusting the mark, so a table that has disappeared
    // since the form was filled gives the message, not the form.
    const bool found = tables.hasValue() &&
                       std::any_of(tables.value().begin(), tables.value().end(),
                                   [this](const PosTableWithArea &row) { return row.table.tableId == m_tableId; });
    if (found) {
        states->showContent();
    } else {
        states->showMessage(localizedText(this, texts::storesetup::kNoResults));
    }
}

QCoro::Task<void> EditTableScreen::save() {
    const LifetimeGuard alive(this);
    if (m_saving || m_deleting) co_return;
    const QString name = m_page->nameField()->text().trimmed();
    // An area is as necessary as a name: a table whose area is gone can't be saved until the user
    // picks another.
    if (name.isEmpty() || !m_selectedAreaId || m_selectedAreaId->isEmpty()) {
        showSnackBar(this, localizedText(this, texts::storesetup::kRequired));
        co_return;
    }
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    const QPointer<ProviderContainer> container(&m_container);
    const QString tableId = m_tableId;
    // The check above guarantees a value here. Moving from a1 to a2 makes the list below {a2, a1};
    // without a move it holds the same id twice.
    const QString areaId = *m_selectedAreaId;
    // A moved table leaves its old area's list too.
    const QStringList areaIds{areaId, m_originalAreaId};
    const QString success = localizedText(this, texts::storesetup::kSuccess);
    m_saving = true;
    m_page->setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> saving = source->saveTable(tableId, name, areaId);
        co_await std::move(saving);
    } catch (...) {
        error = std::current_exception();
    }
    // Runs before the guard is tested, so a change that went through refreshes the lists even if
    // the screen was closed during the request. It uses only local copies for that reason.
    if (!error && container) invalidateTablePosProviders(*container, areaIds, true);
    if (!alive) co_return;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    m_saving = false;
    m_page->setBusy(false);
    if (!failure.isNull()) {
        showSnackBar(this, failure);
        co_return;
    }
    showSnackBar(this, success);
    popOrGo(this, kAllTablesLocation);
}

QCoro::Task<void> EditTableScreen::remove() {
    const LifetimeGuard alive(this);
    if (m_saving || m_deleting) co_return;
    const QString deleteText = localizedText(this, texts::storesetup::kDelete);
    ConfirmDialogOptions question{.title = deleteText,
                                  .message = deleteText,
                                  .cancelText = localizedText(this, texts::storesetup::kCancel),
                                  .confirmText = deleteText,
                                  .destructive = true};
    QCoro::Task<bool> asking = showConfirmDialog(this, question);
    const bool confirmed = co_await std::move(asking);
    // The dialog suspends this coroutine with no flag set, so the screen may have gone, been
    // hidden or started a save by the time the answer comes.
    if (!alive || !confirmed || !isVisible() || m_saving || m_deleting) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    const QPointer<ProviderContainer> container(&m_container);
    const QString tableId = m_tableId;
    // Only the area the table was loaded with is affected; a different area picked in the box but
    // not saved plays no part in a delete.
    const QStringList areaIds{m_originalAreaId};
    const QString success = localizedText(this, texts::storesetup::kSuccess);
    m_deleting = true;
    m_page->setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> deleting = source->deleteTable(tableId);
        co_await std::move(deleting);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error && container) invalidateTablePosProviders(*container, areaIds, true);
    if (!alive) co_return;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    // Reset before the failure is shown, so the user can try again from the same form.
    m_deleting = false;
    m_page->setBusy(false);
    if (!failure.isNull()) {
        showSnackBar(this, failure);
        co_return;
    }
    showSnackBar(this, success);
    popOrGo(this, kAllTablesLocation);
}

} // namespace qev
