/*
 * Keeps the signed-in accounts across two stores: tokens in the secure store, and the list of
 * records plus one configuration object per account in the plain preferences. Tokens are written
 * before the record that needs them and deleted after it, so an interruption leaves spare entries
 * rather than a listed account without tokens. Configuration getters read through `configValue`,
 * while changes read the stored object, edit it and write it back whole. Account and configuration
 * read failures surface as CacheException, whereas the remembered sign-in methods only log theirs.
 */
#include "core/account/account_storage.h"

#include "core/exceptions/app_exception.h"
#include "core/storage/ordered_json_object.h"
#include "core/storage/secure_storage.h"
#include "core/storage/shared_preferences_storage.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/safe_key.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>

namespace qev {

namespace {

// These spellings are the keys of configurations already on disk: after a change here, existing
// values would read as absent.
const QString kDomain = QStringLiteral("domain");
const QString kEnv = QStringLiteral("env");
const QString kAccountId = QStringLiteral("accountId");
const QString kAccountNo = QStringLiteral("accountNo");
const QString kLocationId = QStringLiteral("locationId");
const QString kLocationName = QStringLiteral("locationName");
const QString kLocations = QStringLiteral("locations");
const QString kSystemParameters = QStringLiteral("systemParameters");
const QString kUserType = QStringLiteral("userType");
// Where earlier versions kept an account's tokens, in its record in the plain preferences.
const QString kToken = QStringLiteral("token");
const QString kRefreshToken = QStringLiteral("refreshToken");

// The text of a failure, for messages that name the failing step and then say why.
QString failureText(const std::exception &error) {
    // The three types tested here carry their text as a QString; anything else falls back to
    // `what()`, read as UTF-8.
    if (const auto *app = dynamic_cast<const AppException *>(&error)) return app->message();
    if (const auto *read = dynamic_cast<const JsonReadError *>(&error)) return read->message();
    if (const auto *secure = dynamic_cast<const SecureStorageError *>(&error)) return secure->message();
    return QString::fromUtf8(error.what());
}

// Checks the syntax only; each caller tests for the list or object it expects. The error gives the
// parser's reason and offset but none of the stored text.
QJsonDocument parseJson(const QString &text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw std::runtime_error(
            QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset).toStdString());
    }
    return doc;
}

QByteArray locationsJson(const QList<Location> &locations) {
    JsonWriter writer;
    writer.beginArray();
    for (const Location &location : locations) location.writeJson(writer);
    writer.endArray();
    return writer.take();
}

} // namespace

QString AccountStorage::configKey(const QString &accountKey) {
    return QStringLiteral("account_") + safeKeyPart(accountKey) + QStringLiteral("_config");
}

// Token entries are named through `uniqueSafeKeyPart`, the configuration through `safeKeyPart`.
// Changing either mapping would leave existing entries under names that are no longer looked up.
QString AccountStorage::tokenEntry(const QString &accountKey) {
    return QStringLiteral("account_") + uniqueSafeKeyPart(accountKey) + QStringLiteral("_token");
}

QString AccountStorage::refreshTokenEntry(const QString &accountKey) {
    return QStringLiteral("account_") + uniqueSafeKeyPart(accountKey) + QStringLiteral("_refresh_token");
}

AccountStorage::AccountStorage(std::shared_ptr<SecureStorage> secureStorage,
                               std::shared_ptr<SharedPreferencesStorage> preferences)
    : m_secure(std::move(secureStorage)), m_prefs(std::move(preferences)) {}

// ---- account records ----

