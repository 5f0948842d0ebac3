/*
 * Runs the load, save and delete of a page that edits one record, and picks the face it shows. The
 * subclass supplies the reads and writes as coroutines; the flows here await them and go on with
 * the page only while it exists and is not hidden. The flows set `m_loading`, `m_error` and
 * `m_failure` first, and `render()` then derives the face from them. A save reports to its
 * PendingSave before it looks at the page, so the outcome also reaches whoever opened a page that
 * has since closed.
 */
#include "features/products/presentation/screens/catalog_edit_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pending_save.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "features/products/presentation/widgets/catalog_edit_pages.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/products_viewport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

CatalogEditScreen::CatalogEditScreen(const QString &prefix, const QString &leaveName, const QString &errorLeaveName,
                                     CatalogIcon leaveIcon, Texts texts, QString record, QWidget *parent)
    : Refreshable<QWidget>(parent), m_texts(texts), m_leaveIcon(leaveIcon), m_prefix(prefix),
      m_record(std::move(record)) {
    // Without this the Window colour that `applyTheme()` puts in the palette would not be painted.
    setAutoFillBackground(true);
    m_leave = catalogHeaderControl(leaveName);
    m_errorLeave = catalogHeaderControl(errorLeaveName);
    for (QToolButton *button : {m_leave, m_errorLeave})
        connect(button, &QToolButton::clicked, this, [this] { closePage(); });
}

CatalogEditScreen::~CatalogEditScreen() = default;

// `m_pages` is null until this has run, so `offerRetry()`, `retranslate()` and `render()` must
// come after it. The load waits for the first show, which also keeps the virtual `load()` from
// being called while the subclass is still being constructed.
void CatalogEditScreen::setUpPages(QWidget *trailing, QAbstractButton *save, QAbstractButton *remove, QWidget *fields) {
    m_pages = new CatalogEditPages(m_prefix, m_leave, trailing, fields, m_errorLeave, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->loadWhenFirstShown([this] { startDetached(load(), QStringLiteral("Loading ") + m_record); });
    connect(save, &QAbstractButton::clicked, this, [this] {
        // The parameter `save` hides the method, hence `this->`. A click while a write runs is
        // dropped, so two saves do not overlap.
        if (!m_saving) startDetached(this->save(), QStringLiteral("Saving ") + m_record);
    });
    connect(remove, &QAbstractButton::clicked, this,
            [this] { startDetached(confirmDelete(), QStringLiteral("Deleting ") + m_record); });
    // `m_loading` starts as true, so this first call shows the loading face before any load has
    // begun.
    render();
}

void CatalogEditScreen::saveOnReturn(QLineEdit *field, QAbstractButton *save) {
    connect(field, &QLineEdit::returnPressed, this, [save] {
        if (save->isEnabled()) save->click();
    });
}

bool CatalogEditScreen::stillShown() const {
    // A page closed through the router is hidden at once and deleted soon after; a flow that
    // comes back to it in between leaves it alone, as it does a page already deleted.
    return !isHidden();
}

QVariant CatalogEditScreen::answerPop(const QVariant &requested) {
    // Left while saving: whoever opened the page learns how the save ends.
    if (m_saving && m_pendingSave) return PendingSave::asPopResult(m_pendingSave);
    return requested;
}

std::optional<CatalogScope> CatalogEditScreen::beginLoad() {
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!scope) {
        m_loading = false;
        m_error = sessionMarker;
        // With no exception beside the marker, `render()` picks the plain error face even when a
        // retry is offered.
        m_failure = nullptr;
        render();
        Q_EMIT loadEnded();
        return std::nullopt;
    }
    m_loading = true;
    m_error.reset();
    m_failure = nullptr;
    render();
    return scope;
}

// A retry asked for while a load still runs is ignored, so the two cannot race to fill the fields.
void CatalogEditScreen::offerRetry(LocalizedText record) {
    m_retryOffered = true;
    m_pages->offerRetry(record);
    connect(m_pages, &CatalogEditPages::retryRequested, this, [this] {
        if (!m_loading) startDetached(load(), QStringLiteral("Loading ") + m_record + QStringLiteral(" again"));
    });
}

void CatalogEditScreen::endLoad(std::exception_ptr failure, std::optional<QString> reason) {
    m_loading = false;
    m_failure = failure;
    // A load that went through brings no reason; `m_error` is then still empty from `beginLoad()`,
    // and `render()` reaches the form.
    if (reason) m_error = std::move(reason);
    render();
    Q_EMIT loadEnded();
}

