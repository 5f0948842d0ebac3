#pragma once

#include "common_widgets/catalog_icons.h"
#include "common_widgets/ui_refresh.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/pop_answering.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "localization/app_localizations.h"
#include "localization/is_vietnamese.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace qev {

class CatalogEditPages;
class PendingSave;

// What the catalog edit pages of one record (a topping, a discount) share: the faces of
// CatalogEditPages with a control to leave in the header and on the error face, both closing the
// page through the router; the load when first shown; the save, which shows its message and loads
// again when it went through; the delete, asked first, which closes the page with true.
//
// The flows here are the only ones that wait, and each holds a guard on the page: what a subclass
// hands them (the read, the write, the removal) is built before the first wait from copies (the
// data source, the scope, the ids and field values), never from the page. A page left while its
// save runs answers its pop with a PendingSave (core/navigation/pending_save.h), which ends with
// the save's message once the write has ended; the page is not touched then.
class CatalogEditScreen : public Refreshable<QWidget>, public PopAnswering {
    Q_OBJECT
public:
    // The texts of the page's own parts and messages.
    struct Texts {
        LocalizedText title;
        LocalizedText leave;
        LocalizedText needSession;
        LocalizedText saved;
        LocalizedText saveFailed;
        LocalizedText deleteTitle;
        LocalizedText deleteMessage;
        LocalizedText cancel;
        LocalizedText remove;
        LocalizedText deleted;
        LocalizedText deleteFailed;
    };

    ~CatalogEditScreen() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // A failure's text form, or sessionMarker.
    const std::optional<QString> &errorText() const { return m_error; }
    static inline const QString sessionMarker = QStringLiteral("session");

    QVariant answerPop(const QVariant &requested) override;

Q_SIGNALS:
    // After each load, save and delete that ended (or stopped before asking anything).
    void loadEnded();
    void saveEnded();
    void deleteEnded();

protected:
    // `prefix` names the parts ("<prefix>Pages"…), `leaveName` and `errorLeaveName` the two
    // controls to leave, drawn with `leaveIcon`; `record` ("a topping") names the flows in the log.
    CatalogEditScreen(const QString &prefix, const QString &leaveName, const QString &errorLeaveName,
                      CatalogIcon leaveIcon, Texts texts, QString record, QWidget *parent = nullptr);

    // Builds the faces around the header's trailing control (which holds `save`) and the fields,
    // and gives `save` and `remove` their flows; called once by the subclass's constructor.
    void setUpPages(QWidget *trailing, QAbstractButton *save, QAbstractButton *remove, QWidget *fields);
    CatalogEditPages *pages() const { return m_pages; }
    // Return in `field` clicks `save` while it is enabled.
    void saveOnReturn(QLineEdit *field, QAbstractButton *save);

    // Runs once when first shown, and again after each save that went through.
    virtual QCoro::Task<void> load() = 0;
    // Shows the saving state on the subclass's controls.
    virtual void showSaving(bool saving) = 0;
    // The save Save runs: a refusal, or runSave.
    virtual QCoro::Task<void> save() = 0;
    // The removal Delete runs once confirmed, built from copies.
    virtual std::function<QCoro::Task<bool>(CatalogScope)> removal() const = 0;

    // A failed load shows "could not load <record>: why" with "Thử lại", which loads again
    // (CatalogEditPages::offerRetry); without it, only the reason and the control to leave.
    void offerRetry(LocalizedText record);
    // Starts a load: the scope to read with, or none when there is no session, which shows (and
    // that load has ended).
    std::optional<CatalogScope> beginLoad();
    // Waits for `fetch` and, while the page is still shown, ends the load: `show` gets the value,
    // or the failure's text shows.
    template<typename T>
    QCoro::Task<void> runLoad(QCoro::Task<T> fetch, std::function<void(T)> show);
    // Ends a save before anything was sent: shows `why`.
    void refuseSave(const LocalizedText &why);
    // Waits for `write` (true when it went through) with the page saving; see the class comment.
    QCoro::Task<void> runSave(QCoro::Task<bool> write);

    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> confirmDelete();
    // Whether a flow that waited may go on, once its guard said the page exists: the page was not
    // closed meanwhile.
    bool stillShown() const;
    void endLoad(std::exception_ptr failure, std::optional<QString> reason);
    void setSaving(bool saving);
    void render();
    void closePage(const QVariant &result = {});

    Texts m_texts;
    CatalogIcon m_leaveIcon;
    QString m_prefix;
    QString m_record;
    std::optional<QString> m_error;
    std::exception_ptr m_failure;
    bool m_retryOffered = false;
    bool m_loading = true;
    bool m_saving = false;
    std::shared_ptr<PendingSave> m_pendingSave;

    CatalogEditPages *m_pages = nullptr;
    QToolButton *m_leave;
    QToolButton *m_errorLeave;
};

template<typename T>
QCoro::Task<void> CatalogEditScreen::runLoad(QCoro::Task<T> fetch, std::function<void(T)> show) {
    const LifetimeGuard alive(this);
    // The page's language, read while the page is surely there.
    const bool vietnamese = isVietnamese(this);
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || !stillShown()) co_return;
    if (!failure) show(std::move(*value));
    endLoad(failure, failure ? std::optional<QString>(failureReason(failure, vietnamese)) : std::nullopt);
}

} // namespace qev