QCoro::Task<QList<UserAccount>> AccountStorage::getAllAccounts() {
    // Keeps the storage alive while the coroutine waits, even if its last outside owner lets go.
    // It requires the object to be owned by a shared_ptr, as accountStorageProvider makes it;
    // otherwise shared_from_this throws.
    const auto self = shared_from_this();
    QList<UserAccount> accounts;
    // Every record as found, for a rewrite: those read carry their tokens, the others what the
    // secure store lacks of theirs.
    QList<StoredAccountRecord> records;
    bool tokensInPlainText = false;
    try {
        const std::optional<QString> text = m_prefs->getString(accountsKey());
        // No list yet is a normal state and gives no accounts, while a list that cannot be parsed
        // is an error.
        if (!text || text->isEmpty()) co_return accounts;
        const QJsonDocument doc = parseJson(*text);
        if (!doc.isArray()) throw std::runtime_error("the stored accounts are not a JSON list");
        for (const QJsonValue &element : doc.array()) {
            // One element of the wrong kind fails the whole load. The throw comes before any
            // rewrite, so the stored list stays as it is.
            if (!element.isObject()) {
                throw std::runtime_error(QStringLiteral("an account record is a %1, not an object")
                                             .arg(json::kindName(element))
                                             .toStdString());
            }
            const QJsonObject record = element.toObject();
            UserAccount account = UserAccount::fromJson(record);
            const QJsonValue legacyToken = record.value(kToken);
            const QJsonValue legacyRefresh = record.value(kRefreshToken);
            // The presence of the key is what counts, whatever its value: a record holding a null
            // token is rewritten as well.
            tokensInPlainText = tokensInPlainText || record.contains(kToken) || record.contains(kRefreshToken);

            const std::optional<QString> token = co_await m_secure->read(tokenEntry(account.id));
            const std::optional<QString> refreshToken = co_await m_secure->read(refreshTokenEntry(account.id));
            // The secure store wins over a copy in the record; the record's own token, already in
            // `account`, serves only when the secure store has none.
            if (token) account.token = *token;
            if (refreshToken) account.refreshToken = *refreshToken;
            // Both tokens must come from somewhere. If the record has a plain token but the
            // refresh token is in neither place, the account is not returned, yet its record and
            // that one token are kept for the rewrite.
            if ((!token && !legacyToken.isString()) || (!refreshToken && !legacyRefresh.isString())) {
                // Left out of the accounts, but never out of the stored list.
                StoredAccountRecord kept{std::nullopt, record, {}};
                // Only tokens the secure store lacks are noted, so for such a record the rewrite
                // never replaces a secure entry with the plain copy.
                if (!token && legacyToken.isString()) kept.tokens.insert(tokenEntry(account.id), account.token);
                if (!refreshToken && legacyRefresh.isString())
                    kept.tokens.insert(refreshTokenEntry(account.id), account.refreshToken);
                records.append(std::move(kept));
                continue;
            }
            records.append(StoredAccountRecord{account, {}, {}});
            accounts.append(account);
        }
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to load accounts: ") + failureText(error));
    }

    if (tokensInPlainText) {
        // Tokens go into the secure store first, then the list is rewritten without them: an
        // interruption in between leaves them in both places, never in neither.
        try {
            co_await rewriteWithoutPlainTokens(records);
            qInfo().noquote() << QStringLiteral("✅ Stored tokens moved into the secure store");
        } catch (const std::exception &error) {
            // Logged and not thrown, because the accounts themselves were read. If the list was
            // not rewritten, the plain tokens are still in it and the next load tries the move
            // again.
            qWarning().noquote() << QStringLiteral("❌ Moving stored tokens into the secure store failed: ") +
                                        failureText(error);
        }
    }
    co_return accounts;
}

// A failed secure write throws before the list is stored, so the old list with its plain tokens
// remains. `records` is taken by value because the coroutine uses it across waits.
QCoro::Task<void> AccountStorage::rewriteWithoutPlainTokens(QList<StoredAccountRecord> records) {
    const auto self = shared_from_this();
    JsonWriter writer;
    writer.beginArray();
    for (const StoredAccountRecord &record : records) {
        // A set `account` marks a record that was read whole with both tokens; the others carry
        // their original JSON in `kept`.
        if (record.account) {
            co_await m_secure->write(tokenEntry(record.account->id), record.account->token);
            co_await m_secure->write(refreshTokenEntry(record.account->id), record.account->refreshToken);
            record.account->writeStoredJson(writer);
            continue;
        }
        for (auto it = record.tokens.begin(); it != record.tokens.end(); ++it) co_await m_secure->write(it.key(), *it);
        // A record that cannot be read whole keeps every other key as it was.
        QJsonObject kept = record.kept;
        // The plain copies go only after the writes above have succeeded for this record.
        kept.remove(kToken);
        kept.remove(kRefreshToken);
        writer.value(kept);
    }
    writer.endArray();
    // Every record stays, so no account's token entries are dropped here.
    co_await m_prefs->setString(accountsKey(), QString::fromUtf8(writer.take()));
}

