/*
 * Builds the frame shared by the printer settings pages and runs their waiting work as coroutines.
 * The first show event obtains the Bluetooth object and queues the subclass's load(), and
 * endLoading() then swaps the spinner for the scrolling column. The flows for system printers,
 * scanning and choosing put their results into members and then call renderPrinters(), where the
 * subclass draws its rows from that state. Because the page can be destroyed during a wait, these
 * flows create a LifetimeGuard before their first wait and test it before they touch the page
 * again.
 */
#include "features/settings/presentation/screens/printer_settings_page.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/printing/data/print_service_provider.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QDebug>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kColumnWidth = 720;
const QString kSettingsLocation = QStringLiteral("/home/settings");

// The page is held weakly because it may be gone by the time the work ends; the signal is then
// skipped.
QCoro::Task<void> thenChanged(QPointer<PrinterSettingsPage> page, QCoro::Task<void> work) {
    co_await std::move(work);
    if (page) Q_EMIT page->changeEnded();
}
} // namespace

// Only the structure is built here. Texts and colours are left to retranslate() and applyTheme(),
// since retranslate() ends in renderPrinters(), which is still pure virtual while this constructor
// runs.
PrinterSettingsPage::PrinterSettingsPage(const QString &name, LocalizedText title, QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(title) {
    setObjectName(name);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(name + QStringLiteral("Bar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    m_back = printerHeaderButton(nullptr, "printerPageBack");
    auto *balance = new QWidget;
    balance->setFixedSize(40, 40);
    m_header = new CatalogFormHeader(m_back, balance, 18, bar);
    m_header->titleLabel()->setObjectName(name + QStringLiteral("Title"));
    barLayout->addWidget(m_header);
    outer->addWidget(bar);

    m_pages = new QStackedWidget(this);
    auto *loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(loadingPage);
    m_spinner = new ProgressSpinner(32, loadingPage);
    m_spinner->setObjectName(name + QStringLiteral("Loading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    // This page must be added before the scroll area: index 0 is the one shown at first, and
    // endLoading() switches to index 1.
    m_pages->addWidget(loadingPage);

    auto *scroll = new QScrollArea(m_pages);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel and the scroll bar move it; Tab goes to the controls inside.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(name + QStringLiteral("Content"));
    auto *row = new QHBoxLayout(scrolled);
    row->setContentsMargins(16, 0, 16, 24);
    auto *columnHost = new QWidget(scrolled);
    columnHost->setObjectName(name + QStringLiteral("Column"));
    columnHost->setMaximumWidth(kColumnWidth);
    m_column = new QVBoxLayout(columnHost);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // The stretches 1:1000:1 give the column nearly all the width until it reaches its maximum;
    // the side stretches then share the rest and centre it. With 1000 pixels inside the margins,
    // the column takes 720 and each side 140.
    row->addStretch(1);
    row->addWidget(columnHost, 1000);
    row->addStretch(1);
    scroll->setWidget(scrolled);
    // The selectors are made from the object names set above, so both must change together.
    // Transparent layers let the page's own window colour show through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1Scroll, QWidget#%1Content, QWidget#%1Column "
                                         "{ background: transparent; }")
                              .arg(name));
    m_pages->addWidget(scroll);
    outer->addWidget(m_pages, 1);

    m_scanRow = printerActionRow(nullptr, "printerScanRow");
    connect(m_back, &QToolButton::clicked, this, [this] { popOrGo(this, kSettingsLocation); });
    connect(m_scanRow, &QPushButton::clicked, this,
            [this] { startDetached(scanBluetoothPrinters(), QStringLiteral("Scanning for Bluetooth printers")); });
}

// The subclass part is already destroyed here, so a scan result delivered now would end in the
// pure virtual renderPrinters(). The subscription is therefore cut before the scan is stopped.
PrinterSettingsPage::~PrinterSettingsPage() {
    QObject::disconnect(m_subscription);
    // m_bluetooth is empty when the page was never shown. Otherwise the stop is requested whether
    // or not this page is scanning.
    if (m_bluetooth) startDetached(m_bluetooth->stopScan(), QStringLiteral("Stopping a Bluetooth scan"));
}

// The session is read at each call, not kept, so the key follows a change of session.
std::optional<QString> PrinterSettingsPage::accountKey() const {
    const std::optional<AccountSession> session =
        ProviderContainer::of(this).read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config().accountKey;
}

std::shared_ptr<PrintService> PrinterSettingsPage::printService() const {
    return ProviderContainer::of(this).read(printServiceProvider);
}

// Trimming serves only the test for emptiness: a name of spaces is passed over, while " P1 " is
// returned with its spaces.
QString PrinterSettingsPage::deviceTitle(const BluetoothScanDevice &device) const {
    if (!device.advertisedName.trimmed().isEmpty()) return device.advertisedName;
    if (!device.platformName.trimmed().isEmpty()) return device.platformName;
    return localizedText(this, texts::printers::kUnknownDevice);
}

void PrinterSettingsPage::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // A later show reaches reshown() only after the first load has ended; until then the running
    // load is left to fill the page.
    if (m_firstLoadStarted) {
        if (!m_loading) reshown();
        return;
    }
    // Set before the load is queued, so that a second show event ahead of the timer cannot start
    // another load.
    m_firstLoadStarted = true;
    m_bluetooth = ProviderContainer::of(this).read(printerSettingsBluetoothProvider);
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] { startDetached(load(), QStringLiteral("Loading printer settings")); });
}

