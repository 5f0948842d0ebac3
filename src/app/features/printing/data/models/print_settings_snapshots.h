/*
 * Value types for an account's receipt and label switches, whose initializers are the settings of
 * an account that has saved none. copyWith builds a changed copy and leaves the original as it
 * was, and equality compares every field, so two snapshots can be checked for a difference.
 */
#pragma once

#include <optional>

namespace qev {

// The account's receipt switches. The copy count always lies within 1..99.
struct InvoicePrintSettingsSnapshot {
    bool invoicePrintEnabled = true;
    bool characterPrintModeEnabled = true;
    bool autoPrintOnPayment = true;
    int copyCount = 1;

    // Takes a long long so that the range check comes before the narrowing to int: 4294967297
    // gives 99, where narrowing first would give 1. Likewise -5 gives 1, and 12 stays 12.
    static int clampCopyCount(long long count) { return count < 1 ? 1 : count > 99 ? 99 : int(count); }

    // An empty argument keeps the current value, so copyWith({}, {}, false) turns off only the
    // printing on payment. The parameters hide the fields of the same name, hence this->.
    InvoicePrintSettingsSnapshot copyWith(std::optional<bool> invoicePrintEnabled = {},
                                          std::optional<bool> characterPrintModeEnabled = {},
                                          std::optional<bool> autoPrintOnPayment = {},
                                          std::optional<int> copyCount = {}) const {
        return {invoicePrintEnabled.value_or(this->invoicePrintEnabled),
                characterPrintModeEnabled.value_or(this->characterPrintModeEnabled),
                autoPrintOnPayment.value_or(this->autoPrintOnPayment),
                clampCopyCount(copyCount.value_or(this->copyCount))};
    }

    bool operator==(const InvoicePrintSettingsSnapshot &) const = default;
};

// The account's label switches.
struct LabelPrintSettingsSnapshot {
    bool labelPrintEnabled = true;
    bool separateFromPayment = true;
    bool printTableName = true;
    bool printWithLogo = true;

    LabelPrintSettingsSnapshot copyWith(std::optional<bool> labelPrintEnabled = {},
                                        std::optional<bool> separateFromPayment = {},
                                        std::optional<bool> printTableName = {},
                                        std::optional<bool> printWithLogo = {}) const {
        // Filled by position: keep the order of the fields, since four bools in another order
        // would compile too.
        return {labelPrintEnabled.value_or(this->labelPrintEnabled),
                separateFromPayment.value_or(this->separateFromPayment), printTableName.value_or(this->printTableName),
                printWithLogo.value_or(this->printWithLogo)};
    }

    bool operator==(const LabelPrintSettingsSnapshot &) const = default;
};

} // namespace qev
