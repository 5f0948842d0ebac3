#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class PreferencesStore;

// The small slice of the preferences store that the account storage uses. Reads answer at once;
// writes complete with true once on disk and fail (CacheException) when they cannot be written.
class SharedPreferencesStorage {
public:
    explicit SharedPreferencesStorage(std::shared_ptr<PreferencesStore> store);

    std::optional<QString> getString(const QString &key) const;
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> remove(const QString &key);
    std::optional<bool> getBool(const QString &key) const;
    QCoro::Task<bool> setBool(const QString &key, bool value);

    const std::shared_ptr<PreferencesStore> &store() const { return m_store; }

private:
    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace qev