// Clearing the flag also lets later show events reach reshown(). loadEnded is not emitted here.
void PrinterSettingsPage::endLoading() {
    m_loading = false;
    m_pages->setCurrentIndex(1);
}

QCoro::Task<void> PrinterSettingsPage::loadSystemPrinters() {
    const LifetimeGuard alive(this);
    const std::shared_ptr<PrintService> service = printService();
    // Stays empty when the service throws, so a failed listing also replaces the printers of an
    // earlier one.
    QList<SystemPrinter> printers;
    try {
        printers = co_await service->printers();
    } catch (const std::exception &e) {
        // No print service is no choice of system printers; the other kinds stay usable.
        qWarning().noquote() << QStringLiteral("❌ System printers not listed: %1").arg(QString::fromUtf8(e.what()));
    }
    if (!alive) co_return;
    m_systemPrinters = printers;
    renderPrinters();
}

// Goes through plugin, permission and adapter state in turn, and the first obstacle ends the
// request with a message or the dialog. Only after these checks do the scanning flag, the scan row
// and the device list change, so a refused request leaves the rows as they were.
QCoro::Task<void> PrinterSettingsPage::scanBluetoothPrinters() {
    if (m_scanning || !m_bluetooth) co_return;
    const LifetimeGuard alive(this);
    // The local copy keeps the Bluetooth object alive across the waits, even when the page and its
    // member are gone.
    const std::shared_ptr<PrinterSettingsBluetooth> bluetooth = m_bluetooth;
    // Uses the page, so it may be called only after `alive` has been tested.
    const auto stop = [this](const LocalizedText &message) {
        showSnackBar(this, localizedText(this, message));
        Q_EMIT scanEnded();
    };
    const bool usable = co_await bluetooth->isPluginUsable();
    if (!alive) co_return;
    if (!usable) co_return stop(texts::printers::kScanUnavailable);
    const bool permitted = co_await bluetooth->checkPermissions();
    if (!alive) co_return;
    if (!permitted) co_return stop(texts::printers::kNeedPermission);
    const std::optional<BluetoothAdapterState> state = co_await bluetooth->readAdapterState();
    if (!alive) co_return;
    if (!state) co_return stop(texts::printers::kScanUnavailable);
    if (*state != BluetoothAdapterState::on) {
        ConfirmDialogOptions options;
        options.title = localizedText(this, texts::printers::kBluetoothOff);
        options.message = localizedText(this, texts::printers::kTurnOnBluetooth);
        options.cancelText = localizedText(this, texts::printers::kClose);
        options.confirmText = localizedText(this, texts::printers::kOpenSettings);
        QCoro::Task<bool> asked = showConfirmDialog(this, std::move(options));
        const bool open = co_await std::move(asked);
        // Needs no test of `alive`, because it uses only the local Bluetooth pointer and nothing
        // of the page.
        if (open) co_await bluetooth->openAppSettings();
        if (alive) Q_EMIT scanEnded();
        co_return;
    }
    m_scanning = true;
    m_scanRow->setEnabled(false);
    m_devices.clear();
    renderPrinters();
    // A fresh subscription for this scan; the previous one stops delivering at once.
    QObject::disconnect(m_subscription);
    m_subscription = connect(bluetooth.get(), &PrinterSettingsBluetooth::scanResultsChanged, this,
                             [this](const QList<BluetoothScanDevice> &devices) {
                                 m_devices = devices;
                                 renderPrinters();
                             });
    // The catch block only notes the failure; the message needs the page, which has to be tested
    // for life first.
    bool failed = false;
    try {
        co_await bluetooth->scan();
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ Bluetooth scan: %1").arg(QString::fromUtf8(e.what()));
        failed = true;
    }
    if (!alive) co_return;
    if (failed) showSnackBar(this, localizedText(this, texts::printers::kScanFailed));
    // Success and failure both pass through here, so the row is enabled again either way, and
    // devices found before a failure stay listed.
    m_scanning = false;
    m_scanRow->setEnabled(true);
    renderPrinters();
    Q_EMIT scanEnded();
}

