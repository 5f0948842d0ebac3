/*
 * Converts the printer records to and from the JSON objects kept in the preferences. Reading is
 * forgiving: missing or unusable fields become defaults, empty lists or no value, and label sizes
 * and paper codes are brought to known ones. Writing uses the same field names and leaves out
 * optional texts that are blank. A record can therefore come back changed after a round trip if it
 * held a value that reading normalizes.
 */
#include "features/printing/data/models/printer_records.h"

#include "core/utils/json_readers.h"

#include <QJsonArray>

namespace qev {

namespace {
QString textAt(const QJsonObject &json, const QString &key) { return json::lenientText(json.value(key)); }

// Anything but an array gives an empty list, which for a label printer stands for every product.
// Items keep their order and duplicates.
QStringList textListAt(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    QStringList out;
    if (!value.isArray()) return out;
    for (const QJsonValue &item : value.toArray()) out << json::lenientText(item);
    return out;
}

std::optional<QString> optionalTextAt(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    // Only a missing or null value is none; an empty string is still a value here, and callers
    // decide what blank text means.
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return json::lenientText(value);
}
} // namespace

QString normalizeStoredLabelSizeId(const std::optional<QString> &id) {
    const QString value = id.value_or(QString()).trimmed();
    // Handled before the lookup, because "70x50" is not in the list and would otherwise fall back
    // to "35x22".
    if (value == QLatin1String("70x50")) return QStringLiteral("75x50");
    static const QStringList known{QStringLiteral("35x22"), QStringLiteral("75x50"), QStringLiteral("60x40"),
                                   QStringLiteral("50x30")};
    return known.contains(value) ? value : QStringLiteral("35x22");
}

InvoicePrinterEntry InvoicePrinterEntry::fromJson(const QJsonObject &json) {
    static const QStringList codes{QStringLiteral("K58"), QStringLiteral("K80"), QStringLiteral("A5_PORTRAIT"),
                                   QStringLiteral("A5_LANDSCAPE")};
    InvoicePrinterEntry entry;
    entry.name = textAt(json, QStringLiteral("name"));
    entry.ip = textAt(json, QStringLiteral("ip"));
    const QString code = textAt(json, QStringLiteral("paperSizeCode")).trimmed();
    if (codes.contains(code)) {
        entry.paperSizeCode = code;
        // Both A5 codes get 80 as well, so a stored width of 58 beside "A5_PORTRAIT" is ignored
        // and the entry reads as 80.
        entry.paperWidthMm = code == QLatin1String("K58") ? 58 : 80;
        return entry;
    }
    const QJsonValue width = json.value(QStringLiteral("paperWidthMm"));
    // Stays 80 when the width is missing, null, a bool or unreadable text. Text " 58 " gives 58,
    // while the number 58.5 falls back to 80.
    qint64 mm = 80;
    // A number with a fraction spells no integer and counts as unreadable, like bad text.
    if (width.isDouble()) mm = width.toInteger(80);
    else if (width.isString()) {
        bool ok = false;
        const qint64 parsed = width.toString().trimmed().toLongLong(&ok);
        if (ok) mm = parsed;
    }
    // Just two widths exist from here on, so 57 or 76 becomes 80, and the code is derived from the
    // result to keep the pair consistent.
    entry.paperWidthMm = mm == 58 ? 58 : 80;
    entry.paperSizeCode = entry.paperWidthMm == 58 ? QStringLiteral("K58") : QStringLiteral("K80");
    return entry;
}

// Both paper fields are written, but a known code decides on the next read. Change them together:
// width 58 saved with code "K80" comes back as 80.
QJsonObject InvoicePrinterEntry::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("ip"), ip},
            {QStringLiteral("paperWidthMm"), paperWidthMm},
            {QStringLiteral("paperSizeCode"), paperSizeCode}};
}

std::optional<QString> labelPaperSizeFromJson(const QJsonObject &json) {
    const std::optional<QString> value = optionalTextAt(json, QStringLiteral("paperSize"));
    // Blank text counts as none, so "  " gives no paper size and " 3 " gives "3".
    if (!value || value->trimmed().isEmpty()) return std::nullopt;
    return value->trimmed();
}

namespace {
// Leaves the key out instead of writing an empty text, matching what labelPaperSizeFromJson takes
// as none.
void writePaperSize(QJsonObject &json, const std::optional<QString> &paperSize) {
    if (paperSize && !paperSize->trimmed().isEmpty()) json.insert(QStringLiteral("paperSize"), paperSize->trimmed());
}
} // namespace

LabelPrinterEntry LabelPrinterEntry::fromJson(const QJsonObject &json) {
    // Positional as well: name, ip and size id are all QString, so swapping them would go
    // unnoticed by the compiler.
    return {textAt(json, QStringLiteral("name")), textAt(json, QStringLiteral("ip")),
            normalizeStoredLabelSizeId(optionalTextAt(json, QStringLiteral("labelSizeId"))),
            textListAt(json, QStringLiteral("productIds")), labelPaperSizeFromJson(json)};
}

QJsonObject LabelPrinterEntry::toJson() const {
    // The size id is written as it stands; an unknown one turns into "35x22" only when it is read
    // again.
    QJsonObject json{{QStringLiteral("name"), name},
                     {QStringLiteral("ip"), ip},
                     {QStringLiteral("labelSizeId"), labelSizeId},
                     {QStringLiteral("productIds"), QJsonArray::fromStringList(productIds)}};
    writePaperSize(json, paperSize);
    return json;
}

LabelPrinterOverlay LabelPrinterOverlay::fromJson(const QJsonObject &json) {
    LabelPrinterOverlay overlay;
    const QString name = textAt(json, QStringLiteral("displayName")).trimmed();
    // A blank stored name leaves displayName unset, so a set name has visible text once loaded.
    if (!name.isEmpty()) overlay.displayName = name;
    overlay.labelSizeId = normalizeStoredLabelSizeId(optionalTextAt(json, QStringLiteral("labelSizeId")));
    overlay.productIds = textListAt(json, QStringLiteral("productIds"));
    overlay.paperSize = labelPaperSizeFromJson(json);
    return overlay;
}

QJsonObject LabelPrinterOverlay::toJson() const {
    QJsonObject json{{QStringLiteral("labelSizeId"), labelSizeId},
                     {QStringLiteral("productIds"), QJsonArray::fromStringList(productIds)}};
    // Trimmed and tested again, since displayName may have been assigned directly; a name of
    // spaces is not written and reads back as none.
    const QString name = displayName.value_or(QString()).trimmed();
    if (!name.isEmpty()) json.insert(QStringLiteral("displayName"), name);
    writePaperSize(json, paperSize);
    return json;
}

PosInvoicePrinterSnapshot PosInvoicePrinterSnapshot::fromJson(const QJsonObject &json) {
    return {textAt(json, QStringLiteral("printerId")), textAt(json, QStringLiteral("printerName")),
            textAt(json, QStringLiteral("ipAddress")),
            json.contains(QStringLiteral("paperSize")) && !json.value(QStringLiteral("paperSize")).isNull()
                ? textAt(json, QStringLiteral("paperSize"))
                : QStringLiteral("1")};
}

QJsonObject PosInvoicePrinterSnapshot::toJson() const {
    return {{QStringLiteral("printerId"), printerId},
            {QStringLiteral("printerName"), printerName},
            {QStringLiteral("ipAddress"), ipAddress},
            {QStringLiteral("paperSize"), paperSize}};
}

} // namespace qev
