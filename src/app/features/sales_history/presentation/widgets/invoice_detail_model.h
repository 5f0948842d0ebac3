#pragma once

#include "core/utils/money.h"
#include "features/sales_history/domain/models/invoice.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qev::saleshistory {

// The rules of the invoice detail that need no widget: its width, its figures and how a line's
// note is read. Kept apart so they can be checked as tables.

// The dialog's width for a window `screenWidth` wide: 0.36 of it within 480 … 640 on the desktop,
// 0.72 within 560 … 820 on a tablet, the width within 320 … 520 less 24 on a phone.
int invoiceDetailDialogWidth(int screenWidth);

struct InvoiceDetailFigures {
    Money paid;            // totalPaid, else the grand total, else the subtotal (first above 0); never
                           // above the grand total: what was handed beyond it is `handed` and `change`
    Money handed;          // what the customer handed when it was more than the grand total, else 0
    Money change;          // handed − grand total when something was handed beyond it, else 0
    Money grand;           // the grand total when above 0, else `paid`
    Money lineDiscounts;   // the lines' discounts together
    Money invoiceDiscount; // the cart's discount beyond the lines' own, never below 0
    Money surcharge;       // what the grand total holds beyond subtotal − discount + tax, never below 0
    double quantity = 0;   // the lines' quantities together
};

InvoiceDetailFigures invoiceDetailFigures(const Invoice &invoice);

// The line's amount: its total when above 0, else price × quantity − discount + tax.
Money invoiceLineAmount(const CartItem &line);

// The toppings a line's note names: the list under "toppingLines" (or "toppings", "topping",
// "addons") of a JSON note, else the ",", ";" or "|" separated names after a "Topping:" (or
// "Toppings:", "Add-on:", "Addon:") line of a plain note; none otherwise.
QStringList invoiceNoteToppings(const std::optional<QString> &note);

// The note text of a line's note: "note" (or "description") of a JSON note, else the rest of a
// "Note:" (or "Ghi chú:") line, else the whole note when it names no topping.
QString invoiceNoteText(const std::optional<QString> &note);

} // namespace qev::saleshistory
