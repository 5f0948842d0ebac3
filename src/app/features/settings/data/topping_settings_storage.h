#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class PreferencesStore;

// The account's topping-management switch on this device, under "topping_management_enabled_" +
// the account part; on when never saved (or holding a value of another kind).
class ToppingSettingsStorage {
public:
    static bool loadManagementEnabled(const PreferencesStore &store, const std::optional<QString> &accountKey);
    static QCoro::Task<void> saveManagementEnabled(std::shared_ptr<PreferencesStore> store,
                                                   std::optional<QString> accountKey, bool enabled);
};

} // namespace qev