QStringList AccountStorage::storedAccountIds() const {
    // Only used to find token entries to delete, so an unreadable list gives none rather than
    // stopping the caller.
    QStringList ids;
    try {
        const std::optional<QString> text = m_prefs->getString(accountsKey());
        if (!text || text->isEmpty()) return ids;
        // Broken JSON gives a null document, whose array is empty, so it yields no ids without
        // throwing. Records whose id is not a string are skipped.
        for (const QJsonValue &element : QJsonDocument::fromJson(text->toUtf8()).array()) {
            const QJsonValue id = element.toObject().value(QStringLiteral("id"));
            if (id.isString()) ids.append(id.toString());
        }
    } catch (const std::exception &) {}
    return ids;
}

// Uses m_secure again after the first wait, so the caller must keep the storage alive;
// `removeAccount` and `clearAll` do so through their own `self`.
QCoro::Task<void> AccountStorage::deleteTokenEntries(QString accountKey) {
    co_await m_secure->remove(tokenEntry(accountKey));
    co_await m_secure->remove(refreshTokenEntry(accountKey));
}

// Splits the list into the raw text of each record, so that a change to one account writes the
// others back without decoding and re-encoding them. A record without a string id is still
// returned, with a null id, and so survives the rewrite.
QList<AccountStorage::StoredRecordText> AccountStorage::storedRecordTexts() const {
    const std::optional<QString> text = m_prefs->getString(accountsKey());
    QList<StoredRecordText> records;
    if (!text || text->isEmpty()) return records;
    for (const QByteArray &element : jsonListElements(text->toUtf8())) {
        const QJsonValue id = QJsonDocument::fromJson(element).object().value(QStringLiteral("id"));
        records.append(StoredRecordText{id.isString() ? id.toString() : QString(), element});
    }
    return records;
}

// Joins the texts as they are: records A and B become [A,B], and no records become []. Each text
// must therefore already be one complete JSON value.
QCoro::Task<void> AccountStorage::writeRecordTexts(QList<StoredRecordText> records) {
    QByteArray list = "[";
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0) list += ',';
        list += records.at(i).text;
    }
    list += ']';
    co_await m_prefs->setString(accountsKey(), QString::fromUtf8(list));
}

// Merges into the stored list rather than replacing it: with A and B stored, saving B and C gives
// A, the new B, then C. Dropping an account takes `removeAccount`.
QCoro::Task<void> AccountStorage::saveAccounts(QList<UserAccount> accounts) {
    const auto self = shared_from_this();
    try {
        // Tokens first: an interruption before the list is written leaves entries without a
        // record, never a record without its tokens.
        for (const UserAccount &account : accounts) {
            co_await m_secure->write(tokenEntry(account.id), account.token);
            co_await m_secure->write(refreshTokenEntry(account.id), account.refreshToken);
        }
        // The list is read only now, after the last wait, so nothing written meanwhile is lost.
        QList<StoredRecordText> records = storedRecordTexts();
        for (const UserAccount &account : accounts) {
            JsonWriter writer;
            account.writeStoredJson(writer);
            StoredRecordText record{account.id, writer.take()};
            // A stored account keeps its place in the list and a new one goes to the end. If the
            // same id comes twice in `accounts`, the later one replaces the earlier.
            const auto same = std::find_if(records.begin(), records.end(),
                                           [&](const StoredRecordText &stored) { return stored.id == account.id; });
            if (same != records.end()) *same = std::move(record);
            else records.append(std::move(record));
        }
        co_await writeRecordTexts(std::move(records));
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to save accounts: ") + failureText(error));
    }
}

// Takes out the record and the tokens only; the account's configuration and the active account id
// are left as they are.
QCoro::Task<void> AccountStorage::removeAccount(QString accountKey) {
    const auto self = shared_from_this();
    try {
        QList<StoredRecordText> records = storedRecordTexts();
        const qsizetype removed = records.removeIf(
            [&](const StoredRecordText &record) { return record.id == accountKey; });
        // The list is rewritten only if something was removed, but the token entries are deleted
        // either way, so repeating an interrupted removal clears what it left behind.
        if (removed > 0) co_await writeRecordTexts(std::move(records));
        // The record goes first: an interruption leaves token entries without a record, never a
        // listed account without its tokens.
        co_await deleteTokenEntries(accountKey);
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to remove account: ") + failureText(error));
    }
}

