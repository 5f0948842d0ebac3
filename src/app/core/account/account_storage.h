#pragma once

#include "core/account/location.h"
#include "core/account/user_account.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class OrderedJsonObject;
class SecureStorage;
class SharedPreferencesStorage;

// Fields of an account's stored configuration to change; an absent field keeps its stored value.
struct AccountConfigChanges {
    std::optional<qint64> accountIdValue = std::nullopt; // stored as "accountId"
    std::optional<QString> accountNo = std::nullopt;
    std::optional<qint64> locationId = std::nullopt;
    std::optional<QString> locationName = std::nullopt;
    std::optional<QList<Location>> locations = std::nullopt;
    std::optional<QJsonObject> systemParameters = std::nullopt;
    std::optional<QString> userType = std::nullopt;
};

struct RememberedLoginCredentials {
    QString username;
    QString password;
};

// The persistent side of the signed-in accounts: records, the active account id and each
// account's configuration in the preferences store; tokens and the remembered sign-in in the
// secure store only. Account list and configuration failures are CacheException ("CACHE_ERROR").
//
// The account key is any text from the back office: wherever it forms a preference key or a
// secure entry name it is sanitised; the records keep it as it is. Create it with make_shared
// (operations keep the storage alive until they end).
class AccountStorage : public std::enable_shared_from_this<AccountStorage> {
public:
    static QString accountsKey() { return QStringLiteral("user_accounts"); }
    static QString activeAccountIdKey() { return QStringLiteral("active_account_id"); }
    static QString useOfflineDataKey() { return QStringLiteral("use_offline_data"); }
    static QString rememberedUsernameEntry() { return QStringLiteral("remembered_login_username"); }
    static QString rememberedPasswordEntry() { return QStringLiteral("remembered_login_password"); }
    // "account_" + the sanitised account key + "_config".
    static QString configKey(const QString &accountKey);
    // Secure entries of an account's tokens. They carry a hash of the raw key beside the sanitised
    // one, so two accounts never share a token entry.
    static QString tokenEntry(const QString &accountKey);
    static QString refreshTokenEntry(const QString &accountKey);

    AccountStorage(std::shared_ptr<SecureStorage> secureStorage, std::shared_ptr<SharedPreferencesStorage> preferences);

    // Records in stored order with their tokens. Records still holding tokens in the plain
    // preferences (earlier versions) are read with them, and their tokens are then moved into the
    // secure store and the list rewritten without them. A record missing a token (as every record
    // is when the secure store in use holds none of them) is left out, and stays stored.
    QCoro::Task<QList<UserAccount>> getAllAccounts();
    // Stores these records and their tokens: each takes the place of the stored record with its
    // id, or is appended. Every other stored record stays as it is, with its token entries,
    // whether a read can list it or not; only removeAccount and clearAll take records away.
    QCoro::Task<void> saveAccounts(QList<UserAccount> accounts);
    // Removes the record with this key, listed or not, and the key's token entries.
    QCoro::Task<void> removeAccount(QString accountKey);
    QCoro::Task<bool> accountExists(QString accountKey);

    std::optional<QString> getActiveAccountId() const;
    QCoro::Task<void> setActiveAccountId(QString accountKey);
    QCoro::Task<void> clearActiveAccountId();
    // Removes the records, the active id and the accounts' token entries; configurations, the
    // remembered sign-in and the offline-data switch stay.
    QCoro::Task<void> clearAll();

    // Merges the given fields into the account's configuration: present keys keep their place,
    // new ones are appended in the order domain, env, accountId, accountNo, locationId,
    // locationName, locations, systemParameters, userType.
    QCoro::Task<void> saveAccountConfig(QString accountKey, AccountConfigChanges changes,
                                        std::optional<QString> domain = std::nullopt,
                                        std::optional<QString> env = std::nullopt);
    QCoro::Task<void> saveAccountDomainEnv(QString accountKey, QString domain, QString env);
    QCoro::Task<void> saveAccountIdAndLocationId(QString accountKey, qint64 accountId);

    std::optional<QString> getAccountDomain(const QString &accountKey) const;
    std::optional<QString> getAccountEnv(const QString &accountKey) const;
    std::optional<QString> getLocationName(const QString &accountKey) const;
    std::optional<QString> getUserType(const QString &accountKey) const;
    std::optional<qint64> getAccountIdValue(const QString &accountKey) const;
    std::optional<qint64> getLocationId(const QString &accountKey) const;
    // Text (a stored number as its text) without surrounding blanks; nothing when empty.
    std::optional<QString> getAccountNo(const QString &accountKey) const;
    QList<Location> getAccountLocations(const QString &accountKey) const;
    std::optional<QJsonObject> getSystemParameters(const QString &accountKey) const;

    // Each does nothing for an account without a configuration.
    QCoro::Task<void> removeAccountDomainEnv(QString accountKey);
    QCoro::Task<void> removeAccountIdAndLocationId(QString accountKey);
    QCoro::Task<void> clearAccountLocationData(QString accountKey);

    // The offline-data switch; true when never set.
    bool getUseOfflineData() const;
    QCoro::Task<void> setUseOfflineData(bool value);

    // The remembered sign-in never fails to its caller: failures are logged and ignored, a failed
    // read gives nothing.
    QCoro::Task<void> saveRememberedLoginCredentials(QString username, QString password);
    QCoro::Task<std::optional<RememberedLoginCredentials>> getRememberedLoginCredentials();
    QCoro::Task<void> clearRememberedLoginCredentials();
    // After a password change: when the remembered sign-in's user name is one `isThisUser`
    // accepts, it holds `password` from now on; when it cannot be read, or the new password cannot
    // be written, the remembered sign-in is removed rather than left with the old password.
    QCoro::Task<void> replaceRememberedPassword(std::function<bool(const QString &username)> isThisUser,
                                                QString password);

private:
    std::optional<QJsonObject> readConfig(const QString &accountKey) const;
    std::optional<OrderedJsonObject> readOrderedConfig(const QString &accountKey) const;
    QCoro::Task<void> writeConfig(QString accountKey, OrderedJsonObject config);
    QCoro::Task<void> removeConfigKeys(QString accountKey, QStringList keys);
    template<typename Read>
    auto configValue(const QString &accountKey, const QString &key, Read read) const;
    // A stored account record as read: the account when it was read with its tokens, else the
    // record as it is and the tokens it held that the secure store lacks (by secure entry).
    struct StoredAccountRecord {
        std::optional<UserAccount> account;
        QJsonObject kept;
        QHash<QString, QString> tokens;
    };
    QCoro::Task<void> rewriteWithoutPlainTokens(QList<StoredAccountRecord> records);
    QStringList storedAccountIds() const;
    // The stored list as each record's text and its id (empty when it has none), so records
    // passed through keep every byte. Fails when the stored list is no JSON list.
    struct StoredRecordText {
        QString id;
        QByteArray text;
    };
    QList<StoredRecordText> storedRecordTexts() const;
    QCoro::Task<void> writeRecordTexts(QList<StoredRecordText> records);
    QCoro::Task<void> deleteTokenEntries(QString accountKey);

    std::shared_ptr<SecureStorage> m_secure;
    std::shared_ptr<SharedPreferencesStorage> m_prefs;
};

} // namespace qev
