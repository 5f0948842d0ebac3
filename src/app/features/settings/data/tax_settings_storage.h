#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class PreferencesStore;

// How selling prices relate to the tax: they already include it, or it comes on top.
enum class TaxCalculationMethod { inclusive, exclusive };

// The account's tax options as the tax page edits them.
struct TaxSettingsSnapshot {
    bool vatEnabled = true;
    // Kept and written back; no page edits it.
    bool perProduct = true;
    double ratePercent = 10.0;
    TaxCalculationMethod method = TaxCalculationMethod::exclusive;

    bool operator==(const TaxSettingsSnapshot &) const = default;
};

// The tax options of an account on this device, under "tax_vat_enabled_", "tax_per_product_",
// "tax_rate_percent_" and "tax_calc_method_" + the account part. A key never saved, or holding a
// value of another kind, gives its default (see TaxSettingsSnapshot).
class TaxSettingsStorage {
public:
    static TaxSettingsSnapshot load(const PreferencesStore &store, const std::optional<QString> &accountKey);
    // Writes the four keys in order, each once the one before is on disk. Not atomic: when a later
    // write fails, the earlier keys keep their new values.
    static QCoro::Task<void> save(std::shared_ptr<PreferencesStore> store, std::optional<QString> accountKey,
                                  TaxSettingsSnapshot snapshot);

    // Exactly "inclusive" is inclusive; anything else ("Inclusive", nothing) exclusive.
    static TaxCalculationMethod methodFromStorage(const std::optional<QString> &text);
    static QString methodName(TaxCalculationMethod method);
};

} // namespace qev