// The choice is written before it is marked: if the write throws, m_chosen keeps its earlier value
// and no "saved" message appears.
QCoro::Task<void> PrinterSettingsPage::choose(PosInvoicePrinterSnapshot choice) {
    const LifetimeGuard alive(this);
    QCoro::Task<void> saving = choiceWriter()(choice);
    co_await std::move(saving);
    if (!alive) co_return;
    m_chosen = choice;
    renderPrinters();
    showSnackBar(this, localizedText(this, texts::printers::kPrinterSaved));
}

// Does nothing when another printer, or none, is chosen: with "a" chosen, a call for "b" returns
// without writing. A match writes an empty choice first and then drops the mark.
QCoro::Task<void> PrinterSettingsPage::clearChoiceIf(QString printerId) {
    if (!isChosen(printerId)) co_return;
    const LifetimeGuard alive(this);
    QCoro::Task<void> clearing = choiceWriter()(std::nullopt);
    co_await std::move(clearing);
    if (!alive) co_return;
    m_chosen.reset();
    renderPrinters();
}

void PrinterSettingsPage::startChange(QCoro::Task<void> work, const QString &what) {
    startDetached(thenChanged(this, std::move(work)), what);
}

void PrinterSettingsPage::retranslate() {
    m_back->setToolTip(localizedText(this, texts::printers::kBack));
    m_back->setAccessibleName(localizedText(this, texts::printers::kBack));
    m_header->setTitle(localizedText(this, m_title));
    // The scroll area is not kept in a member, so it is looked up in the stack. Searching direct
    // children only keeps scroll areas deeper in the column from getting the page title.
    for (QScrollArea *scroll : m_pages->findChildren<QScrollArea *>(Qt::FindDirectChildrenOnly))
        scroll->setAccessibleName(localizedText(this, m_title));
    m_scanRow->setText(localizedText(this, texts::printers::kScanBluetooth));
    // Row texts such as the name for an unknown device are localized when drawn, so the rows are
    // drawn anew.
    renderPrinters();
}

void PrinterSettingsPage::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    // The constructor turned on automatic background filling, which paints this palette colour.
    background.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(background);
    m_spinner->setColor(printerAccent(this));
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
}

} // namespace qev
