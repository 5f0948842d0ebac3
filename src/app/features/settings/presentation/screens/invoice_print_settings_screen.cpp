/*
 * Shows and edits how receipts are printed: three switches, a copy count and one list of
 * Bluetooth, network and system printers to choose from. load() reads the settings, the chosen
 * printer and the saved network printers for the account key. Switches and copy buttons go through
 * persist(), which stores a changed copy and only then takes it over as m_snapshot. Clicking a
 * printer row goes through choose(), while the edit sheets work through callbacks that check
 * whether the page still exists. renderPrinters() rebuilds the rows from the current lists and
 * marks the chosen one.
 */
#include "features/settings/presentation/screens/invoice_print_settings_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/printing/data/invoice_print_settings_storage.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/settings/presentation/utils/printer_choices.h"
#include "features/settings/presentation/widgets/invoice_printer_sheet.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

InvoicePrintSettingsScreen::InvoicePrintSettingsScreen(QWidget *parent)
    : PrinterSettingsPage(QStringLiteral("invoicePrintSettings"), texts::printers::kInvoiceTitle, parent) {
    auto *switches = new PrinterCard(nullptr, "invoiceSwitches");
    m_enabled = new PrinterSwitchRow(nullptr, QStringLiteral("invoiceEnabled"));
    m_characterMode = new PrinterSwitchRow(nullptr, QStringLiteral("invoiceCharacterMode"));
    m_autoPrint = new PrinterSwitchRow(nullptr, QStringLiteral("invoiceAutoPrint"));
    auto *copies = new QWidget;
    copies->setObjectName(QStringLiteral("invoiceCopiesRow"));
    auto *copiesRow = new QHBoxLayout(copies);
    copiesRow->setContentsMargins(16, 8, 12, 8);
    copiesRow->setSpacing(8);
    m_copiesTitle = new QLabel(copies);
    m_copiesTitle->setWordWrap(true);
    m_fewer = printerHeaderButton(copies, "invoiceCopiesFewer");
    m_copies = new QLabel(copies);
    m_copies->setObjectName(QStringLiteral("invoiceCopyCount"));
    m_copies->setAlignment(Qt::AlignCenter);
    m_copies->setMinimumWidth(32);
    m_more = printerHeaderButton(copies, "invoiceCopiesMore");
    copiesRow->addWidget(m_copiesTitle, 1);
    copiesRow->addWidget(m_fewer);
    copiesRow->addWidget(m_copies);
    copiesRow->addWidget(m_more);
    // The casts give the braces one element type; the switch rows and the plain copies widget have
    // different pointer types, from which the loop couldn't deduce a list.
    for (QWidget *row : {static_cast<QWidget *>(m_enabled), static_cast<QWidget *>(m_characterMode),
                         static_cast<QWidget *>(m_autoPrint), copies})
        switches->addRow(row);
    column()->addWidget(switches);

    m_sectionHeader = printerSectionHeader(nullptr, "invoicePrinterSection");
    column()->addWidget(m_sectionHeader);
    m_printerRows = new PrinterCard(nullptr, "invoicePrinterRows");
    column()->addWidget(m_printerRows);
    auto *actions = new PrinterCard(nullptr, "invoicePrinterActions");
    m_addRow = printerActionRow(nullptr, "invoiceAddPrinter");
    actions->addRow(m_addRow);
    actions->addRow(scanRow());
    column()->addWidget(actions);
    column()->addStretch(1);

    // Captured by value in the handlers below, because this local is gone by the time they run. It
    // passes on a changed copy and leaves m_snapshot to persist().
    const auto save = [this](InvoicePrintSettingsSnapshot next) {
        startDetached(persist(next), QStringLiteral("Saving receipt settings"));
    };
    // copyWith() takes the enabled switch, character mode, auto print and copy count in that
    // order; an empty {} keeps the field. With two copies, the button for fewer calls copyWith({},
    // {}, {}, 1).
    connect(m_enabled, &PrinterSwitchRow::turned, this, [this, save](bool on) { save(m_snapshot.copyWith(on)); });
    connect(m_characterMode, &PrinterSwitchRow::turned, this,
            [this, save](bool on) { save(m_snapshot.copyWith({}, on)); });
    connect(m_autoPrint, &PrinterSwitchRow::turned, this,
            [this, save](bool on) { save(m_snapshot.copyWith({}, {}, on)); });
    connect(m_fewer, &QToolButton::clicked, this,
            [this, save] { save(m_snapshot.copyWith({}, {}, {}, m_snapshot.copyCount - 1)); });
    connect(m_more, &QToolButton::clicked, this,
            [this, save] { save(m_snapshot.copyWith({}, {}, {}, m_snapshot.copyCount + 1)); });
    connect(m_addRow, &QPushButton::clicked, this,
            [this] { startDetached(openAddSheet(), QStringLiteral("Adding a receipt printer")); });
    // Puts the default values of m_snapshot into the rows until load() replaces them.
    renderSwitches();
}

