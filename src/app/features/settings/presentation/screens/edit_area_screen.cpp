/*
 * Drives the form that renames or deletes one area. The constructor builds the page and listens to
 * posAreasProvider; each notification runs render(), which fills the name field and picks the
 * state the page shows. save() and confirmDelete() run detached and share m_saving and m_deleting,
 * so only one request runs at a time. Both copy the id and a pointer to the container before the
 * request suspends them, and use the screen's members afterwards only once the lifetime guard says
 * it still exists.
 */
#include "features/settings/presentation/screens/edit_area_screen.h"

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

#include <QLineEdit>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kAreasLocation = QStringLiteral("/home/settings/table-management/areas");
} // namespace

EditAreaScreen::EditAreaScreen(ProviderContainer &container, QString areaId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_areaId(std::move(areaId)) {
    setObjectName(QStringLiteral("EditAreaScreen"));
    SettingsRecordEditorPage::Settings settings{
        .title = texts::storesetup::kEditArea,
        .nameLabel = texts::storesetup::kAreaName,
        .name = QStringLiteral("editArea"),
        .onBack = [this] { popOrGo(this, kAreasLocation); },
        .onSave = [this] { startDetached(save(), QStringLiteral("area save")); },
        .onDelete = [this] { startDetached(confirmDelete(), QStringLiteral("area delete")); },
    };
    m_page = new SettingsRecordEditorPage(std::move(settings), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // Retry only invalidates the provider; the listener registered below brings the new state to
    // render(). Because render() dereferences m_page, the page has to exist before that listener
    // does.
    m_page->states()->setRetry([this] { m_container.invalidate(posAreasProvider); });
    syncPosStoreScope(container);
    container.listen(
        posAreasProvider, this, [this] { render(); }, true);
}

void EditAreaScreen::setAreaId(const QString &areaId) {
    // The same id returns early, so a repeated call doesn't wipe a half-typed name.
    if (areaId == m_areaId) return;
    m_areaId = areaId;
    // Dropping the mark lets render() fill the form again, and clearing the field keeps the old
    // area's name from standing under the new id while no matching entry is found.
    m_hydratedAreaId.reset();
    m_page->nameField()->clear();
    render();
}

void EditAreaScreen::render() {
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    // The name is copied in once per area id: a reload keeps what was typed.
    if (areas.hasValue() && m_hydratedAreaId != m_areaId) {
        // An id that isn't in the list leaves the mark unset, so the next notification searches
        // again.
        for (const PosArea &area : areas.value()) {
            if (area.areaId != m_areaId) continue;
            m_page->nameField()->setText(area.areaName);
            m_hydratedAreaId = m_areaId;
            break;
        }
    }
    LoadStateStack *states = m_page->states();
    // An empty optional equals no string, not even an empty id, so this stays false until a
    // matching area was copied in.
    const bool hydrated = m_hydratedAreaId == m_areaId;
    if (areas.isLoading() && !hydrated) {
        states->showLoading();
        return;
    }
    // Tested before the error, so a failed reload doesn't take a filled form away from the user.
    if (hydrated) {
        // The form stays while the areas reload after a change.
        states->showContent();
        return;
    }
    if (areas.hasError()) {
        states->showFailure(settingsEditorFailureText(this, areas.error()));
        return;
    }
    // No value, no error and not loading still counts as loading; only a list that arrived without
    // this id reaches the message below.
    if (!areas.hasValue()) {
        states->showLoading();
        return;
    }
    states->showMessage(localizedText(this, texts::storesetup::kAreaNotFound));
}

QCoro::Task<void> EditAreaScreen::save() {
    const LifetimeGuard alive(this);
    // Nothing suspends between this check and setting m_saving, so two quick clicks can't both get
    // through.
    if (m_saving || m_deleting) co_return;
    // " Patio " is sent as "Patio", and a name of blanks only becomes empty and is refused.
    const QString name = m_page->nameField()->text().trimmed();
    if (name.isEmpty()) {
        showSnackBar(this, localizedText(this, texts::storesetup::kRequired));
        co_return;
    }
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    // The container may be destroyed during the request, hence the QPointer; the id is copied
    // because setAreaId() may change the member meanwhile.
    const QPointer<ProviderContainer> container(&m_container);
    const QString areaId = m_areaId;
    const QString updated = localizedText(this, texts::storesetup::kAreaUpdated);
    m_saving = true;
    m_page->setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> saving = source->renameArea(areaId, name);
        co_await std::move(saving);
    } catch (...) {
        // Kept rather than handled here, so that success and failure share the busy reset below.
        error = std::current_exception();
    }
    // The entries load again even when the editor has gone meanwhile.
    if (!error && container) invalidateTablePosProviders(*container, {areaId}, true);
    if (!alive) co_return;
    // A null string means success. The test below uses isNull(), so a failure text that is empty
    // but not null still counts as a failure.
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    m_saving = false;
    m_page->setBusy(false);
    if (!failure.isNull()) {
        showSnackBar(this, failure);
        co_return;
    }
    showSnackBar(this, updated);
    popOrGo(this, kAreasLocation);
}

QCoro::Task<void> EditAreaScreen::confirmDelete() {
    const LifetimeGuard alive(this);
    if (m_saving || m_deleting) co_return;
    ConfirmDialogOptions question{.title = localizedText(this, texts::storesetup::kDelete),
                                  .message = localizedText(this, texts::storesetup::kDeleteAreaQuestion),
                                  .cancelText = localizedText(this, texts::storesetup::kCancel),
                                  .confirmText = localizedText(this, texts::storesetup::kDelete),
                                  .destructive = true};
    QCoro::Task<bool> asking = showConfirmDialog(this, question);
    const bool confirmed = co_await std::move(asking);
    // No flag is set while the question is open, so everything is checked again after the answer.
    // The guard comes first because the other tests read members of the screen.
    if (!alive || !confirmed || !isVisible() || m_saving || m_deleting) co_return;
    const std::optional<StoreSetupRemoteDataSource> source = storeSetupSourceNow(m_container);
    if (!source) {
        showSnackBar(this, localizedText(this, texts::storesetup::kSessionMissing));
        co_return;
    }
    const QPointer<ProviderContainer> container(&m_container);
    const QString areaId = m_areaId;
    const QString deleted = localizedText(this, texts::storesetup::kAreaDeleted);
    m_deleting = true;
    m_page->setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> deleting = source->deleteArea(areaId);
        co_await std::move(deleting);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error && container) invalidateTablePosProviders(*container, {areaId}, true);
    if (!alive) co_return;
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    m_deleting = false;
    m_page->setBusy(false);
    if (!failure.isNull()) {
        showSnackBar(this, failure);
        co_return;
    }
    showSnackBar(this, deleted);
    popOrGo(this, kAreasLocation);
}

} // namespace qev