// Goes by what `getAllAccounts` returns, so a stored record with a missing token counts as not
// existing. The call can also trigger the move of plain tokens, and it throws if the list cannot
// be loaded.
QCoro::Task<bool> AccountStorage::accountExists(QString accountKey) {
    const auto self = shared_from_this();
    const QList<UserAccount> accounts = co_await getAllAccounts();
    co_return std::any_of(accounts.begin(), accounts.end(),
                          [&](const UserAccount &account) { return account.id == accountKey; });
}

// Gives the id as stored, without checking that the list still has an account by that id.
std::optional<QString> AccountStorage::getActiveAccountId() const { return m_prefs->getString(activeAccountIdKey()); }

QCoro::Task<void> AccountStorage::setActiveAccountId(QString accountKey) {
    co_await m_prefs->setString(activeAccountIdKey(), accountKey);
}

QCoro::Task<void> AccountStorage::clearActiveAccountId() { co_await m_prefs->remove(activeAccountIdKey()); }

// Clears the list, the active id and the token entries of the listed accounts. Configurations,
// switches and the remembered sign-in stay.
QCoro::Task<void> AccountStorage::clearAll() {
    const auto self = shared_from_this();
    try {
        // The ids must be read before the list is removed, since they are what names the token
        // entries to delete.
        const QStringList ids = storedAccountIds();
        co_await m_prefs->remove(accountsKey());
        co_await m_prefs->remove(activeAccountIdKey());
        for (const QString &id : ids) co_await deleteTokenEntries(id);
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to clear accounts: ") + failureText(error));
    }
}

// ---- configuration ----

std::optional<QJsonObject> AccountStorage::readConfig(const QString &accountKey) const {
    try {
        const std::optional<QString> text = m_prefs->getString(configKey(accountKey));
        // Missing or empty text means no configuration was saved, and callers get nullopt; damaged
        // text throws, so it is not mistaken for a new account.
        if (!text || text->isEmpty()) return std::nullopt;
        const QJsonDocument doc = parseJson(*text);
        if (!doc.isObject()) throw std::runtime_error("the text is not a JSON object");
        return doc.object();
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to load account config: ") + failureText(error));
    }
}

// The form used for changes. A QJsonObject sorts its keys, so saving through one would reorder the
// stored text.
std::optional<OrderedJsonObject> AccountStorage::readOrderedConfig(const QString &accountKey) const {
    try {
        const std::optional<QString> text = m_prefs->getString(configKey(accountKey));
        if (!text || text->isEmpty()) return std::nullopt;
        return OrderedJsonObject::parse(text->toUtf8());
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to load account config: ") + failureText(error));
    }
}

// Replaces the whole stored object, so `config` must hold every key that is to be kept.
QCoro::Task<void> AccountStorage::writeConfig(QString accountKey, OrderedJsonObject config) {
    co_await m_prefs->setString(configKey(accountKey), QString::fromUtf8(config.toJson()));
}

// Shared path of the configuration getters: `read` picks one key, and its return type decides what
// a missing configuration gives, nullopt for the optional values and an empty list for the stores.
template<typename Read>
auto AccountStorage::configValue(const QString &accountKey, const QString &key, Read read) const {
    using Result = decltype(read(QJsonObject(), key));
    // Kept outside the try block because `readConfig` already throws a finished CacheException;
    // inside, its message would get the same prefix twice.
    const std::optional<QJsonObject> config = readConfig(accountKey);
    if (!config) return Result();
    try {
        return read(*config, key);
    } catch (const std::exception &error) {
        throw CacheException(QStringLiteral("Failed to load account config: ") + failureText(error));
    }
}

// Only values that are set are written; the rest keep what is stored. With a domain and location 5
// stored, a change holding just location 7 keeps the domain. An unset value therefore cannot clear
// a key, which is the work of `removeConfigKeys`.
QCoro::Task<void> AccountStorage::saveAccountConfig(QString accountKey, AccountConfigChanges changes,
                                                    std::optional<QString> domain, std::optional<QString> env) {
    const auto self = shared_from_this();
    // A first save starts from an empty object. A damaged configuration throws here, before
    // anything is overwritten.
    OrderedJsonObject config = readOrderedConfig(accountKey).value_or(OrderedJsonObject());
    if (domain) config.set(kDomain, *domain);
    if (env) config.set(kEnv, *env);
    if (changes.accountIdValue) config.set(kAccountId, *changes.accountIdValue);
    if (changes.accountNo) config.set(kAccountNo, *changes.accountNo);
    if (changes.locationId) config.set(kLocationId, *changes.locationId);
    if (changes.locationName) config.set(kLocationName, *changes.locationName);
    // The stores are already JSON text at this point, hence `setRaw` instead of `set`.
    if (changes.locations) config.setRaw(kLocations, locationsJson(*changes.locations));
    if (changes.systemParameters) config.set(kSystemParameters, *changes.systemParameters);
    if (changes.userType) config.set(kUserType, *changes.userType);
    co_await writeConfig(accountKey, std::move(config));
}