// Looked up on each call instead of being kept in a member. The shared pointer lets a coroutine or
// callback hold the storage for longer than the screen lives.
std::shared_ptr<InvoicePrintSettingsStorage> InvoicePrintSettingsScreen::storage() const {
    return ProviderContainer::of(this).read(invoicePrintSettingsStorageProvider);
}

QCoro::Task<void> InvoicePrintSettingsScreen::load() {
    const LifetimeGuard alive(this);
    const auto store = storage();
    const std::optional<QString> key = accountKey();
    m_snapshot = store->load(key);
    // Has to come before renderPrinters(), which marks a row by comparing its id with the chosen
    // printer's.
    setChosen(store->loadSelectedPosInvoicePrinter(key));
    renderSwitches();
    endLoading();
    m_printers = store->loadPrinters(key);
    renderPrinters();
    // The only step that suspends, so it comes last: the switches and saved printers are already
    // on screen while the system printers are looked up. Afterwards the page may be gone, hence
    // the guard before the signal.
    co_await loadSystemPrinters();
    if (alive) Q_EMIT loadEnded();
}

QCoro::Task<void> InvoicePrintSettingsScreen::persist(InvoicePrintSettingsSnapshot snapshot) {
    const LifetimeGuard alive(this);
    QCoro::Task<void> saving = storage()->save(accountKey(), snapshot);
    // If the save throws, the lines below don't run and m_snapshot keeps its previous values, so
    // the next change starts from those.
    co_await std::move(saving);
    if (!alive) co_return;
    m_snapshot = snapshot;
    renderSwitches();
    Q_EMIT changeEnded();
}

PrinterSettingsPage::ChoiceWriter InvoicePrintSettingsScreen::choiceWriter() const {
    // Captures the storage and the account key but not the page. The choice is therefore written
    // under the key that was current when the writer was made, and writing it needs no living
    // screen.
    return [store = storage(), key = accountKey()](std::optional<PosInvoicePrinterSnapshot> choice) {
        return store->saveSelectedPosInvoicePrinter(key, std::move(choice));
    };
}

QCoro::Task<void> InvoicePrintSettingsScreen::forgetDevice(QString remoteId) {
    // Only the choice is stored for a device: forgetting it clears the choice when it names it.
    const LifetimeGuard alive(this);
    co_await clearChoiceIf(printerchoice::bluetoothPrefix + remoteId);
    if (alive) showSnackBar(this, localizedText(this, texts::printers::kPrinterDeleted));
}

QString InvoicePrintSettingsScreen::devicePaperCode(const QString &remoteId) const {
    // isChosen() is tested first, so chosenPrinter() is dereferenced only when there is a choice.
    // A chosen device with paper size "3" gives K58; any device that isn't the chosen one gives
    // K80, since its paper isn't stored anywhere.
    const bool onNarrowPaper = isChosen(printerchoice::bluetoothPrefix + remoteId) &&
                               chosenPrinter()->paperSize == QLatin1String("3");
    return onNarrowPaper ? QStringLiteral("K58") : QStringLiteral("K80");
}

