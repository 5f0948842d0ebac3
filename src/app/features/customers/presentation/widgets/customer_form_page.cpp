/*
 * Carries a save from its start to its outcome, with m_saving and m_pendingSave set together while
 * it runs. beginSaving() opens it and either runSave() or refuseBegunSave() ends it, while
 * refuseSave() serves a save that never began. The PendingSave is shared, so whoever got it from
 * answerPop() can learn the outcome after this page has gone.
 */
#include "features/customers/presentation/widgets/customer_form_page.h"

#include "common_widgets/snack_bar.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/pending_save.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/lifetime_guard.h"
#include "localization/texts/customer_texts.h"

namespace qev {

QVariant CustomerFormPage::answerPop(const QVariant &requested) {
    if (m_saving && m_pendingSave) return PendingSave::asPopResult(m_pendingSave);
    return requested;
}

void CustomerFormPage::refuseSave(const LocalizedText &why) {
    showSnackBar(this, localizedText(this, why));
    Q_EMIT saveEnded();
}

void CustomerFormPage::beginSaving() {
    m_pendingSave = std::make_shared<PendingSave>();
    m_saving = true;
    showSaving(true);
}

void CustomerFormPage::refuseBegunSave(const QString &why) {
    if (m_pendingSave) m_pendingSave->end(false, why);
    m_pendingSave.reset();
    m_saving = false;
    showSaving(false);
    showSnackBar(this, why);
    Q_EMIT saveEnded();
}

QCoro::Task<void> CustomerFormPage::runSave(QCoro::Task<void> write, LocalizedText saved,
                                            std::function<void(ProviderContainer &)> afterSuccess, QVariant closeWith) {
    // Tested after the wait, before any member is touched, as the page may have been deleted
    // meanwhile.
    const LifetimeGuard alive(this);
    // Taken now: the save may end after the page has gone.
    const QString savedText = localizedText(this, saved);
    const QString failedText = localizedText(this, texts::customers::kCouldNotSave);
    const QPointer<ProviderContainer> container = &ProviderContainer::of(this);
    if (!m_pendingSave) beginSaving();
    // A local reference, since m_pendingSave may have gone with the page by the time the write
    // ends.
    const std::shared_ptr<PendingSave> pending = m_pendingSave;
    QString message = savedText;
    bool succeeded = true;
    try {
        co_await std::move(write);
    } catch (...) {
        succeeded = false;
        message = failedText + QStringLiteral(": ") + failureReason(std::current_exception());
    }
    if (succeeded && container && afterSuccess) afterSuccess(*container);
    // Ended before the check below, because a page already left has handed this object out and its
    // receiver still needs the message.
    pending->end(succeeded, message);
    if (!alive || !stillShown()) co_return;
    // Cleared before the pop, so that answerPop() passes `closeWith` through instead of a
    // PendingSave.
    m_pendingSave.reset();
    m_saving = false;
    showSaving(false);
    showSnackBar(this, message);
    Q_EMIT saveEnded();
    if (succeeded)
        if (Router *router = Router::of(this)) router->pop(closeWith);
}

} // namespace qev