QCoro::Task<void> AccountStorage::saveAccountDomainEnv(QString accountKey, QString domain, QString env) {
    return saveAccountConfig(std::move(accountKey), {}, std::move(domain), std::move(env));
}

// Passes on only the account id; stored location keys are left unchanged.
QCoro::Task<void> AccountStorage::saveAccountIdAndLocationId(QString accountKey, qint64 accountId) {
    return saveAccountConfig(std::move(accountKey), {.accountIdValue = accountId});
}

std::optional<QString> AccountStorage::getAccountDomain(const QString &accountKey) const {
    return configValue(accountKey, kDomain, &json::textOrNull);
}

std::optional<QString> AccountStorage::getAccountEnv(const QString &accountKey) const {
    return configValue(accountKey, kEnv, &json::textOrNull);
}

std::optional<QString> AccountStorage::getLocationName(const QString &accountKey) const {
    return configValue(accountKey, kLocationName, &json::textOrNull);
}

std::optional<QString> AccountStorage::getUserType(const QString &accountKey) const {
    return configValue(accountKey, kUserType, &json::textOrNull);
}

std::optional<qint64> AccountStorage::getAccountIdValue(const QString &accountKey) const {
    return configValue(accountKey, kAccountId, &json::intOrNull);
}

std::optional<qint64> AccountStorage::getLocationId(const QString &accountKey) const {
    return configValue(accountKey, kLocationId, &json::intOrNull);
}

// Accepts a string or a number and gives trimmed text: " 42 " reads as "42", and a value of spaces
// only counts as absent. Any other kind, such as a boolean, throws and reaches the caller as a
// CacheException.
std::optional<QString> AccountStorage::getAccountNo(const QString &accountKey) const {
    return configValue(accountKey, kAccountNo, [](const QJsonObject &config, const QString &key) {
        const QJsonValue value = config.value(key);
        if (value.isUndefined() || value.isNull()) return std::optional<QString>();
        if (!value.isString() && !value.isDouble()) {
            throw JsonReadError(key, QStringLiteral("expected string, got %1").arg(json::kindName(value)));
        }
        const QString text = json::lenientText(value).trimmed();
        return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
    });
}

// No stored list gives an empty one, but a single element that is not an object fails the whole
// read, so callers never get a partial list.
QList<Location> AccountStorage::getAccountLocations(const QString &accountKey) const {
    try {
        return configValue(accountKey, kLocations, [](const QJsonObject &config, const QString &key) {
            QList<Location> locations;
            const std::optional<QJsonArray> list = json::arrayOrNull(config, key);
            if (!list) return locations;
            for (const QJsonValue &element : *list) {
                if (!element.isObject()) {
                    throw JsonReadError(key,
                                        QStringLiteral("a store is a %1, not an object").arg(json::kindName(element)));
                }
                locations.append(Location::fromJson(element.toObject()));
            }
            return locations;
        });
    } catch (const std::exception &error) {
        // Errors from `configValue` arrive here already wrapped and are wrapped once more, to say
        // that the locations were being read.
        throw CacheException(QStringLiteral("Failed to load account locations: ") + failureText(error));
    }
}

std::optional<QJsonObject> AccountStorage::getSystemParameters(const QString &accountKey) const {
    return configValue(accountKey, kSystemParameters, &json::objectOrNull);
}

QCoro::Task<void> AccountStorage::removeConfigKeys(QString accountKey, QStringList keys) {
    const auto self = shared_from_this();
    std::optional<OrderedJsonObject> config = readOrderedConfig(accountKey);
    // With no configuration there is nothing to remove, and returning here avoids storing an empty
    // object for the account.
    if (!config) co_return;
    for (const QString &key : keys) config->remove(key);
    co_await writeConfig(accountKey, std::move(*config));
}