QCoro::Task<void> InvoicePrintSettingsScreen::openAddSheet() {
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<bool>> shown = showAddInvoicePrinterSheet(this, accountKey(), {});
    const std::optional<bool> saved = co_await std::move(shown);
    if (!alive) co_return;
    // Tests whether the optional holds a value, not the bool inside it. The list is read back from
    // storage because this sheet is opened without callbacks that would update m_printers.
    if (saved) {
        m_printers = storage()->loadPrinters(accountKey());
        renderPrinters();
        showSnackBar(this, localizedText(this, texts::printers::kPrinterSaved));
    }
    Q_EMIT changeEnded();
}

QCoro::Task<void> InvoicePrintSettingsScreen::openDeviceSheet(QString title, QString remoteId) {
    const LifetimeGuard alive(this);
    const QString code = devicePaperCode(remoteId);
    InvoicePrinterSheetOptions options;
    options.title = localizedText(this, texts::printers::kEditInvoicePrinter);
    // The remote id travels in the entry's address field, so the sheet has to accept something
    // that isn't an IP address.
    options.allowNonIpAddress = true;
    // Width and code are set as a pair: K58 goes with 58, anything else with 80.
    options.initialPrinter = InvoicePrinterEntry{title, remoteId, code == QLatin1String("K58") ? 58 : 80, code};
    // The sheet may call this after the page has gone, so the pointer is tested and nothing()
    // returned in that case. Saving a device means choosing it: the name and paper may be edited,
    // while the id stays the remoteId the sheet was opened for.
    options.onSavePrinter = [page = QPointer(this), remoteId](InvoicePrinterEntry entry) {
        if (!page) return nothing();
        return page->choose(
            printerchoice::bluetooth(remoteId, entry.name, printerchoice::paperSizeOfCode(entry.paperSizeCode)));
    };
    options.onDeletePrinter = [page = QPointer(this), remoteId]() {
        return page ? page->forgetDevice(remoteId) : nothing();
    };
    // Holds the Bluetooth object itself and needs nothing from the page, so unlike the two
    // callbacks above it has no page pointer to test.
    options.onTestPrint = [bluetooth = bluetooth(), remoteId](InvoicePrinterEntry entry) {
        return bluetooth->sendInvoicePrinterTest(entry.paperSizeCode, remoteId);
    };
    QCoro::Task<std::optional<bool>> shown = showAddInvoicePrinterSheet(this, accountKey(), std::move(options));
    co_await std::move(shown);
    if (alive) Q_EMIT changeEnded();
}

QCoro::Task<void> InvoicePrintSettingsScreen::openNetworkSheet(int index) {
    // The index was captured when the row was built, and m_printers may have been replaced since.
    if (index < 0 || index >= m_printers.size()) co_return;
    const LifetimeGuard alive(this);
    // Copied, because m_printers can be replaced while the sheet is open. The callbacks identify
    // the printer by this original entry and not by its position.
    const InvoicePrinterEntry entry = m_printers[index];
    InvoicePrinterSheetOptions options;
    options.title = localizedText(this, texts::printers::kEditInvoicePrinter);
    options.initialPrinter = entry;
    options.onSavePrinter = [page = QPointer(this), entry](InvoicePrinterEntry edited) {
        return page ? page->replaceNetworkPrinter(entry, edited) : nothing();
    };
    // Deleting is a replacement by nothing: the empty second argument leaves no new entry.
    options.onDeletePrinter = [page = QPointer(this), entry]() {
        return page ? page->replaceNetworkPrinter(entry, std::nullopt) : nothing();
    };
    QCoro::Task<std::optional<bool>> shown = showAddInvoicePrinterSheet(this, accountKey(), std::move(options));
    co_await std::move(shown);
    if (alive) Q_EMIT changeEnded();
}

