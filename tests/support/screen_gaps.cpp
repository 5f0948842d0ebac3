#include "screen_gaps.h"

#include <QRegularExpression>
#include <QSet>

namespace qev::testsupport {

namespace {

// Texts or icons that do not stand out in some built-in theme.
const char *const kContrastGaps[] = {
    "QLabel#mobileFilterCaption \"…\"line-height: 135%;\"…\"",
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
    "QPushButton#productAddOptionCreate \"…\"",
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
    "QPushButton#slotPickerProducts \"…\"",
    "QPushButton#storeRetryButton \"…\"",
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
    "icon of QToolButton#theme_switcher_blue",
    "icon of QToolButton#theme_switcher_brand_a",
    "icon of QToolButton#theme_switcher_dark",
    "icon of QToolButton#theme_switcher_high_contrast",
    "icon of QToolButton#theme_switcher_light",
    "qev::ElidedLabel#lineEditTitle \"…\"",
    "qev::ElidedLabel#menuImportCardTitle \"…\"",
    "qev::ElidedLabel#paymentSheetCustomer \"…\"",
    "qev::MenuTile#settingsEntryAccountManagement \"…\"",
    "qev::MenuTile#settingsEntryLoginAccount \"…\"",
    "qev::MenuTile#settingsEntryPrintInvoice \"…\"",
    "qev::MenuTile#settingsEntryPrintLabel \"…\"",
    "qev::MenuTile#settingsEntryStaff \"…\"",
    "qev::MenuTile#settingsEntryStoreData \"…\"",
    "qev::MenuTile#settingsEntryStoreInfo \"…\"",
    "qev::MenuTile#settingsEntryStoreSetup \"…\"",
    "qev::MenuTile#settingsEntryTableManagement \"…\"",
    "qev::MenuTile#settingsEntryTaxManagement \"…\"",
    "qev::MenuTile#settingsEntryTopping \"…\"",
    "qev::PrinterTestButton#invoicePrinterTest \"…\"",
    "qev::PrinterTestButton#labelPrinterTest \"…\"",
};

// What a screen reader would miss.
const char *const kAccessibilityGaps[] = {
    "no name: the clear button of EditableText \"…\" (QLineEdit#slotPickerSearch)",
    "no name: the clear button of EditableText \"…\" (qev::IconLineEdit#allTablesSearch)",
    "no name: the clear button of EditableText \"…\" (qev::IconLineEdit#areasListSearch)",
    "says it is chosen, with no checked state: StaticText \"…\" (QLabel#previewParagraph)",
    "says it is chosen, with no checked state: StaticText \"…\" (QLabel#themePreviewSectionCaption)",
    "unnamed empty object: Client (qev::ProgressSpinner#productListLoading)",
    "unnamed empty object: Client (qev::ProgressSpinner#toppingListLoading)",
    "unnamed empty object: Client (qev::StatusIcon#menuImportResultIcon)",
    "unnamed picture: Graphic (QLabel#offlineCustomersTileIcon)",
    "unnamed picture: Graphic (QLabel#offlineProductsTileIcon)",
    "unnamed picture: Graphic (QLabel) in QAbstractButton#recommendThemeAction",
    "unnamed picture: Graphic (QLabel) in QAbstractButton#resetThemeAction",
    "unnamed picture: Graphic (QLabel) in QFrame#accountManagementSyncChip",
    "unnamed picture: Graphic (QLabel) in QFrame#storeEmptyCard",
    "unnamed picture: Graphic (QLabel) in QPushButton#storeDataEntry_all",
    "unnamed picture: Graphic (QLabel) in QPushButton#storeDataEntry_customers",
    "unnamed picture: Graphic (QLabel) in QPushButton#storeDataEntry_products",
    "unnamed picture: Graphic (QLabel) in QPushButton#storeDataEntry_transactions",
    "unnamed picture: Graphic (QLabel) in QWidget#setupHelpPanel",
    "unnamed scroll or text area: Client (QScrollArea#accountManagementScroll)",
    "unnamed scroll or text area: Client (QScrollArea#allTablesScroll)",
    "unnamed scroll or text area: Client (QScrollArea#areasListScroll)",
    "unnamed scroll or text area: Client (QScrollArea#changePasswordScroll)",
    "unnamed scroll or text area: Client (QScrollArea#customerCategoryFormScroll)",
    "unnamed scroll or text area: Client (QScrollArea#customerCreateScroll)",
    "unnamed scroll or text area: Client (QScrollArea#customerDetailScroll)",
    "unnamed scroll or text area: Client (QScrollArea#customerEditScroll)",
    "unnamed scroll or text area: Client (QScrollArea#customersHubScroll)",
    "unnamed scroll or text area: Client (QScrollArea#editAreaScroll)",
    "unnamed scroll or text area: Client (QScrollArea#editTableScroll)",
    "unnamed scroll or text area: Client (QScrollArea#loginAccountScroll)",
    "unnamed scroll or text area: Client (QScrollArea#menuSlotGridScroll)",
    "unnamed scroll or text area: Client (QScrollArea#productsHubScroll)",
    "unnamed scroll or text area: Client (QScrollArea#salesInterfaceScroll)",
    "unnamed scroll or text area: Client (QScrollArea#setupTabScroll)",
    "unnamed scroll or text area: Client (QScrollArea#staffEditScroll)",
    "unnamed scroll or text area: Client (QScrollArea#staffNewScroll)",
    "unnamed scroll or text area: Client (QScrollArea#storeDataMenuScroll)",
    "unnamed scroll or text area: Client (QScrollArea#storeDataPageScroll)",
    "unnamed scroll or text area: Client (QScrollArea#storeInfoScroll)",
    "unnamed scroll or text area: Client (QScrollArea#storeSetupScroll)",
    "unnamed scroll or text area: Client (QScrollArea#tableLayoutGridScroll)",
    "unnamed scroll or text area: Client (QScrollArea#tableManagementScroll)",
    "unnamed scroll or text area: Client (QScrollArea#themeSettingsScroll)",
    "unnamed scroll or text area: Client (qev::DesktopLoginLayout#loginLayout)",
    "unnamed scroll or text area: Client (qev::FittingScrollArea#invoicePrinterSheetScroll)",
    "unnamed scroll or text area: Client (qev::FittingScrollArea#labelPrinterSheetScroll)",
    "unnamed scroll or text area: Client (qev::FittingScrollArea#toppingCreateScroll)",
    "unnamed scroll or text area: Client (qev::MobileLoginLayout#loginLayout)",
    "unnamed scroll or text area: Client (qev::TabletLoginLayout#loginLayout)",
};

template<std::size_t N>
bool listed(const char *const (&list)[N], const QString &problem) {
    static const QSet<QString> keys = [&] {
        QSet<QString> set;
        for (const char *entry : list) set.insert(QString::fromUtf8(entry));
        return set;
    }();
    return keys.contains(screenGapKey(problem));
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

bool isKnownAccessibilityGap(const QString &problem) { return listed(kAccessibilityGaps, problem); }

} // namespace qev::testsupport