QCoro::Task<void> AccountStorage::removeAccountDomainEnv(QString accountKey) {
    return removeConfigKeys(std::move(accountKey), {kDomain, kEnv});
}

// Removes the account id together with the location keys; account number, system parameters and
// user type stay.
QCoro::Task<void> AccountStorage::removeAccountIdAndLocationId(QString accountKey) {
    return removeConfigKeys(std::move(accountKey), {kAccountId, kLocationId, kLocationName, kLocations});
}

// Unlike `removeAccountIdAndLocationId`, this keeps the account id, so only the chosen store and
// the store list are forgotten.
QCoro::Task<void> AccountStorage::clearAccountLocationData(QString accountKey) {
    return removeConfigKeys(std::move(accountKey), {kLocationId, kLocationName, kLocations});
}

// ---- switches and the remembered sign-in ----

bool AccountStorage::getUseOfflineData() const { return m_prefs->getBool(useOfflineDataKey()).value_or(true); }

// Until a value is stored here, `getUseOfflineData` answers true.
QCoro::Task<void> AccountStorage::setUseOfflineData(bool value) {
    co_await m_prefs->setBool(useOfflineDataKey(), value);
}

// A failure is logged and not passed on, so the caller cannot tell whether the sign-in was
// remembered.
QCoro::Task<void> AccountStorage::saveRememberedLoginCredentials(QString username, QString password) {
    const auto self = shared_from_this();
    try {
        co_await m_secure->write(rememberedUsernameEntry(), username);
        co_await m_secure->write(rememberedPasswordEntry(), password);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("❌ Remembering the sign-in failed: ") + failureText(error);
    }
}

QCoro::Task<std::optional<RememberedLoginCredentials>> AccountStorage::getRememberedLoginCredentials() {
    const auto self = shared_from_this();
    try {
        const std::optional<QString> username = co_await m_secure->read(rememberedUsernameEntry());
        const std::optional<QString> password = co_await m_secure->read(rememberedPasswordEntry());
        // Both parts must be present and non-empty; half a sign-in is reported as none, as is a
        // failed read.
        if (username && password && !username->isEmpty() && !password->isEmpty()) {
            co_return RememberedLoginCredentials{*username, *password};
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("❌ Reading the remembered sign-in failed: ") + failureText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<void> AccountStorage::clearRememberedLoginCredentials() {
    const auto self = shared_from_this();
    // Each entry is tried on its own, so a failure on the first never leaves the password behind.
    const QStringList entries = {rememberedUsernameEntry(), rememberedPasswordEntry()};
    for (const QString &entry : entries) {
        try {
            co_await m_secure->remove(entry);
        } catch (const std::exception &error) {
            qWarning().noquote() << QStringLiteral("❌ Forgetting the remembered sign-in failed: ") + failureText(error);
        }
    }
}

// Ends in one of three ways: the new password is stored, nothing changes because no complete
// sign-in or another user's is remembered, or both entries are cleared because a read or the write
// failed. The arguments are taken by value since they are used after waits.
QCoro::Task<void> AccountStorage::replaceRememberedPassword(std::function<bool(const QString &)> isThisUser,
                                                            QString password) {
    const auto self = shared_from_this();
    // Read here rather than through getRememberedLoginCredentials: a sign-in that cannot be read
    // may be this user's with the old password, and is removed rather than left so.
    std::optional<QString> username;
    std::optional<QString> stored;
    bool unreadable = false;
    try {
        username = co_await m_secure->read(rememberedUsernameEntry());
        stored = co_await m_secure->read(rememberedPasswordEntry());
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("❌ Reading the remembered sign-in failed: ") + failureText(error);
        unreadable = true;
    }
    // C++ does not allow co_await inside a catch handler, so the failure is carried out in a flag
    // and the clearing waits here.
    if (unreadable) {
        co_await clearRememberedLoginCredentials();
        co_return;
    }
    // `isThisUser` is asked last, so it is called only with a non-empty name that has a password
    // beside it.
    if (!username || username->isEmpty() || !stored || stored->isEmpty() || !isThisUser(*username)) co_return;
    try {
        co_await m_secure->write(rememberedPasswordEntry(), password);
        co_return;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("❌ Updating the remembered sign-in failed: ") + failureText(error);
    }
    // Reached only when the write failed: forgetting the sign-in is preferred to keeping one with
    // the old password.
    co_await clearRememberedLoginCredentials();
}

} // namespace qev
