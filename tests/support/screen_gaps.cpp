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
    "QLabel in qev::OrderItemEditDialog#orderItemEditDialog \"…\"",
    "QLabel in qev::SurchargeDialog#surchargeDialog \"…\"",
    "QLabel#accountManagementSyncChipText \"…\"",
    "QLabel#dialogTitle \"…\"",
    "QLabel#discountTypeAmountLabel \"…\"",
    "QLabel#discountTypePercentLabel \"…\"",
    "QLabel#invoicePrinterPaperHeader \"…\"",
    "QLabel#invoicePrinterSection \"…\"",
    "QLabel#labelPrinterPaperHeader \"…\"",
    "QLabel#labelPrinterSection \"…\"",
    "QLabel#labelPrinterSizeHeader \"…\"",
    "QLabel#lineEditPrice \"…\"",
    "QLabel#lineEditQuantity \"…\"",
    "QLabel#lineEditToppings \"…\"",
    "QLabel#lineEditTotal \"…\"",
    "QLabel#menuImportCardBadge \"…\"",
    "QLabel#menuImportMissingChip \"…\"",
    "QLabel#menuImportPricesTitle \"…\"",
    "QLabel#menuImportStep_0 \"…\"",
    "QLabel#menuImportStep_1 \"…\"",
    "QLabel#menuImportStep_2 \"…\"",
    "QLabel#menuImportValidChip \"…\"",
    "QLabel#mobileFilterCaption \"…\"line-height: 135%;\"…\"",
    "QLabel#orderNoteCounter \"…\"",
    "QLabel#orderNoteHint \"…\"",
    "QLabel#paymentSheetAmount \"…\"",
    "QLabel#paymentSheetCaption \"…\"",
    "QLabel#paymentSheetFooterAmount \"…\"",
    "QLabel#paymentStatusAmount \"…\"",
    "QLabel#paymentStatusLabel \"…\"",
    "QLabel#surchargeInputError \"…\"",
    "QLineEdit#priceRowSize_0 \"…\"",
    "QLineEdit#surchargeInputField \"…\"",
    "QPlainTextEdit#lineEditNote \"…\"",
    "QPushButton#addLabelPrinterSave \"…\"",
    "QPushButton#bluetoothScanAction \"…\"",
    "QPushButton#confirmAccept \"…\"",
    "QPushButton#invoicePrinterDelete \"…\"",
    "QPushButton#invoicePrinterSheetSave \"…\"",
    "QPushButton#labelPrinterDelete \"…\"",
    "QPushButton#labelPrinterSheetSave \"…\"",
    "QPushButton#lineEditCancel \"…\"",
    "QPushButton#lineEditDelete \"…\"",
    "QPushButton#logoutConfirm \"…\"",
    "QPushButton#menuImportAddSize \"…\"",
    "QPushButton#menuImportAddTile \"…\"",
    "QPushButton#menuImportAnalyze \"…\"",
    "QPushButton#menuImportBack \"…\"",
    "QPushButton#menuImportCancel \"…\"",
    "QPushButton#menuImportConfirm \"…\"",
    "QPushButton#menuImportDone \"…\"",
    "QPushButton#orderNoteCancel \"…\"",
    "QPushButton#orderNoteClear \"…\"",
    "QPushButton#productPickerSelectAll \"…\"",
    "QPushButton#productsHintChooseTable \"…\"",
    "QPushButton#quickAmount_0 \"…\"",
    "QPushButton#quickAmount_1 \"…\"",
    "QPushButton#quickNote_0 \"…\"",
    "QPushButton#quickNote_1 \"…\"",
    "QPushButton#quickNote_2 \"…\"",
    "QPushButton#quickNote_3 \"…\"",
    "QPushButton#quickNote_4 \"…\"",
    "QPushButton#quickNote_5 \"…\"",
    "QPushButton#surchargeAmountOther \"…\"",
    "QPushButton#surchargeAmount_0 \"…\"",
    "QPushButton#surchargeAmount_1 \"…\"",
    "QPushButton#surchargeAmount_2 \"…\"",
    "QPushButton#surchargeAmount_3 \"…\"",
    "QPushButton#surchargeAmount_4 \"…\"",
    "QPushButton#surchargeInputCancel \"…\"",
    "QPushButton#surchargePercentOther \"…\"",
    "QPushButton#surchargePercent_0 \"…\"",
    "QPushButton#surchargePercent_1 \"…\"",
    "QPushButton#surchargePercent_2 \"…\"",
    "QPushButton#surchargePercent_3 \"…\"",
    "QPushButton#surchargePercent_4 \"…\"",
    "QPushButton#transferTableClose \"…\"",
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
    "icon of QLabel#orderEmptyIcon",
    "icon of QPushButton#menuImportAddRow",
    "icon of QToolButton#menuImportClose",
    "qev::ElidedLabel#lineEditTitle \"…\"",
    "qev::ElidedLabel#menuImportCardTitle \"…\"",
    "qev::ElidedLabel#paymentSheetCustomer \"…\"",
    "qev::PrinterTestButton#invoicePrinterTest \"…\"",
    "qev::PrinterTestButton#labelPrinterTest \"…\"",
};


template<std::size_t N>
bool listed(const char *const (&list)[N], const QString &problem) {
    static const QSet<QString> keys = [&] {
        QSet<QString> set;
        for (const char *entry : list) set.insert(QString::fromUtf8(entry));
        return set;
    }();
    // QEV_SHOW_SCREEN_GAPS=1 reports them all, to see what is left.
    static const bool showAll = qEnvironmentVariableIsSet("QEV_SHOW_SCREEN_GAPS");
    return !showAll && keys.contains(screenGapKey(problem));
}

} // namespace

QString screenGapKey(QString problem) {
    static const QRegularExpression ratio(QStringLiteral(": [0-9.]+:1 \\(.*\\)$"));
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    problem.remove(ratio);
    problem.replace(quoted, QStringLiteral("\"…\""));
    return problem;
}

bool isKnownContrastGap(const QString &problem) { return listed(kContrastGaps, problem); }

} // namespace qev::testsupport
