/*
 * Writes the receipt as lines and columns of printer text into one EscPosBuilder, which gathers
 * the bytes of all copies. Each copy runs header, lines, totals and footer in that order; the
 * first three close with a rule, the last with the cut. Rows share a grid of twelve parts, and
 * those ending in an amount go through rowWithAmount.
 */
#include "features/pos/invoice_print/invoice_escpos_text.h"

#include "features/pos/invoice_print/receipt_text.h"
#include "features/printing/escpos/escpos_builder.h"

#include <algorithm>

namespace qev {

namespace {
using invoiceprint::formatCurrency;
using invoiceprint::formatQuantity;

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

const EscPosStyle plain;
const EscPosStyle boldLeft{EscPosAlign::Left, true};
const EscPosStyle boldCentre{EscPosAlign::Centre, true};

// Labels must stay ASCII: QLatin1String reads the bytes as Latin-1, so a UTF-8 literal with
// Vietnamese marks would come out garbled.
QString labelled(const char *label, const QString &value) {
    return QLatin1String(label) + QStringLiteral(": ") + value;
}

// A row whose last column is an amount. An amount is never broken: when it does not fit its column,
// the row goes without it and the amount follows alone on the next line, right-aligned.
void rowWithAmount(EscPosBuilder &out, QList<EscPosColumn> columns) {
    // Needs a list that is not empty, with the amount last and widths adding up to 12. The
    // amount's start is then 12 minus its width: an item row of 7 + 2 + 3 asks for the room at 9,
    // 3 wide.
    const EscPosColumn amount = columns.takeLast();
    if (amount.text.size() <= out.columnCharacters(12 - amount.width, amount.width, amount.style)) {
        out.row(columns << amount);
        return;
    }
    // The empty cell keeps the amount's place, so the other columns have the same widths as in
    // rows that fit.
    out.row(columns << EscPosColumn{amount.width, QString(), amount.style});
    out.row({{12, amount.text, amount.style}});
}

void header(EscPosBuilder &out, const InvoicePrintConfig &config, const PrintableInvoice &invoice) {
    out.textLine(config.title, boldCentre);
    out.setStyle(plain);
    if (!isBlank(invoice.storeName)) out.textLine(invoice.storeName, boldCentre);
    if (!isBlank(invoice.storeAddress)) out.textLine(invoice.storeAddress.trimmed(), boldLeft);
    QStringList phones;
    // Blank numbers are dropped before joining, so a single number prints without a separator.
    for (const QString &phone : {invoice.storePhone, invoice.storeMobile})
        if (!isBlank(phone)) phones << phone.trimmed();
    if (!phones.isEmpty()) out.textLine(phones.join(QStringLiteral(" | ")), boldLeft);
    out.rule();
    out.textLine(labelled("HD", invoice.invoiceCode), boldLeft);
    out.textLine(labelled("Ngay", invoice.invoiceDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                 boldLeft);
    out.textLine(labelled("KH", invoice.customerName), boldLeft);
    if (!isBlank(invoice.tableLabel)) out.textLine(labelled("Ban", invoice.tableLabel.trimmed()), boldLeft);
    if (invoice.staffName && !isBlank(*invoice.staffName))
        out.textLine(labelled("NV", invoice.staffName->trimmed()), boldLeft);
    if (!isBlank(invoice.description)) out.textLine(invoice.description.trimmed(), boldLeft);
    out.rule();
}

void lines(EscPosBuilder &out, const PrintableInvoice &invoice) {
    for (const PrintableInvoiceDetail &line : invoice.details) {
        rowWithAmount(out, {{7, line.productName, plain},
                            {2, QStringLiteral("x ") + formatQuantity(line.quantity), {EscPosAlign::Centre}},
                            {3, formatCurrency(line.amount), {EscPosAlign::Right}}});
        // An absent topping list counts as an empty one.
        for (const PrintableInvoiceToppingLine &topping :
             line.toppingLines.value_or(QList<PrintableInvoiceToppingLine>()))
            out.textLine(QStringLiteral("  + ") + topping.name + QLatin1Char(' ') + formatCurrency(topping.amount));
        if (line.discountAmount > 0)
            out.textLine(QStringLiteral("  ") + invoiceprint::printableInvoiceDetailDiscountLabel(line) +
                         QLatin1Char(' ') + formatCurrency(line.discountAmount));
        if (line.note && !isBlank(*line.note)) out.textLine(QStringLiteral("   ") + *line.note);
    }
    out.rule();
}

void totals(EscPosBuilder &out, const InvoicePrintConfig &config, const PrintableInvoice &invoice) {
    out.textLine(labelled("Tong SL", formatQuantity(invoice.totalQuantity)), boldLeft);
    const auto total = [&out](const char *label, const QString &amount) {
        // Label and amount take half the grid each, both bold; a long amount still moves to its
        // own line.
        rowWithAmount(out, {{6, QLatin1String(label), boldLeft}, {6, amount, {EscPosAlign::Right, true}}});
    };
    total("Tien hang", formatCurrency(invoice.subtotal));
    // The minus sign is added here, to a discount held as a positive figure. Zero and negative
    // amounts leave the row out, unlike the PDF receipt, which prints any summary discount that is
    // not 0.
    if (invoice.discountAmount > 0) total("Giam gia", QStringLiteral("-") + formatCurrency(invoice.discountAmount));
    if (config.showTax && invoice.taxAmount > 0) total("Thue", formatCurrency(invoice.taxAmount));
    if (invoice.surchargeAmount > 0) total("Phu phi", formatCurrency(invoice.surchargeAmount));
    total("TONG CONG", formatCurrency(invoice.totalAmount));
    out.setStyle(plain);
    // Only this line and the next carry the configured currency unit; the rows above print bare
    // figures.
    out.textLine(labelled("Khach dua", formatCurrency(invoice.paidAmount)) + QLatin1Char(' ') + config.currencyUnit,
                 boldLeft);
    out.textLine(labelled("Tien thua", formatCurrency(invoice.changeAmount)) + QLatin1Char(' ') + config.currencyUnit,
                 boldLeft);
    out.rule();
}

void footer(EscPosBuilder &out, const InvoicePrintConfig &config) {
    // Splitting lets each footer line be centred by itself; blank lines are dropped, so two texts
    // with an empty line between them print as two lines.
    for (const QString &part : config.footerText.split(QLatin1Char('\n'))) {
        const QString line = part.trimmed();
        if (!line.isEmpty()) out.textLine(line, boldCentre);
    }
    // The feed has to come before the cut: it moves the last printed line past the blade, which
    // sits beyond the print head.
    out.feed(2);
    out.cut();
}
} // namespace

QByteArray buildInvoiceEscPosTextPayload(const InvoicePrintConfig &config, int copies, const PrintableInvoice &invoice,
                                         const QString &paperCode) {
    EscPosBuilder out(paperSizeFromBoCode(paperCode));
    // Zero or negative copies still print one receipt, and 150 print 99. Each copy starts with
    // initialize, so no style carries over from the copy before.
    for (int copy = 0; copy < std::clamp(copies, 1, 99); ++copy) {
        out.initialize();
        header(out, config, invoice);
        lines(out, invoice);
        totals(out, config, invoice);
        footer(out, config);
    }
    return out.bytes();
}

} // namespace qev
