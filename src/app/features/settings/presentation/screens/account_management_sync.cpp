/*
 * Lets the user fill the offline store on demand and see how the run ended. A sync action first
 * checks that a store is open, raises its running flag, shows a lasting progress message and
 * awaits the sync module. The returned record or the caught exception then goes to one function
 * that picks the outcome message. The running flags are the shared state: they bar a second run
 * and decide the buttons' text, icon and spinner. Code that resumes after an await must check that
 * the page or the container still exists before using it.
 */
#include "features/settings/presentation/screens/account_management_settings_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/account_avatar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/status_icon.h"
#include "core/account/account_providers.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/state_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/offline/offline_module_provider.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/controllers/account_removal.h"
#include "features/settings/presentation/screens/account_management_look.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/settings_texts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace qev {

// The page's sync controls: the offline store opened for the account in use, the offline-data
// switch, the store's counts, and the manual and full sync with their progress and outcome snack
// bars. The runs belong to the SyncModule; the page only starts them and shows what they did.

using namespace accountpage;

namespace {

// The plain strings are shown as they stand, while the LocalizedText pairs go through
// localizedText and follow the language of the page.
const QString kSyncNow = QStringLiteral("Đồng bộ ngay");
const QString kSyncNowRunning = QStringLiteral("Đang đồng bộ...");
const QString kFullSync = QStringLiteral("Đồng bộ toàn bộ");
const QString kFullSyncRunning = QStringLiteral("Đang đồng bộ toàn bộ...");
const QString kNoDatabase = QStringLiteral("Offline database chưa được mở. Vui lòng chọn cửa hàng trước.");
const QString kSyncing = QStringLiteral("Đang đồng bộ dữ liệu...");
constexpr LocalizedText kSyncDone{"Đồng bộ thành công!", "Sync completed!"};
// Ends in a colon and a space because the reason is appended directly to it.
constexpr LocalizedText kSyncFailed{"Lỗi đồng bộ: ", "Sync failed: "};
const QString kFullSyncQuestion = QStringLiteral(
    "Thao tác này sẽ xóa toàn bộ dữ liệu offline và đồng bộ lại từ năm 2000. Bạn có chắc chắn muốn tiếp tục?");
const QString kFullSyncConfirm = QStringLiteral("Đồng bộ");
const QString kCancelVi = QStringLiteral("Hủy");
const QString kNoAccountKey = QStringLiteral("Không tìm thấy tài khoản đang dùng");
const QString kFullSyncing = QStringLiteral("Đang xóa và đồng bộ lại dữ liệu...");
constexpr LocalizedText kFullSyncDone{"Đồng bộ toàn bộ thành công!", "Full sync completed!"};
constexpr LocalizedText kFullSyncFailed{"Lỗi đồng bộ toàn bộ: ", "Full sync failed: "};
// Why a cycle did not succeed, where no failure of the back office or this device says it.
constexpr LocalizedText kSyncBusy{"Một lần đồng bộ khác đang chạy, vui lòng thử lại sau",
                                  "Another sync is running, please try again later"};
// %1 takes the count of waiting sales. The pair after it has no number and serves when the outcome
// reports unsent sales but the count is 0.
constexpr LocalizedText kSalesUnsent{"Còn %1 hóa đơn chưa gửi được lên hệ thống",
                                     "Sales not sent to the system yet: %1"};
constexpr LocalizedText kSomeUnsent{"Có giao dịch chưa gửi được lên hệ thống",
                                    "Some sales could not be sent to the system"};
constexpr LocalizedText kSyncDidNotRun{"Đồng bộ chưa chạy", "The sync did not run"};

// Two arrows chasing each other round a circle; crossed out when sync is off.
QIcon syncIcon(const QColor &color, int size, bool crossed) {
    // The painter captures colour and size by value, so it does not depend on this function's
    // arguments still existing when it is called. The points of the stroke are grid coordinates,
    // not pixels, so the same numbers serve every icon size.
    return paintedIcon(size, [color, size, crossed](QPainter &painter) {
        paintDrawnIcon(painter, DrawnIcon::refresh, QRectF(0, 0, size, size), color);
        if (!crossed) return;
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(21, 21));
        });
    });
}

// Two opposed horizontal arrows: the full resync.
QIcon twoArrowsIcon(const QColor &color, int size) {
    // The upper arrow points right with its tip at (20, 8), the lower one left with its tip at (4,
    // 16). Each is a shaft and two strokes that meet at the tip.
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(4, 8), QPointF(20, 8));
            p.drawLine(QPointF(16, 4), QPointF(20, 8));
            p.drawLine(QPointF(16, 12), QPointF(20, 8));
            p.drawLine(QPointF(20, 16), QPointF(4, 16));
            p.drawLine(QPointF(8, 12), QPointF(4, 16));
            p.drawLine(QPointF(8, 20), QPointF(4, 16));
        });
    });
}

