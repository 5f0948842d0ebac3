/*
 * Decides whether a contrast problem is one already known. The problem's wording is first cut down
 * to a key without its measurements and quoted text, then that key is looked up in a set built
 * from the constant list above. Both steps must agree on the form: an entry that differs from the
 * key by one character matches nothing, and its problem is reported. An environment variable turns
 * the lookup off.
 */
#include "screen_gaps.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <QSet>

namespace qev::testsupport {

namespace {

// Texts or icons that do not stand out in some built-in theme.
const char *const kContrastGaps[] = {
    "QLabel in QWidget#menuImportPriceLine \"…\"",
    "QLabel in QWidget#menuList \"…\"",
    "QLabel#discountTypeAmountLabel \"…\"",
    "QLabel#discountTypePercentLabel \"…\"",
    "QLabel#invoicePrinterPaperHeader \"…\"",
    "QLabel#invoicePrinterSection \"…\"",
    "QLabel#labelPrinterPaperHeader \"…\"",
    "QLabel#labelPrinterSection \"…\"",
    "QLabel#labelPrinterSizeHeader \"…\"",
    "QLabel#menuImportCardBadge \"…\"",
    "QLabel#menuImportMissingChip \"…\"",
    "QLabel#menuImportPricesTitle \"…\"",
    "QLabel#menuImportStep_0 \"…\"",
    "QLabel#menuImportStep_1 \"…\"",
    "QLabel#menuImportStep_2 \"…\"",
    "QLabel#menuImportValidChip \"…\"",
    "QLineEdit#priceRowSize_0 \"…\"",
    "QPushButton#addLabelPrinterSave \"…\"",
    "QPushButton#bluetoothScanAction \"…\"",
    "QPushButton#invoicePrinterDelete \"…\"",
    "QPushButton#invoicePrinterSheetSave \"…\"",
    "QPushButton#labelPrinterDelete \"…\"",
    "QPushButton#labelPrinterSheetSave \"…\"",
    "QPushButton#menuImportAddSize \"…\"",
    "QPushButton#menuImportAddTile \"…\"",
    "QPushButton#menuImportAnalyze \"…\"",
    "QPushButton#menuImportBack \"…\"",
    "QPushButton#menuImportCancel \"…\"",
    "QPushButton#menuImportConfirm \"…\"",
    "QPushButton#menuImportDone \"…\"",
    "QPushButton#productPickerSelectAll \"…\"",
    "icon of QLabel in QFrame#menuImportMissingChipBox",
    "icon of QLabel in QFrame#menuImportValidChipBox",
    "icon of QLabel in qev::PrinterRow#invoiceBluetoothRow_0",
    "icon of QLabel in qev::PrinterRow#invoiceBluetoothRow_1",
    "icon of QLabel in qev::PrinterRow#invoiceBluetoothRow_2",
    "icon of QLabel in qev::PrinterRow#invoiceNetworkRow_1",
    "icon of QLabel in qev::PrinterRow#invoiceSystemRow_0",
    "icon of QLabel in qev::PrinterRow#invoiceSystemRow_1",
    "icon of QLabel in qev::PrinterRow#labelBluetoothRow_1",
    "icon of QLabel in qev::PrinterRow#labelBluetoothRow_2",
    "icon of QLabel in qev::PrinterRow#labelNetworkRow_0",
    "icon of QLabel in qev::PrinterRow#labelSystemRow_0",
    "icon of QLabel in qev::PrinterRow#labelSystemRow_1",
    "icon of QPushButton#menuImportAddRow",
    "icon of QToolButton#menuImportClose",
    "qev::ElidedLabel#menuImportCardTitle \"…\"",
    "qev::PrinterTestButton#invoicePrinterTest \"…\"",
    "qev::PrinterTestButton#labelPrinterTest \"…\"",
};


// The statics below exist once per array length N, and the first call fills the set. A second list
// passed here therefore needs a length of its own, or it would be checked against the first list's
// entries.
template<std::size_t N>
bool listed(const char *const (&list)[N], const QString &problem) {
    // Built on the first call and kept, so later lookups do not walk the list. The entries are
    // read as UTF-8 because the "…" in them is not ASCII.
    static const QSet<QString> keys = [&] {
        QSet<QString> set;
        for (const char *entry : list) set.insert(QString::fromUtf8(entry));
        return set;
    }();
    // QEV_SHOW_SCREEN_GAPS=1 reports them all, to see what is left.
    static const bool showAll = qEnvironmentVariableIsSet("QEV_SHOW_SCREEN_GAPS");
    // The variable is read once per process, and being set is enough: an empty value or 0 also
    // makes everything unknown. Matching is exact, so `menuImportStep_0` does not cover
    // `menuImportStep_1`.
    return !showAll && keys.contains(screenGapKey(problem));
}

} // namespace

// For example, `QLabel#menuList "Bàn 3": 2.10:1 (#aaaaaa on #ffffff)` becomes `QLabel#menuList
// "…"`. A line about an icon has no quoted text and loses only its measurements. A theme id put in
// front, as lowContrastInEachTheme does, stays in the key, so it has to come off before the
// lookup.
QString screenGapKey(QString problem) {
    // Tied to the end of the line and to the wording Reader::judge gives it; if that format
    // changes, this must follow, or no listed problem is recognised.
    static const QRegularExpression ratio(QStringLiteral(": [0-9.]+:1 \\(.*\\)$"));
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    problem.remove(ratio);
    problem.replace(quoted, QStringLiteral("\"…\""));
    return problem;
}

bool isKnownContrastGap(const QString &problem) { return listed(kContrastGaps, problem); }

} // namespace qev::testsupport
