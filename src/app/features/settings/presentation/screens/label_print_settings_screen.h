#pragma once

#include "features/printing/data/models/print_settings_snapshots.h"
#include "features/printing/data/models/printer_records.h"
#include "features/settings/presentation/screens/printer_settings_page.h"

#include <QMap>

#include <optional>

class QLabel;

namespace qev {

class LabelPrintSettingsStorage;
class PrinterCard;
class PrinterSwitchRow;
struct LabelPrinterSheetOptions;

// The account's label printing: the four switches, each shown once saved; and the printer the
// sale screen prints labels on, chosen among the Bluetooth devices of the last scan, the saved
// network label printers and the operating system's printers. Each printer keeps its label
// options (name, label size, products, paper width): a saved network printer in its entry, the
// others in their overlay ("bluetooth:" + remote id, "sys:" + URL). Its chevron opens its sheet;
// "Add label printer" saves a network label printer.
class LabelPrintSettingsScreen : public PrinterSettingsPage {
    Q_OBJECT
public:
    explicit LabelPrintSettingsScreen(QWidget *parent = nullptr);

    const LabelPrintSettingsSnapshot &snapshot() const { return m_snap; }
    const QList<LabelPrinterEntry> &savedPrinters() const { return m_printers; }
    const QMap<QString, LabelPrinterOverlay> &overlays() const { return m_overlays; }

protected:
    QCoro::Task<void> load() override;
    void renderPrinters() override;
    void reshown() override;
    void retranslate() override;

private:
    std::shared_ptr<LabelPrintSettingsStorage> storage() const;
    QCoro::Task<void> persist(LabelPrintSettingsSnapshot snapshot);
    // The paper a device is chosen with: its overlay's, else 58 mm only when it is the chosen
    // printer on 58 mm already.
    QString devicePaperSize(const QString &remoteId) const;
    QCoro::Task<void> openAddSheet();
    QCoro::Task<void> openDeviceSheet(QString title, QString remoteId);
    QCoro::Task<void> openNetworkSheet(int index);
    QCoro::Task<void> openSystemSheet(SystemPrinter printer);
    // Shows the sheet; when it closes with true, reads the overlays again.
    QCoro::Task<void> showSheet(LabelPrinterSheetOptions options);
    QCoro::Task<void> saveOverlayAndChoose(QString printerKey, LabelPrinterEntry entry,
                                           PosInvoicePrinterSnapshot choice);
    QCoro::Task<void> forget(QString printerKey, QString printerId);
    QCoro::Task<void> replaceNetworkPrinter(LabelPrinterEntry before, std::optional<LabelPrinterEntry> after);
    ChoiceWriter choiceWriter() const override;
    LabelPrinterEntry overlayEntry(const QString &printerKey, const QString &name, const QString &address) const;
    void renderSwitches();

    LabelPrintSettingsSnapshot m_snap;
    QList<LabelPrinterEntry> m_printers;
    QMap<QString, LabelPrinterOverlay> m_overlays;

    PrinterSwitchRow *m_enabled;
    PrinterSwitchRow *m_separate;
    PrinterSwitchRow *m_tableName;
    PrinterSwitchRow *m_logo;
    QLabel *m_sectionHeader;
    PrinterCard *m_printerRows;
    QPushButton *m_addRow;
};

} // namespace qev