void showProgress(QWidget *context, const QString &text) {
    // The progress replaces what is shown, so that the outcome, which replaces the progress, is
    // never queued behind an older message.
    hideCurrentSnackBar(context);
    SnackBarOptions options;
    options.text = text;
    options.background = AppThemeData(context).colors().primary;
    options.icon = SnackBarIcon::progress;
    // An hour stands for "until replaced": the outcome takes this message down when the run ends.
    // A run longer than that would go on without its message.
    options.duration = std::chrono::seconds(3600);
    showSnackBar(context, options);
}

void showOutcome(QWidget *context, const QString &text, bool success, std::chrono::milliseconds duration) {
    hideCurrentSnackBar(context);
    SnackBarOptions options;
    options.text = text;
    options.kind = success ? SnackBarKind::success : SnackBarKind::failure;
    options.icon = success ? SnackBarIcon::check : SnackBarIcon::error;
    // Only a success uses the duration passed in. A failure keeps the default of SnackBarOptions,
    // which is why the caller can pass an empty duration for it.
    if (success) options.duration = duration;
    showSnackBar(context, options);
}

// Why the cycle of `record` did not succeed, in the language of `context`; null when it did. The
// sales still waiting are told whatever else went wrong.
QString syncFailureText(const QObject *context, const SyncContext &record) {
    // Success alone is not enough: a cycle marked successful with 3 sales still waiting goes on to
    // the switch and is reported as a failure. The caller tests for a null string, so returning
    // null here is what selects the success message.
    if (record.success && record.unsentSales == 0) return QString();
    const bool vietnamese = isVietnamese(context);
    const QString unsent = record.unsentSales > 0 ? localizedText(context, kSalesUnsent).arg(record.unsentSales)
                                                  : QString();
    QString reason;
    // A SyncOutcome without a case would leave the reason null, which the caller reads as success
    // when no sales wait. A new outcome therefore needs its own case here.
    switch (record.outcome) {
    case SyncOutcome::busy: reason = localizedText(context, kSyncBusy); break;
    case SyncOutcome::salesUnsent: reason = unsent.isEmpty() ? localizedText(context, kSomeUnsent) : unsent; break;
    case SyncOutcome::succeeded:
        // With sales waiting, their count becomes the whole reason, as nothing else went wrong.
        if (unsent.isEmpty()) return QString();
        reason = unsent;
        break;
    case SyncOutcome::unreachable:
    case SyncOutcome::pullFailed:
    case SyncOutcome::failed: reason = failureReason(record.failure(), vietnamese); break;
    }
    // Adds the count to a reason that does not already consist of it. A busy cycle with 2 waiting
    // sales reads "Another sync is running, please try again later. Sales not sent to the system
    // yet: 2", while an outcome of unsent sales gives the count once.
    if (!unsent.isEmpty() && reason != unsent) reason += QStringLiteral(". ") + unsent;
    return reason;
}

} // namespace

// Does nothing when no account is in use or its store is already open, so repeated calls do not
// start it again. Failures end here in a debug line and do not reach the awaiting code. After the
// await no member of the page is used, so the guarded container pointer is the only check needed.
QCoro::Task<void> AccountManagementSettingsScreen::ensureOfflineModuleOpen() {
    const Situation situation = readSituation();
    if (!situation.accountKey || situation.openForThisAccount) co_return;
    // The container may go with the window while the store opens; the flow then ends quietly.
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    try {
        QCoro::Task<void> starting = startOfflineForAccount(*container, *situation.accountKey);
        co_await std::move(starting);
        // Counts read before the store was open are out of date now, so they are dropped to be
        // read again.
        if (container) container->invalidate(offlineDataStatsProvider);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Failed to initialize offline module: ") +
                                  describeException(std::current_exception());
    }
}

// Until this has run the member is empty, which means "not read yet" and differs from a stored
// false.
void AccountManagementSettingsScreen::loadUseOfflineData() {
    m_useOfflineData = ProviderContainer::of(this).read(sessionManagerProvider)->getUseOfflineData();
    refresh();
}

QCoro::Task<void> AccountManagementSettingsScreen::handleUseOfflineDataToggle(bool value) {
    const LifetimeGuard alive(this);
    const std::shared_ptr<SessionManager> manager = ProviderContainer::of(this).read(sessionManagerProvider);
    // The switch shows the stored value, not the press, until the value is stored.
    refresh();
    // If storing throws, the exception leaves the coroutine before the member is changed. With
    // false stored and the switch pressed on, the page shows off during the write and turns on
    // only after it has succeeded.
    QCoro::Task<void> storing = manager->setUseOfflineData(value);
    co_await std::move(storing);
    if (!alive) co_return;
    m_useOfflineData = value;
    refresh();
}

