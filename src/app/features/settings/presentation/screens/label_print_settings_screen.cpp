#include "features/settings/presentation/screens/label_print_settings_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/label_print/label_pdf.h"
#include "features/printing/data/label_print_settings_storage.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/settings/presentation/utils/printer_choices.h"
#include "features/settings/presentation/widgets/label_printer_form.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

const QString kBluetoothKey = QStringLiteral("bluetooth:");
const QString kSystemKey = QStringLiteral("sys:");

// The test label as a one-page PDF on a system printer, without the logo; false when the service
// refuses it.
QCoro::Task<bool> printTestLabelOnSystem(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                         QString labelSizeId) {
    try {
        LabelLogo logo;
        logo.showLogo = false;
        QCoro::Task<PrintSubmission> printing = printPosLabelsWithPrinter(service, printer, labelTestBatch(),
                                                                          labelSizeId, logo, PrintLogoOptions{});
        co_await std::move(printing);
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ Test label not printed: %1").arg(QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace

LabelPrintSettingsScreen::LabelPrintSettingsScreen(QWidget *parent)
    : PrinterSettingsPage(QStringLiteral("labelPrintSettings"), texts::printers::kLabelTitle, parent) {
    auto *switches = new PrinterCard(nullptr, "labelSwitches");
    m_enabled = new PrinterSwitchRow(nullptr, QStringLiteral("labelEnabled"));
    m_separate = new PrinterSwitchRow(nullptr, QStringLiteral("labelSeparate"));
    m_tableName = new PrinterSwitchRow(nullptr, QStringLiteral("labelTableName"));
    m_logo = new PrinterSwitchRow(nullptr, QStringLiteral("labelLogo"));
    for (PrinterSwitchRow *row : {m_enabled, m_separate, m_tableName, m_logo}) switches->addRow(row);
    column()->addWidget(switches);
    m_sectionHeader = printerSectionHeader(nullptr, "labelPrinterSection");
    column()->addWidget(m_sectionHeader);
    m_printerRows = new PrinterCard(nullptr, "labelPrinterRows");
    column()->addWidget(m_printerRows);
    auto *actions = new PrinterCard(nullptr, "labelPrinterActions");
    m_addRow = printerActionRow(nullptr, "labelAddPrinter");
    actions->addRow(m_addRow);
    actions->addRow(scanRow());
    column()->addWidget(actions);
    column()->addStretch(1);

    const auto save = [this](LabelPrintSettingsSnapshot next) {
        startDetached(persist(next), QStringLiteral("Saving label settings"));
    };
    connect(m_enabled, &PrinterSwitchRow::turned, this, [this, save](bool on) { save(m_snap.copyWith(on)); });
    connect(m_separate, &PrinterSwitchRow::turned, this, [this, save](bool on) { save(m_snap.copyWith({}, on)); });
    connect(m_tableName, &PrinterSwitchRow::turned, this, [this, save](bool on) { save(m_snap.copyWith({}, {}, on)); });
    connect(m_logo, &PrinterSwitchRow::turned, this, [this, save](bool on) { save(m_snap.copyWith({}, {}, {}, on)); });
    connect(m_addRow, &QPushButton::clicked, this,
            [this] { startDetached(openAddSheet(), QStringLiteral("Adding a label printer")); });
    renderSwitches();
}

std::shared_ptr<LabelPrintSettingsStorage> LabelPrintSettingsScreen::storage() const {
    return ProviderContainer::of(this).read(labelPrintSettingsStorageProvider);
}

QCoro::Task<void> LabelPrintSettingsScreen::load() {
    const LifetimeGuard alive(this);
    const auto store = storage();
    const std::optional<QString> key = accountKey();
    m_snap = store->load(key);
    setChosen(store->loadSelectedPosLabelPrinter(key));
    m_overlays = store->loadLabelPrinterOverlays(key);
    renderSwitches();
    endLoading();
    m_printers = store->loadLabelPrinters(key);
    renderPrinters();
    co_await loadSystemPrinters();
    if (alive) Q_EMIT loadEnded();
}

QCoro::Task<void> LabelPrintSettingsScreen::persist(LabelPrintSettingsSnapshot snapshot) {
    const LifetimeGuard alive(this);
    QCoro::Task<void> saving = storage()->save(accountKey(), snapshot);
    co_await std::move(saving);
    if (!alive) co_return;
    m_snap = snapshot;
    renderSwitches();
    Q_EMIT changeEnded();
}

PrinterSettingsPage::ChoiceWriter LabelPrintSettingsScreen::choiceWriter() const {
    return [store = storage(), key = accountKey()](std::optional<PosInvoicePrinterSnapshot> choice) {
        return store->saveSelectedPosLabelPrinter(key, std::move(choice));
    };
}

QString LabelPrintSettingsScreen::devicePaperSize(const QString &remoteId) const {
    if (const auto overlay = m_overlays.constFind(kBluetoothKey + remoteId);
        overlay != m_overlays.cend() && overlay->paperSize)
        return *overlay->paperSize;
    const bool onNarrowPaper = isChosen(printerchoice::bluetoothPrefix + remoteId) &&
                               chosenPrinter()->paperSize == QLatin1String("3");
    return onNarrowPaper ? QStringLiteral("3") : QStringLiteral("1");
}

LabelPrinterEntry LabelPrintSettingsScreen::overlayEntry(const QString &printerKey, const QString &name,
                                                         const QString &address) const {
    LabelPrinterEntry entry;
    entry.name = name;
    entry.ip = address;
    if (const auto overlay = m_overlays.constFind(printerKey); overlay != m_overlays.cend()) {
        if (overlay->displayName && !overlay->displayName->trimmed().isEmpty())
            entry.name = overlay->displayName->trimmed();
        entry.labelSizeId = overlay->labelSizeId;
        entry.productIds = overlay->productIds;
        entry.paperSize = overlay->paperSize;
    }
    return entry;
}

QCoro::Task<void> LabelPrintSettingsScreen::showSheet(LabelPrinterSheetOptions options) {
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<bool>> shown = showEditLabelPrinterSheet(this, std::move(options));
    const std::optional<bool> changed = co_await std::move(shown);
    if (!alive) co_return;
    if (changed) {
        m_overlays = storage()->loadLabelPrinterOverlays(accountKey());
        renderPrinters();
    }
    Q_EMIT changeEnded();
}

QCoro::Task<void> LabelPrintSettingsScreen::openAddSheet() {
    const LifetimeGuard alive(this);
    LabelPrinterSheetOptions options;
    options.onSave = [store = storage(), key = accountKey()](LabelPrinterEntry entry) -> QCoro::Task<void> {
        // Appended as it is, even when a printer with the same address is saved already.
        QList<LabelPrinterEntry> printers = store->loadLabelPrinters(key);
        printers.append(entry);
        return store->saveLabelPrinters(key, printers);
    };
    QCoro::Task<std::optional<bool>> shown = showEditLabelPrinterSheet(this, std::move(options));
    const std::optional<bool> saved = co_await std::move(shown);
    if (!alive) co_return;
    if (saved) {
        m_printers = storage()->loadLabelPrinters(accountKey());
        renderPrinters();
        showSnackBar(this, localizedText(this, texts::printers::kLabelPrinterSaved));
    }
    Q_EMIT changeEnded();
}

QCoro::Task<void> LabelPrintSettingsScreen::saveOverlayAndChoose(QString printerKey, LabelPrinterEntry entry,
                                                                 PosInvoicePrinterSnapshot choice) {
    const LifetimeGuard alive(this);
    LabelPrinterOverlay overlay;
    overlay.displayName = entry.name.trimmed();
    overlay.labelSizeId = entry.labelSizeId;
    overlay.productIds = entry.productIds;
    overlay.paperSize = entry.paperSize;
    QCoro::Task<void> saving = storage()->saveLabelPrinterOverlay(accountKey(), printerKey, overlay);
    co_await std::move(saving);
    if (!alive) co_return;
    m_overlays.insert(printerKey, overlay);
    co_await choose(choice);
}

QCoro::Task<void> LabelPrintSettingsScreen::forget(QString printerKey, QString printerId) {
    const LifetimeGuard alive(this);
    QCoro::Task<void> removing = storage()->removeLabelPrinterOverlay(accountKey(), printerKey);
    co_await std::move(removing);
    if (!alive) co_return;
    m_overlays.remove(printerKey);
    co_await clearChoiceIf(printerId);
    if (!alive) co_return;
    showSnackBar(this, localizedText(this, texts::printers::kPrinterDeleted));
}

QCoro::Task<void> LabelPrintSettingsScreen::openDeviceSheet(QString title, QString remoteId) {
    const QString key = kBluetoothKey + remoteId;
    LabelPrinterSheetOptions options;
    options.entry = overlayEntry(key, title, remoteId);
    options.lanPaperSize = devicePaperSize(remoteId);
    options.addressIsFixed = true;
    options.onSave = [page = QPointer(this), key, remoteId](LabelPrinterEntry entry) {
        if (!page) return nothing();
        const QString paper = entry.paperSize.value_or(QStringLiteral("1"));
        return page->saveOverlayAndChoose(key, entry, printerchoice::bluetooth(remoteId, entry.name, paper));
    };
    options.onDelete = [page = QPointer(this), key, remoteId]() {
        return page ? page->forget(key, printerchoice::bluetoothPrefix + remoteId) : nothing();
    };
    options.onTestPrint = [bluetooth = bluetooth(), remoteId](LabelPrinterEntry entry) {
        return bluetooth->sendLabelPrinterTest(printerchoice::codeOfPaperSize(entry.paperSize.value_or(QString())),
                                               remoteId);
    };
    co_await showSheet(std::move(options));
}

QCoro::Task<void> LabelPrintSettingsScreen::openSystemSheet(SystemPrinter printer) {
    const QString key = kSystemKey + printer.url;
    LabelPrinterSheetOptions options;
    options.entry = overlayEntry(key, printer.name, printer.url);
    options.addressIsFixed = true;
    options.onSave = [page = QPointer(this), key, printer](LabelPrinterEntry entry) {
        if (!page) return nothing();
        SystemPrinter named = printer;
        named.name = entry.name;
        return page->saveOverlayAndChoose(key, entry,
                                          printerchoice::system(named, entry.paperSize.value_or(QStringLiteral("1"))));
    };
    options.onDelete = [page = QPointer(this), key, printer]() {
        return page ? page->forget(key, printer.url) : nothing();
    };
    options.onTestPrint = [service = printService(), printer](LabelPrinterEntry entry) {
        return printTestLabelOnSystem(service, printer, entry.labelSizeId);
    };
    co_await showSheet(std::move(options));
}

QCoro::Task<void> LabelPrintSettingsScreen::openNetworkSheet(int index) {
    if (index < 0 || index >= m_printers.size()) co_return;
    const LabelPrinterEntry entry = m_printers[index];
    LabelPrinterSheetOptions options;
    options.entry = entry;
    options.onSave = [page = QPointer(this), entry](LabelPrinterEntry edited) {
        return page ? page->replaceNetworkPrinter(entry, edited) : nothing();
    };
    options.onDelete = [page = QPointer(this), entry]() {
        return page ? page->replaceNetworkPrinter(entry, std::nullopt) : nothing();
    };
    co_await showSheet(std::move(options));
}

QCoro::Task<void> LabelPrintSettingsScreen::replaceNetworkPrinter(LabelPrinterEntry before,
                                                                  std::optional<LabelPrinterEntry> after) {
    const auto store = storage();
    const std::optional<QString> key = accountKey();
    std::optional<PosInvoicePrinterSnapshot> choice;
    if (after) choice = printerchoice::network(after->ip, after->name, after->paperSize.value_or(QStringLiteral("1")));
    return replaceSavedPrinter<LabelPrinterEntry>(
        store->loadLabelPrinters(key), std::move(before), std::move(after), std::move(choice),
        [store, key](QList<LabelPrinterEntry> printers) { return store->saveLabelPrinters(key, std::move(printers)); },
        [this](const QList<LabelPrinterEntry> &printers) { m_printers = printers; });
}

void LabelPrintSettingsScreen::reshown() {
    m_printers = storage()->loadLabelPrinters(accountKey());
    renderPrinters();
}

void LabelPrintSettingsScreen::renderSwitches() {
    m_enabled->setShownValue(m_snap.labelPrintEnabled);
    m_separate->setShownValue(m_snap.separateFromPayment);
    m_tableName->setShownValue(m_snap.printTableName);
    m_logo->setShownValue(m_snap.printWithLogo);
}

void LabelPrintSettingsScreen::renderPrinters() {
    m_printerRows->clear();
    const QString chosenId = chosenPrinter() ? chosenPrinter()->printerId : QString();
    const QString edit = localizedText(this, texts::printers::kEditPrinter);
    const QList<BluetoothScanDevice> devices = foundDevices();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const QString remoteId = devices[i].remoteId;
        const QString title = deviceTitle(devices[i]);
        auto *row = new PrinterRow(nullptr, QStringLiteral("labelBluetoothRow_%1").arg(i));
        row->set(PrinterIcon::bluetooth, title, remoteId, chosenId == printerchoice::bluetoothPrefix + remoteId);
        row->setChevronName(edit);
        connect(row, &QAbstractButton::clicked, this, [this, remoteId, title] {
            startChange(choose(printerchoice::bluetooth(remoteId, title, devicePaperSize(remoteId))),
                        QStringLiteral("Choosing a Bluetooth label printer"));
        });
        connect(row, &PrinterRow::chevronClicked, this, [this, remoteId, title] {
            startDetached(openDeviceSheet(title, remoteId), QStringLiteral("Editing a Bluetooth label printer"));
        });
        m_printerRows->addRow(row);
    }
    for (qsizetype i = 0; i < m_printers.size(); ++i) {
        const LabelPrinterEntry entry = m_printers[i];
        auto *row = new PrinterRow(nullptr, QStringLiteral("labelNetworkRow_%1").arg(i));
        row->set(PrinterIcon::network, entry.name.isEmpty() ? entry.ip : entry.name,
                 QStringLiteral("%1 · %2 · %3")
                     .arg(localizedText(this, texts::printers::kNetworkPrinter), entry.ip, entry.labelSizeId),
                 chosenId == printerchoice::savedIpPrefix + entry.ip.trimmed());
        row->setChevronName(edit);
        connect(row, &QAbstractButton::clicked, this, [this, entry] {
            startChange(
                choose(printerchoice::network(entry.ip, entry.name, entry.paperSize.value_or(QStringLiteral("1")))),
                QStringLiteral("Choosing a network label printer"));
        });
        connect(row, &PrinterRow::chevronClicked, this, [this, i] {
            startDetached(openNetworkSheet(int(i)), QStringLiteral("Editing a network label printer"));
        });
        m_printerRows->addRow(row);
    }
    const QList<SystemPrinter> printers = systemPrinters();
    for (qsizetype i = 0; i < printers.size(); ++i) {
        const SystemPrinter printer = printers[i];
        const LabelPrinterEntry options = overlayEntry(kSystemKey + printer.url, printer.name, printer.url);
        auto *row = new PrinterRow(nullptr, QStringLiteral("labelSystemRow_%1").arg(i));
        row->set(
            PrinterIcon::system, options.name,
            QStringLiteral("%1 · %2").arg(localizedText(this, texts::printers::kSystemPrinter), options.labelSizeId),
            chosenId == printer.url);
        row->setChevronName(edit);
        connect(row, &QAbstractButton::clicked, this, [this, printer, options] {
            SystemPrinter named = printer;
            named.name = options.name;
            startChange(choose(printerchoice::system(named, options.paperSize.value_or(QStringLiteral("1")))),
                        QStringLiteral("Choosing a system label printer"));
        });
        connect(row, &PrinterRow::chevronClicked, this, [this, printer] {
            startDetached(openSystemSheet(printer), QStringLiteral("Editing a system label printer"));
        });
        m_printerRows->addRow(row);
    }
    m_printerRows->setVisible(!m_printerRows->isEmpty());
}

void LabelPrintSettingsScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_enabled->setTexts(text(texts::printers::kLabelEnabled), text(texts::printers::kLabelEnabledLine));
    m_separate->setTexts(text(texts::printers::kSeparate), text(texts::printers::kSeparateLine));
    m_tableName->setTexts(text(texts::printers::kTableName), text(texts::printers::kTableNameLine));
    m_logo->setTexts(text(texts::printers::kWithLogo), text(texts::printers::kWithLogoLine));
    setSectionHeaderText(m_sectionHeader, text(texts::printers::kSelectLabelPrinter));
    m_addRow->setText(text(texts::printers::kAddLabelPrinter));
    PrinterSettingsPage::retranslate();
}

} // namespace qev