QCoro::Task<void> InvoicePrintSettingsScreen::replaceNetworkPrinter(InvoicePrinterEntry before,
                                                                    std::optional<InvoicePrinterEntry> after) {
    // Starts from the stored list and not from m_printers, so entries saved since the page last
    // read them aren't lost when the whole list is written back.
    const auto store = storage();
    const std::optional<QString> key = accountKey();
    // Stays empty for a delete. For an edit it describes the new address, name and paper, so that
    // a choice of the old entry can follow the change.
    std::optional<PosInvoicePrinterSnapshot> choice;
    if (after)
        choice = printerchoice::network(after->ip, after->name, printerchoice::paperSizeOfCode(after->paperSizeCode));
    return replaceSavedPrinter<InvoicePrinterEntry>(
        store->loadPrinters(key), std::move(before), std::move(after), std::move(choice),
        [store, key](QList<InvoicePrinterEntry> printers) { return store->savePrinters(key, std::move(printers)); },
        [this](const QList<InvoicePrinterEntry> &printers) { m_printers = printers; });
}

void InvoicePrintSettingsScreen::reshown() {
    // Only the saved network printers are read again here; the switches keep the values in
    // m_snapshot.
    m_printers = storage()->loadPrinters(accountKey());
    renderPrinters();
}

void InvoicePrintSettingsScreen::renderSwitches() {
    m_enabled->setShownValue(m_snapshot.invoicePrintEnabled);
    m_characterMode->setShownValue(m_snapshot.characterPrintModeEnabled);
    m_autoPrint->setShownValue(m_snapshot.autoPrintOnPayment);
    m_copies->setText(QString::number(m_snapshot.copyCount));
    // These two limits keep the count between 1 and 99, as the click handlers don't check it: at
    // 98 one more click gives 99 and the button for more goes off.
    m_fewer->setEnabled(m_snapshot.copyCount > 1);
    m_more->setEnabled(m_snapshot.copyCount < 99);
}

