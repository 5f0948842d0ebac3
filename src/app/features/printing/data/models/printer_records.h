#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// Label size ids the settings offer; "35x22" is the default.
// The trimmed id when it is one of "35x22", "75x50", "60x40", "50x30" (exact case); "70x50",
// written by older versions, reads as "75x50"; anything else, empty included, as "35x22".
QString normalizeStoredLabelSizeId(const std::optional<QString> &id);

// A saved receipt printer. Reading a stored entry: a known paper code ("K58", "K80",
// "A5_PORTRAIT", "A5_LANDSCAPE", exact case) wins over the stored width; without one the width
// (a number or numeric text; anything but 58 is 80) decides and fills the code.
struct InvoicePrinterEntry {
    QString name;
    QString ip;
    int paperWidthMm = 80;
    QString paperSizeCode = QStringLiteral("K80");

    static InvoicePrinterEntry fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const InvoicePrinterEntry &) const = default;
};

// The paper of a label printer's roll, kept with the printer as "paperSize" ("3" 58 mm, "1"
// 80 mm; older entries have none, and readers that predate it ignore it). The stored text as it
// is, or none when missing or blank.
std::optional<QString> labelPaperSizeFromJson(const QJsonObject &json);

// A saved label printer; `ip` is a host, optionally with ":port". No product ids means every
// product.
struct LabelPrinterEntry {
    QString name;
    QString ip;
    QString labelSizeId = QStringLiteral("35x22");
    QStringList productIds;
    std::optional<QString> paperSize; // see labelPaperSizeFromJson

    static LabelPrinterEntry fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const LabelPrinterEntry &) const = default;
};

// Label options of a printer that is not a saved label printer, kept under a printer key
// ("bluetooth:<remote id>", "sys:<printer id>", "bo:<printer id>").
struct LabelPrinterOverlay {
    std::optional<QString> displayName; // never blank; written trimmed
    QString labelSizeId = QStringLiteral("35x22");
    QStringList productIds;
    std::optional<QString> paperSize; // see labelPaperSizeFromJson

    static LabelPrinterOverlay fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const LabelPrinterOverlay &) const = default;
};

// The printer chosen for printing from the sale screen (receipts and labels alike). The forms of
// `printerId` and `ipAddress` decide the route (see printer_target.h). `paperSize` "3" is the
// 58 mm roll, any other value the 80 mm roll.
struct PosInvoicePrinterSnapshot {
    QString printerId;
    QString printerName;
    QString ipAddress;
    QString paperSize = QStringLiteral("1");

    static PosInvoicePrinterSnapshot fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const PosInvoicePrinterSnapshot &) const = default;
};

} // namespace qev
