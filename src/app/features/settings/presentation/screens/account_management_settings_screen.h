#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/account/user_account.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class Clock;
class ProgressSpinner;
class ToggleSwitch;
struct LocalizedText;
struct SyncContext;

// "Quản lý tài khoản" / "Manage Accounts": whether background sync runs for the account in use,
// the app-wide offline-data switch, the session's account and store, the offline store's counts
// with a manual and a full sync, and the signed-in accounts (switch, details, removal, adding one
// through the sign-in screen). It keeps nothing of its own: accounts are the SessionManager's, the
// offline store and sync the OfflineModule's and SyncModule's; what it shows is computed anew on
// every refresh from them and from the watched account entries.
//
// After its first frame it opens the current account's offline store and starts its sync when
// that is not done yet (a failure is only printed) and reads the offline-data switch. The two
// sync actions run one at a time; each reports what its run did in a snack bar. Results that
// arrive after the page has gone show nothing.
//
// Code: the page and its cards in account_management_settings_screen.cpp, the sync controls in
// account_management_sync.cpp, the account list in account_management_list.cpp, the removal in
// account_management_removal.cpp, their shared look in account_management_look.h.
class AccountManagementSettingsScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    enum class SyncChip { on, off, notAvailable };

    // `clock` gives "now" for the relative times of the accounts; the system clock when none.
    explicit AccountManagementSettingsScreen(std::shared_ptr<const Clock> clock = nullptr, QWidget *parent = nullptr);
    ~AccountManagementSettingsScreen() override;

    // The time from `time` to `now` as the account cards show it: "Just now" under a minute (and
    // for a time to come), then whole minutes, hours or days ("5 minutes ago", the same word for
    // one), and from seven days on the date of `time` as day/month/year without leading zeros.
    static QString formatDateTime(const QDateTime &time, const QDateTime &now);

    SyncChip syncChip() const { return m_chip; }
    // Whether the first frame's steps have ended.
    bool hasStarted() const { return m_startEnded; }
    bool isManualSyncRunning() const { return m_manualSyncRunning; }
    bool isFullSyncRunning() const { return m_fullSyncRunning; }
    // The offline-data switch as read; none until read.
    std::optional<bool> useOfflineData() const { return m_useOfflineData; }
    // The accounts shown, in order (empty while they load or failed).
    const QList<UserAccount> &shownAccounts() const { return m_accounts; }

Q_SIGNALS:
    // After the first frame's steps (opening the offline store, reading the switch) ended.
    void startEnded();
    // After each action the user started (switch, sync, account change) ended, however it ended,
    // while the page was still there.
    void actionEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the page shows of the session, the offline store and the sync, read now.
    struct Situation {
        std::optional<QString> accountKey;
        bool openForThisAccount = false;
        bool syncRunning = false;
    };
    Situation readSituation() const;

    QCoro::Task<void> start();
    QCoro::Task<void> ensureOfflineModuleOpen();
    void loadUseOfflineData();
    QCoro::Task<void> handleUseOfflineDataToggle(bool value);
    void handleRefreshStats();
    QCoro::Task<void> handleManualSync();
    QCoro::Task<void> handleFullSync();
    // The outcome snack bar of a sync: `done` only when the cycle's record says it succeeded,
    // else `failed` followed by why (and how many sales still wait).
    void showSyncOutcome(const std::optional<SyncContext> &record, std::exception_ptr error, const LocalizedText &done,
                         const LocalizedText &failed, std::chrono::milliseconds duration);
    QCoro::Task<void> setActiveAccount(UserAccount account);
    QCoro::Task<void> showAccountDetails(UserAccount account);
    QCoro::Task<void> confirmRemoveAccount(UserAccount account, bool isActive);
    void runAction(QCoro::Task<void> action, const QString &what);

    void refresh();
    void refreshStats();
    void themeSyncChip();
    void refreshSyncButtons();
    void themeSyncButtons();
    void buildAccountsList();
    QWidget *buildAccountCard(const UserAccount &account, bool isActive, int index);
    QString formatDateTime(const QDateTime &time) const;
    // "No offline database open" in orange, as both sync actions say it.
    void showNoDatabase();

    std::shared_ptr<const Clock> m_clock;
    bool m_started = false;
    bool m_startEnded = false;
    bool m_manualSyncRunning = false;
    bool m_fullSyncRunning = false;
    std::optional<bool> m_useOfflineData;
    SyncChip m_chip = SyncChip::notAvailable;
    QList<UserAccount> m_accounts;

    QFrame *m_header;
    QLabel *m_title;
    QFrame *m_chipFrame;
    QLabel *m_chipIcon;
    QLabel *m_chipText;
    QFrame *m_dataSourceCard;
    QLabel *m_offlineLine;
    ToggleSwitch *m_offlineSwitch;
    QFrame *m_sessionCard;
    QLabel *m_accountIdValue;
    QLabel *m_locationIdValue;
    QLabel *m_locationNameValue;
    QFrame *m_offlineCard;
    QToolButton *m_refreshStats;
    QStackedWidget *m_stats;
    QLabel *m_productCount;
    QLabel *m_customerCount;
    QBoxLayout *m_syncRow;
    QPushButton *m_syncNow;
    QPushButton *m_fullSync;
    ProgressSpinner *m_syncNowSpinner;
    ProgressSpinner *m_fullSyncSpinner;
    QWidget *m_accountsHost;
    QVBoxLayout *m_accountsLayout;
    QPushButton *m_addAccount;
};

} // namespace qev
