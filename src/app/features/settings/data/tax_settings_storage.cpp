/*
 * Keeps one account's tax options as separate preference entries, each key being a fixed prefix
 * followed by the account part. Loading is synchronous and falls back entry by entry, so one
 * missing value does not discard the rest. Saving is a coroutine that writes the same keys one
 * after another. The calculation method is stored as text, so methodName and methodFromStorage
 * have to stay inverse to each other.
 */
#include "features/settings/data/tax_settings_storage.h"

#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"

namespace qev {

namespace {
// Changing a prefix leaves the values saved under the old one unread, and the account falls back
// to the defaults.
const QString kVatEnabled = QStringLiteral("tax_vat_enabled_");
const QString kPerProduct = QStringLiteral("tax_per_product_");
const QString kRatePercent = QStringLiteral("tax_rate_percent_");
const QString kMethod = QStringLiteral("tax_calc_method_");
} // namespace

TaxCalculationMethod TaxSettingsStorage::methodFromStorage(const std::optional<QString> &text) {
    // An empty optional compares unequal to the text, so a missing entry needs no check of its
    // own.
    return text == QLatin1String("inclusive") ? TaxCalculationMethod::inclusive : TaxCalculationMethod::exclusive;
}

QString TaxSettingsStorage::methodName(TaxCalculationMethod method) {
    return method == TaxCalculationMethod::inclusive ? QStringLiteral("inclusive") : QStringLiteral("exclusive");
}

TaxSettingsSnapshot TaxSettingsStorage::load(const PreferencesStore &store, const std::optional<QString> &accountKey) {
    const QString part = accountprefs::accountPart(accountKey);
    TaxSettingsSnapshot s;
    s.vatEnabled = accountprefs::readBool(store, kVatEnabled + part).value_or(s.vatEnabled);
    s.perProduct = accountprefs::readBool(store, kPerProduct + part).value_or(s.perProduct);
    s.ratePercent = accountprefs::readDouble(store, kRatePercent + part).value_or(s.ratePercent);
    // Unlike the fields above, a missing method takes its fallback from methodFromStorage, not
    // from the snapshot's initial value; a change of default has to be made in both places.
    s.method = methodFromStorage(accountprefs::readString(store, kMethod + part));
    return s;
}

// Each awaited call gets a named task: GCC 12 destroys temporaries of a co_await expression twice.
QCoro::Task<void> TaxSettingsStorage::save(std::shared_ptr<PreferencesStore> store, std::optional<QString> accountKey,
                                           TaxSettingsSnapshot snapshot) {
    const QString part = accountprefs::accountPart(accountKey);
    QCoro::Task<void> vat = store->setBool(kVatEnabled + part, snapshot.vatEnabled);
    co_await std::move(vat);
    QCoro::Task<void> perProduct = store->setBool(kPerProduct + part, snapshot.perProduct);
    co_await std::move(perProduct);
    QCoro::Task<void> rate = store->setDouble(kRatePercent + part, snapshot.ratePercent);
    co_await std::move(rate);
    QCoro::Task<void> method = store->setString(kMethod + part, methodName(snapshot.method));
    co_await std::move(method);
}

} // namespace qev
