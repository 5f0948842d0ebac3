#pragma once

#include "common_widgets/snack_bar.h"
#include "common_widgets/ui_refresh.h"
#include "core/utils/lifetime_guard.h"
#include "features/printing/data/models/printer_records.h"
#include "features/printing/data/print_service.h"
#include "features/settings/domain/printer_settings_bluetooth.h"
#include "localization/app_localizations.h"
#include "localization/texts/printer_settings_texts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class CatalogFormHeader;
class ProgressSpinner;

// What the receipt and label printer settings pages share: the header with its back control and
// title, a progress indicator until the first load has ended, the scrolling column of cards, the
// account key of the current session for every storage call, the operating system's printers,
// and the Bluetooth scan.
//
// The scan: unavailable, refused or unreadable Bluetooth is said in a message; a switched-off
// adapter opens the "Bluetooth is off" dialog; otherwise the rows are emptied at once, the page
// listens to the scan results anew (every update replaces the rows) and runs the shared scan.
// The results keep coming after the scan until the next scan or until the page goes; leaving the
// page stops any scan.
class PrinterSettingsPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ~PrinterSettingsPage() override;

    bool isLoading() const { return m_loading; }
    bool isScanning() const { return m_scanning; }
    const QList<BluetoothScanDevice> &foundDevices() const { return m_devices; }
    const QList<SystemPrinter> &systemPrinters() const { return m_systemPrinters; }
    const std::optional<PosInvoicePrinterSnapshot> &chosenPrinter() const { return m_chosen; }

Q_SIGNALS:
    // After the first load (and the saved printers after it) ended.
    void loadEnded();
    // After each scan request ended, whatever it showed.
    void scanEnded();
    // After each change the user made ended (a switch, a choice, a sheet).
    void changeEnded();

protected:
    PrinterSettingsPage(const QString &name, LocalizedText title, QWidget *parent);

    QVBoxLayout *column() const { return m_column; }
    // The "Scan for Bluetooth devices" row, placed by the page.
    QPushButton *scanRow() const { return m_scanRow; }
    // The account key of the current session; none without one.
    std::optional<QString> accountKey() const;
    std::shared_ptr<PrinterSettingsBluetooth> bluetooth() const { return m_bluetooth; }
    std::shared_ptr<PrintService> printService() const;
    // The device's advertised name, else the name the system knows, else "Unknown device".
    QString deviceTitle(const BluetoothScanDevice &device) const;

    // The page's first load, run once after the first frame; it ends with endLoading().
    virtual QCoro::Task<void> load() = 0;
    // The rows of the printer section are to be drawn again.
    virtual void renderPrinters() = 0;
    // The page is shown again after a page over it closed (one that may have saved a printer).
    virtual void reshown() {}
    void endLoading();
    // Lists the operating system's printers (none when the service fails).
    QCoro::Task<void> loadSystemPrinters();

    QCoro::Task<void> scanBluetoothPrinters();

    // Writes the page's choice for the sale screen (none clears it); made before a flow's first
    // wait, it holds what it needs.
    using ChoiceWriter = std::function<QCoro::Task<void>(std::optional<PosInvoicePrinterSnapshot>)>;
    virtual ChoiceWriter choiceWriter() const = 0;
    void setChosen(std::optional<PosInvoicePrinterSnapshot> choice) { m_chosen = std::move(choice); }
    bool isChosen(const QString &printerId) const { return m_chosen && m_chosen->printerId == printerId; }
    // Stores the choice, marks it and says "Printer saved.".
    QCoro::Task<void> choose(PosInvoicePrinterSnapshot choice);
    // Clears the choice when it is `printerId`.
    QCoro::Task<void> clearChoiceIf(QString printerId);
    // Replaces (or, without `after`, removes) a saved network printer in the stored list (`after`
    // is appended when `before` is no longer there), writes the list, lets the sale screen's
    // choice follow the printer it named (`afterChoice`), keeps the list and says what happened.
    template<typename Entry>
    QCoro::Task<void> replaceSavedPrinter(QList<Entry> stored, Entry before, std::optional<Entry> after,
                                          std::optional<PosInvoicePrinterSnapshot> afterChoice,
                                          std::function<QCoro::Task<void>(QList<Entry>)> write,
                                          std::function<void(const QList<Entry> &)> keep);
    // A sheet stays over the window when the page it was opened from goes (the router moved on):
    // its callbacks hold the page weakly and do `nothing` once it is gone.
    static QCoro::Task<void> nothing() { co_return; }
    // Runs a change the user asked for and tells changeEnded once it has ended.
    void startChange(QCoro::Task<void> work, const QString &what);

    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    LocalizedText m_title;
    bool m_loading = true;
    bool m_firstLoadStarted = false;
    bool m_scanning = false;
    QList<BluetoothScanDevice> m_devices;
    QList<SystemPrinter> m_systemPrinters;
    std::optional<PosInvoicePrinterSnapshot> m_chosen;
    std::shared_ptr<PrinterSettingsBluetooth> m_bluetooth;
    QMetaObject::Connection m_subscription;

    QStackedWidget *m_pages;
    ProgressSpinner *m_spinner;
    QToolButton *m_back;
    CatalogFormHeader *m_header;
    QVBoxLayout *m_column;
    QPushButton *m_scanRow;
};

template<typename Entry>
QCoro::Task<void> PrinterSettingsPage::replaceSavedPrinter(QList<Entry> stored, Entry before,
                                                           std::optional<Entry> after,
                                                           std::optional<PosInvoicePrinterSnapshot> afterChoice,
                                                           std::function<QCoro::Task<void>(QList<Entry>)> write,
                                                           std::function<void(const QList<Entry> &)> keep) {
    const LifetimeGuard alive(this);
    const ChoiceWriter writeChoice = choiceWriter();
    const bool wasChosen = isChosen(QStringLiteral("saved_ip_") + before.ip.trimmed());
    if (!after) afterChoice.reset();
    const qsizetype index = stored.indexOf(before);
    if (index >= 0 && after) stored[index] = *after;
    else if (index >= 0) stored.removeAt(index);
    else if (after) stored.append(*after);
    QCoro::Task<void> writing = write(stored);
    co_await std::move(writing);
    if (wasChosen) {
        QCoro::Task<void> choosing = writeChoice(afterChoice);
        co_await std::move(choosing);
    }
    if (!alive) co_return;
    keep(stored);
    if (wasChosen) m_chosen = afterChoice;
    renderPrinters();
    showSnackBar(this, localizedText(this, after ? texts::printers::kPrinterSaved : texts::printers::kPrinterDeleted));
}

} // namespace qev