// Ends the action as soon as the old counts are dropped; the signal does not wait for new ones to
// arrive.
void AccountManagementSettingsScreen::handleRefreshStats() {
    ProviderContainer::of(this).invalidate(offlineDataStatsProvider);
    Q_EMIT actionEnded();
}

void AccountManagementSettingsScreen::showNoDatabase() {
    SnackBarOptions options;
    options.text = kNoDatabase;
    options.kind = SnackBarKind::warning;
    options.icon = SnackBarIcon::error;
    options.duration = std::chrono::seconds(3);
    showSnackBar(this, options);
}

QCoro::Task<void> AccountManagementSettingsScreen::handleManualSync() {
    if (m_manualSyncRunning) co_return;
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    // Tested before the flag is raised, so this early return has no state to restore.
    if (!container->read(offlineModuleProvider)->currentAccountId()) {
        showNoDatabase();
        co_return;
    }
    // Must be set before the first await: the event loop runs while the sync is awaited, and
    // another press then stops at the check at the top.
    m_manualSyncRunning = true;
    refreshSyncButtons();
    // The record of the cycle, not the call's end, says how it went: syncNow ends normally also
    // when the back office was unreachable, another cycle held the account or sales stayed unsent.
    std::optional<SyncContext> record;
    std::exception_ptr error;
    try {
        // The shared pointer lives in the coroutine's frame until the run has ended, so the module
        // stays alive even if the container goes meanwhile.
        const std::shared_ptr<SyncModule> sync = readSyncModule(*container);
        showProgress(this, kSyncing);
        QCoro::Task<SyncContext> syncing = sync->syncNow();
        record = co_await std::move(syncing);
        if (container) container->invalidate(offlineDataStatsProvider);
    } catch (...) {
        // The exception is kept instead of handled here, so that a failed run takes the same path
        // as a finished one and the running flag is lowered in both cases.
        error = std::current_exception();
    }
    // Nothing of the page may be touched before this check, neither the snack bar nor the flag,
    // since the page can be destroyed during the await.
    if (!alive) co_return;
    showSyncOutcome(record, error, kSyncDone, kSyncFailed, std::chrono::seconds(2));
    m_manualSyncRunning = false;
    refresh();
}

QCoro::Task<void> AccountManagementSettingsScreen::handleFullSync() {
    if (m_manualSyncRunning || m_fullSyncRunning) co_return;
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    if (!container->read(offlineModuleProvider)->currentAccountId()) {
        showNoDatabase();
        co_return;
    }
    ConfirmDialogOptions question;
    question.title = kFullSync;
    question.message = kFullSyncQuestion;
    question.cancelText = kCancelVi;
    question.confirmText = kFullSyncConfirm;
    question.destructive = true;
    QCoro::Task<bool> asking = showConfirmDialog(this, question);
    const bool confirmed = co_await std::move(asking);
    // Everything is checked again because the dialog can stay open for any length of time. The
    // running flag is not raised while it is open, so a manual sync may have begun or the page may
    // have closed since the first checks.
    if (!alive || !confirmed || m_manualSyncRunning || m_fullSyncRunning || !container) co_return;

    m_fullSyncRunning = true;
    refreshSyncButtons();
    std::optional<SyncContext> record;
    std::exception_ptr error;
    try {
        // The key is read after the question was answered, so the resync runs for the account in
        // use now and not for the one in use when the button was pressed.
        const std::optional<QString> key = readSituation().accountKey;
        if (!key) {
            // The page was opened for an account that is gone meanwhile: said in the shop's words.
            qWarning() << "A full sync was asked without an account key";
            // Caught just below, so the refusal is shown like any other failure and the flag is
            // lowered. It comes before the progress message, which therefore never appears in this
            // case.
            throw StateRefusal(kNoAccountKey);
        }
        showProgress(this, kFullSyncing);
        const std::shared_ptr<SyncModule> sync = readSyncModule(*container);
        QCoro::Task<SyncContext> resyncing = sync->fullResync(*key);
        record = co_await std::move(resyncing);
        if (container) container->invalidate(offlineDataStatsProvider);
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    showSyncOutcome(record, error, kFullSyncDone, kFullSyncFailed, std::chrono::seconds(3));
    m_fullSyncRunning = false;
    refresh();
}

void AccountManagementSettingsScreen::showSyncOutcome(const std::optional<SyncContext> &record,
                                                      std::exception_ptr error, const LocalizedText &done,
                                                      const LocalizedText &failed, std::chrono::milliseconds duration) {
    QString failure;
    // An exception comes first, then a missing record or one with an empty account id, which
    // counts as a sync that did not run. The record is read for its outcome only in the last
    // branch, where it is known to exist.
    if (error) failure = settingsFailureReason(this, error);
    else if (!record || record->accountId.isEmpty()) failure = localizedText(this, kSyncDidNotRun);
    else failure = syncFailureText(this, *record);
    if (failure.isNull()) showOutcome(this, localizedText(this, done), true, duration);
    else showOutcome(this, localizedText(this, failed) + failure, false, {});
}

void AccountManagementSettingsScreen::themeSyncChip() {
    // In the colours of the theme of now: the chip is coloured again when the theme changes.
    const AppColors colors = AppThemeData(this).colors();
    // Off and not available look alike: both are grey with a crossed icon.
    const QColor chipColor = m_chip == SyncChip::on ? colors.primary : kGrey;
    const QColor chipBackground = tinted(chipColor, 0.10, colors.surface);
    // The ink depends on the tinted background, so the background has to be worked out first. Text
    // and icon share this ink.
    const QColor chipText = readableOn(chipColor, chipBackground);
    // By its own sheet: a palette given the label is taken back by the theme's when it changes.
    m_chipText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(chipText)));
    m_chipIcon->setPixmap(syncIcon(chipText, 16, m_chip != SyncChip::on).pixmap(16, 16));
    // The selector names the chip itself because QLabel is also a QFrame: a plain QFrame rule
    // would paint the background and rounded corners on the labels inside too.
    m_chipFrame->setStyleSheet(
        QStringLiteral("QFrame#accountManagementSyncChip { background: %1; border-radius: 12px; }")
            .arg(cssColor(chipBackground)));
}

