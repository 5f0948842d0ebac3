#pragma once

#include <QString>

namespace qev {

// The options of one receipt print.
struct InvoicePrintConfig {
    QString title;        // printed centred and bold by every renderer
    QString footerText;   // several lines separated by "\n"; may be empty
    QString currencyUnit; // written after the paid and change amounts of the text receipt only
    bool showTax = false; // print the tax row when there is tax

    bool operator==(const InvoicePrintConfig &) const = default;
};

} // namespace qev