void InvoicePrintSettingsScreen::renderPrinters() {
    // Rows are built anew each time, so the old ones have to go first or every call would add a
    // second set.
    m_printerRows->clear();
    const QString chosenId = chosenPrinter() ? chosenPrinter()->printerId : QString();
    const QString edit = localizedText(this, texts::printers::kEditPrinter);
    const auto start = [this](QCoro::Task<void> work) {
        startChange(std::move(work), QStringLiteral("Choosing a receipt printer"));
    };
    const QList<BluetoothScanDevice> devices = foundDevices();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        // The id and title are copied for the handlers below, since the device list is a local
        // that ends with this method.
        const QString remoteId = devices[i].remoteId;
        const QString title = deviceTitle(devices[i]);
        auto *row = new PrinterRow(nullptr, QStringLiteral("invoiceBluetoothRow_%1").arg(i));
        row->set(PrinterIcon::bluetooth, title, remoteId, chosenId == printerchoice::bluetoothPrefix + remoteId);
        row->setChevronName(edit);
        // The paper is worked out at the click, not when the row is built. Clicking the device
        // that is already chosen with K58 therefore keeps K58, while a newly chosen one starts
        // with K80.
        connect(row, &QAbstractButton::clicked, this, [this, start, remoteId, title] {
            start(choose(
                printerchoice::bluetooth(remoteId, title, printerchoice::paperSizeOfCode(devicePaperCode(remoteId)))));
        });
        connect(row, &PrinterRow::chevronClicked, this, [this, remoteId, title] {
            startDetached(openDeviceSheet(title, remoteId), QStringLiteral("Editing a Bluetooth receipt printer"));
        });
        m_printerRows->addRow(row);
    }
    for (qsizetype i = 0; i < m_printers.size(); ++i) {
        const InvoicePrinterEntry entry = m_printers[i];
        auto *row = new PrinterRow(nullptr, QStringLiteral("invoiceNetworkRow_%1").arg(i));
        // A printer without a name shows its address as the title. The address is trimmed for the
        // comparison with the chosen id, so stray blanks in a saved entry don't hide the mark.
        row->set(PrinterIcon::network, entry.name.isEmpty() ? entry.ip : entry.name,
                 QStringLiteral("%1 · %2 · %3")
                     .arg(localizedText(this, texts::printers::kNetworkPrinter), entry.ip, entry.paperSizeCode),
                 chosenId == printerchoice::savedIpPrefix + entry.ip.trimmed());
        row->setChevronName(edit);
        connect(row, &QAbstractButton::clicked, this, [this, start, entry] {
            start(choose(
                printerchoice::network(entry.ip, entry.name, printerchoice::paperSizeOfCode(entry.paperSizeCode))));
        });
        // Passes the position in m_printers, which openNetworkSheet() checks against the list as
        // it is at the click.
        connect(row, &PrinterRow::chevronClicked, this, [this, i] {
            startDetached(openNetworkSheet(int(i)), QStringLiteral("Editing a network receipt printer"));
        });
        m_printerRows->addRow(row);
    }
    const QList<SystemPrinter> printers = systemPrinters();
    for (qsizetype i = 0; i < printers.size(); ++i) {
        const SystemPrinter printer = printers[i];
        auto *row = new PrinterRow(nullptr, QStringLiteral("invoiceSystemRow_%1").arg(i));
        row->set(PrinterIcon::system, printer.name, localizedText(this, texts::printers::kSystemPrinter),
                 chosenId == printer.url);
        // There is no edit sheet for a system printer, so the row can only be chosen; it is
        // recognised by its url, without a prefix.
        row->chevron()->hide();
        connect(row, &QAbstractButton::clicked, this, [this, start, printer] {
            // A system printer gets one PDF document; its paper is the driver's business.
            start(choose(printerchoice::system(printer, QStringLiteral("1"))));
        });
        m_printerRows->addRow(row);
    }
    // With no printer of any kind the card is hidden instead of standing there empty.
    m_printerRows->setVisible(!m_printerRows->isEmpty());
}

void InvoicePrintSettingsScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_enabled->setTexts(text(texts::printers::kInvoiceEnabled), text(texts::printers::kInvoiceEnabledLine));
    m_characterMode->setTexts(text(texts::printers::kCharacterMode), text(texts::printers::kCharacterModeLine));
    m_autoPrint->setTexts(text(texts::printers::kAutoPrint));
    m_copiesTitle->setText(text(texts::printers::kCopies));
    // The two copy buttons show only an icon, so the accessible name and the tooltip are where
    // their meaning can be read.
    m_fewer->setAccessibleName(text(texts::printers::kFewerCopies));
    m_fewer->setToolTip(text(texts::printers::kFewerCopies));
    m_more->setAccessibleName(text(texts::printers::kMoreCopies));
    m_more->setToolTip(text(texts::printers::kMoreCopies));
    setSectionHeaderText(m_sectionHeader, text(texts::printers::kSelectInvoicePrinter));
    m_addRow->setText(text(texts::printers::kAddInvoicePrinter));
    PrinterSettingsPage::retranslate();
}

void InvoicePrintSettingsScreen::applyTheme() {
    PrinterSettingsPage::applyTheme();
    const AppColors colors = AppThemeData(this).colors();
    m_copiesTitle->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(colors.textPrimary)));
    m_copies->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 600; color: %1;").arg(cssColor(colors.textPrimary)));
    // The accent colour is drawn into the icon, so a change of theme needs new icons; a style
    // sheet alone wouldn't recolour them.
    m_fewer->setIcon(printerIcon(PrinterIcon::minus, printerAccent(this), 22));
    m_more->setIcon(printerIcon(PrinterIcon::plus, printerAccent(this), 22));
}

} // namespace qev