void AccountManagementSettingsScreen::refreshStats() {
    // isVisibleTo asks whether the card would show once the page does, so the counts are also
    // filled in before the page is on screen. With the card hidden the provider is not read at
    // all.
    if (!m_offlineCard->isVisibleTo(this)) return;
    const AsyncValue<OfflineDataStats> stats = ProviderContainer::of(this).read(offlineDataStatsProvider);
    // The error is tested first, so it wins even if a value is present as well. The indexes are
    // the stack's pages: 0 while there is no result, 1 for an error, 2 for the counts.
    if (stats.hasError()) m_stats->setCurrentIndex(1);
    else if (!stats.hasValue()) m_stats->setCurrentIndex(0);
    else {
        m_productCount->setText(QString::number(stats.value().productCount));
        m_customerCount->setText(QString::number(stats.value().customerCount));
        m_stats->setCurrentIndex(2);
    }
}

// Must follow every change of a running flag. Either run disables both buttons, but only the
// button whose run is going changes its text and shows its spinner: during a full sync the manual
// button is disabled with its usual label.
void AccountManagementSettingsScreen::refreshSyncButtons() {
    const bool busy = m_manualSyncRunning || m_fullSyncRunning;
    m_syncNow->setText(m_manualSyncRunning ? kSyncNowRunning : kSyncNow);
    m_fullSync->setText(m_fullSyncRunning ? kFullSyncRunning : kFullSync);
    m_syncNow->setEnabled(!busy);
    m_fullSync->setEnabled(!busy);
    m_syncNowSpinner->setVisible(m_manualSyncRunning);
    m_fullSyncSpinner->setVisible(m_fullSyncRunning);
    // Comes last because the spinner's position is taken from the button's size hint, which
    // depends on the text set above.
    themeSyncButtons();
}

void AccountManagementSettingsScreen::themeSyncButtons() {
    const AppColors colors = AppThemeData(this).colors();
    // A theme's ink on its primary or warning colour may be too faint to read: darkened then.
    const QColor nowInk = readableOn(colors.onPrimary, colors.primary);
    const QColor fullInk = readableOn(colors.onWarning, colors.warning);
    m_syncNow->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(nowInk)));
    m_fullSync->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(fullInk)));
    // The icon is removed during a run, leaving the spinner as the only sign beside the text.
    m_syncNow->setIcon(m_manualSyncRunning ? QIcon() : syncIcon(nowInk, 18, false));
    m_fullSync->setIcon(m_fullSyncRunning ? QIcon() : twoArrowsIcon(fullInk, 18));
    m_syncNowSpinner->setColor(nowInk);
    m_fullSyncSpinner->setColor(fullInk);
    for (QPushButton *button : {m_syncNow, m_fullSync}) {
        ProgressSpinner *spinner = button == m_syncNow ? m_syncNowSpinner : m_fullSyncSpinner;
        // Sits 12 pixels from the left edge and centres a height of 16: a size hint 40 high gives
        // (40 - 16) / 2 = 12 from the top. The hint is read after the style sheet and icon are
        // set, as both can change it.
        spinner->move(12, (button->sizeHint().height() - 16) / 2);
    }
}

} // namespace qev