void CatalogEditScreen::setSaving(bool saving) {
    m_saving = saving;
    showSaving(saving);
}

// `m_saving` needs no reset here, because only `runSave()` turns it on.
void CatalogEditScreen::refuseSave(const LocalizedText &why) {
    showSnackBar(this, localizedText(this, why));
    Q_EMIT saveEnded();
}

QCoro::Task<void> CatalogEditScreen::runSave(QCoro::Task<bool> write) {
    const LifetimeGuard alive(this);
    // The messages are taken now: the save may end after the page has gone.
    const QString savedText = localizedText(this, m_texts.saved);
    const QString failedText = localizedText(this, m_texts.saveFailed);
    const auto pending = std::make_shared<PendingSave>();
    // The flow and the page share this object: the page needs it to answer a pop, and the flow's
    // own pointer keeps it alive for `end()` after the page is deleted.
    m_pendingSave = pending;
    setSaving(true);
    const bool saved = co_await std::move(write);
    // Must come before the check below, which returns early for a page that has gone; otherwise
    // the opener would wait for a result that never arrives.
    pending->end(saved, saved ? savedText : failedText);
    if (!alive || !stillShown()) co_return;
    // From here a pop gets its requested answer again instead of a save that has already ended.
    m_pendingSave.reset();
    setSaving(false);
    showSnackBar(this, saved ? savedText : failedText);
    Q_EMIT saveEnded();
    // What the back office now holds, which may differ from what was typed.
    if (saved) co_await load();
}

QCoro::Task<void> CatalogEditScreen::confirmDelete() {
    const LifetimeGuard alive(this);
    const std::function<QCoro::Task<bool>(CatalogScope)> remove = removal();
    ConfirmDialogOptions options;
    options.title = localizedText(this, m_texts.deleteTitle);
    options.message = localizedText(this, m_texts.deleteMessage);
    options.cancelText = localizedText(this, m_texts.cancel);
    options.confirmText = localizedText(this, m_texts.remove);
    options.destructive = true;
    QCoro::Task<bool> asked = showConfirmDialog(this, std::move(options));
    const bool confirmed = co_await std::move(asked);
    if (!alive || !stillShown()) co_return;
    // The scope is read after the answer because the session may have ended while the dialog was
    // open. That case ends like a declined dialog: nothing is removed and no message shows.
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!confirmed || !scope) {
        Q_EMIT deleteEnded();
        co_return;
    }
    QCoro::Task<bool> removing = remove(*scope);
    const bool deleted = co_await std::move(removing);
    if (!alive || !stillShown()) co_return;
    showSnackBar(this, localizedText(this, deleted ? m_texts.deleted : m_texts.deleteFailed));
    Q_EMIT deleteEnded();
    // Comes last, since the message and the signal need the page. A failed delete leaves the page
    // open for another try.
    if (deleted) closePage(true);
}

void CatalogEditScreen::closePage(const QVariant &result) {
    if (Router *router = Router::of(this)) router->pop(result);
}

// The order decides: a running load hides an earlier error, no error means the form, and the retry
// face needs both an exception and `offerRetry()`. A missing session has `m_error` set but no
// `m_failure`, so it ends in the last branch, where the marker becomes the translated text.
void CatalogEditScreen::render() {
    if (m_loading) m_pages->showLoading();
    else if (!m_error) m_pages->showForm();
    else if (m_failure && m_retryOffered) m_pages->showFailure(m_failure);
    else m_pages->showError(*m_error == sessionMarker ? localizedText(this, m_texts.needSession) : *m_error);
}

void CatalogEditScreen::retranslate() {
    for (QToolButton *button : {m_leave, m_errorLeave}) {
        button->setToolTip(localizedText(this, m_texts.leave));
        button->setAccessibleName(localizedText(this, m_texts.leave));
    }
    m_pages->header()->setTitle(localizedText(this, m_texts.title));
    for (QScrollArea *scroll : m_pages->findChildren<QScrollArea *>())
        scroll->setAccessibleName(localizedText(this, m_texts.title));
    m_pages->header()->balance();
    // The missing session is kept as a marker, not as text, so rendering again puts its message in
    // the new language.
    if (m_error) render();
}

void CatalogEditScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    background.setColor(QPalette::Window, productsPageBackground(this));
    setPalette(background);
    for (QToolButton *button : {m_leave, m_errorLeave})
        button->setIcon(catalogIcon(m_leaveIcon, colors.textPrimary, 22));
}

} // namespace qev
