#pragma once

#include "features/printing/data/models/print_settings_snapshots.h"
#include "features/printing/data/models/printer_records.h"
#include "features/settings/presentation/screens/printer_settings_page.h"

#include <optional>

class QLabel;
class QToolButton;

namespace qev {

class InvoicePrintSettingsStorage;
class PrinterCard;
class PrinterSwitchRow;

// The account's receipt printing: the switches and the copy count, each shown once saved; and
// the printer the sale screen prints receipts on, chosen among the Bluetooth devices of the last
// scan, the saved network printers and the operating system's printers. A device's or a network
// printer's chevron opens its sheet; "Add invoice printer" saves a network printer.
//
// A choice is stored so that the sale screen routes it: "bluetooth_" + remote id, or "saved_ip_" +
// address with the address, or the system printer's URL; paper "3" only for 58 mm.
class InvoicePrintSettingsScreen : public PrinterSettingsPage {
    Q_OBJECT
public:
    explicit InvoicePrintSettingsScreen(QWidget *parent = nullptr);

    const InvoicePrintSettingsSnapshot &snapshot() const { return m_snapshot; }
    const QList<InvoicePrinterEntry> &savedPrinters() const { return m_printers; }

protected:
    QCoro::Task<void> load() override;
    void renderPrinters() override;
    void reshown() override;
    void retranslate() override;
    void applyTheme() override;

private:
    std::shared_ptr<InvoicePrintSettingsStorage> storage() const;
    QCoro::Task<void> persist(InvoicePrintSettingsSnapshot snapshot);
    QCoro::Task<void> forgetDevice(QString remoteId);
    // "K58" when the device is the chosen printer on 58 mm paper, else "K80".
    QString devicePaperCode(const QString &remoteId) const;
    QCoro::Task<void> openAddSheet();
    QCoro::Task<void> openDeviceSheet(QString title, QString remoteId);
    QCoro::Task<void> openNetworkSheet(int index);
    QCoro::Task<void> replaceNetworkPrinter(InvoicePrinterEntry before, std::optional<InvoicePrinterEntry> after);
    ChoiceWriter choiceWriter() const override;
    void renderSwitches();

    InvoicePrintSettingsSnapshot m_snapshot;
    QList<InvoicePrinterEntry> m_printers;

    PrinterSwitchRow *m_enabled;
    PrinterSwitchRow *m_characterMode;
    PrinterSwitchRow *m_autoPrint;
    QLabel *m_copiesTitle;
    QToolButton *m_fewer;
    QLabel *m_copies;
    QToolButton *m_more;
    QLabel *m_sectionHeader;
    PrinterCard *m_printerRows;
    QPushButton *m_addRow;
};

} // namespace qev
