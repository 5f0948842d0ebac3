/*
 * Shows paired and nearby Bluetooth devices and drives the scan behind them. The first show event
 * queues startUp(), which fetches the central, creates the scan session, checks plug-in and
 * permission, and then follows the adapter state. Coroutines and signal handlers store what they
 * learn in the members and call render(), which derives the view from them. The coroutines hold a
 * LifetimeGuard, because the page can be destroyed while they are suspended.
 */
#include "features/printing/presentation/screens/bluetooth_devices_scan_screen.h"

#include "common_widgets/drawn_icon.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/bluetooth/bluetooth_access.h"
#include "localization/texts/bluetooth_scan_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qev {

namespace {

namespace text = texts::bluetoothscan;

// The icon and tooltip are left to applyTheme() and retranslate(), since they depend on theme and
// language.
QToolButton *titleButton(QWidget *parent, const char *name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// For list labels, `name` is also the style sheet selector in applyTheme(); renaming one without
// the other loses the style.
QLabel *wrapped(const QString &value, const char *name, QWidget *parent) {
    auto *label = new QLabel(value, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

// The advertised name wins, then the platform name. With no advertised name and a platform name of
// "P80" the title is "P80"; with neither it is `unknown`.
QString deviceTitle(const BleDevice &device, const QString &unknown) {
    if (!device.advertisedName.isEmpty()) return device.advertisedName;
    if (!device.platformName.isEmpty()) return device.platformName;
    return unknown;
}

} // namespace

// The three body pages are added in a fixed order that render() relies on: loading at index 0, the
// message page, the list at index 2. No Bluetooth call is made here; that waits for showEvent().
BluetoothDevicesScanScreen::BluetoothDevicesScanScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("bluetoothDevicesScanScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bluetoothScanTitleBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 8);
    m_back = titleButton(bar, "bluetoothScanBack");
    m_title = new QLabel(bar);
    m_title->setObjectName(QStringLiteral("bluetoothScanTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_refresh = titleButton(bar, "bluetoothScanRefresh");
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_title, 1);
    barLayout->addWidget(m_refresh);
    outer->addWidget(bar);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("bluetoothScanProgress"));
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    m_progress->setVisible(false);
    outer->addWidget(m_progress);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("bluetoothScanBody"));
    outer->addWidget(m_body, 1);

    auto *loadingPage = new QWidget(m_body);
    auto *loading = new QVBoxLayout(loadingPage);
    m_spinner = new ProgressSpinner(32, loadingPage);
    m_spinner->setObjectName(QStringLiteral("bluetoothScanLoading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_body->addWidget(loadingPage);

    // A message, optionally with an action under it, centred.
    m_messagePage = new QWidget(m_body);
    auto *messageLayout = new QVBoxLayout(m_messagePage);
    messageLayout->setContentsMargins(24, 24, 24, 24);
    messageLayout->setSpacing(16);
    m_message = wrapped(QString(), "bluetoothScanMessage", m_messagePage);
    m_message->setAlignment(Qt::AlignCenter);
    m_action = new QPushButton(m_messagePage);
    m_action->setObjectName(QStringLiteral("bluetoothScanAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    messageLayout->addStretch(1);
    messageLayout->addWidget(m_message);
    messageLayout->addWidget(m_action, 0, Qt::AlignCenter);
    messageLayout->addStretch(1);
    m_body->addWidget(m_messagePage);

    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("bluetoothScanListScroll"));
    // The list takes the viewport's width, which the word-wrapped labels need to break their
    // lines.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // rows take no action: nothing to reach by keyboard
    m_listPage = new QWidget(scroll);
    m_listPage->setObjectName(QStringLiteral("bluetoothScanList"));
    m_list = new QVBoxLayout(m_listPage);
    m_list->setContentsMargins(16, 8, 16, 16);
    m_list->setSpacing(4);
    scroll->setWidget(m_listPage);
    m_body->addWidget(scroll);

    connect(m_back, &QToolButton::clicked, this, [this] { popOrGo(this, AppPaths::home); });
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { startDetached(refresh(), QStringLiteral("Scanning for Bluetooth devices again")); });
    // m_permitted is read at the click: true under the adapter-off message, so the page is redrawn
    // afterwards, and false under the permission message.
    connect(m_action, &QPushButton::clicked, this,
            [this] { startDetached(openSettings(m_permitted), QStringLiteral("Opening the Bluetooth settings")); });

    // Must come after the widgets are built, since it writes to them unchecked. A virtual call in
    // a constructor runs this class's own version.
    retranslate();
    // m_loading starts as true, so this shows the spinner page.
    render();
}

// As a child of the page, the session would otherwise be deleted by ~QObject, after this class's
// members are gone. Deleting it here also takes it out of the child list, so it is not deleted
// twice. It is null if startUp() never ran, which delete accepts.
BluetoothDevicesScanScreen::~BluetoothDevicesScanScreen() {
    // The scan stops before the widgets go, so nothing it reports reaches a page half gone.
    delete m_scan;
}

// Show events can come again after the page was hidden. A second startUp() would create another
// session and connect the adapter signal twice, so the flag lets it begin once.
void BluetoothDevicesScanScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_startUpBegun) return;
    // Set before the timer is queued, so another show event cannot queue a second start.
    m_startUpBegun = true;
    // After the first frame, so the page is on screen while the central is asked.
    QTimer::singleShot(0, this, [this] { startDetached(startUp(), QStringLiteral("Bluetooth device list")); });
}

// Checks the plug-in, then the permission, then the adapter, and stops at the first obstacle.
// While the page lives, the ways out clear m_loading, render and emit startUpEnded(); if the page
// is gone, the coroutine returns without touching it.
QCoro::Task<void> BluetoothDevicesScanScreen::startUp() {
    const LifetimeGuard alive(this);
    // The local copy keeps the central alive across the suspensions, even if the page and its
    // m_central go away.
    const std::shared_ptr<BleCentral> central = ProviderContainer::of(this).read(bleCentralProvider);
    m_central = central;
    // Created before anything can ask for a scan, because loadPairedAndScan() and refresh() use
    // m_scan without a null check.
    m_scan = new BluetoothScanSession(central, {}, this);
    // New results rebuild the list; a change in scanning shows or hides the progress bar.
    connect(m_scan, &BluetoothScanSession::resultsChanged, this, &BluetoothDevicesScanScreen::render);
    connect(m_scan, &BluetoothScanSession::scanningChanged, this, &BluetoothDevicesScanScreen::render);

    const bool usable = co_await isBluetoothPluginUsable(central);
    if (!alive) co_return;
    if (!usable) {
        m_usable = false;
        m_loading = false;
        render();
        Q_EMIT startUpEnded();
        co_return;
    }
    const bool permitted = co_await checkBluetoothPermission();
    if (!alive) co_return;
    m_permitted = permitted;
    if (!permitted) {
        m_loading = false;
        render();
        Q_EMIT startUpEnded();
        co_return;
    }

    // The catch block just notes the failure, so that the `alive` test below runs before a member
    // is written on either path.
    bool failed = false;
    try {
        // Connected before the state is read, so there is no gap after the read in which a change
        // goes unheard.
        connect(central.get(), &BleCentral::adapterStateChanged, this, &BluetoothDevicesScanScreen::onAdapterState);
        m_adapter = central->adapterState();
        render();
        // Awaited while m_loading is still true, so the spinner stays until the paired list is
        // read and the scan start has returned.
        if (m_adapter == BleAdapterState::on) co_await loadPairedAndScan();
    } catch (...) {
        failed = true;
    }
    if (!alive) co_return;
    // A failure that reaches this point counts as Bluetooth being unavailable, which also disables
    // the refresh button. Failed listing or scan starts do not get here: loadPairedAndScan()
    // catches them.
    if (failed) m_usable = false;
    m_loading = false;
    render();
    Q_EMIT startUpEnded();
}

// Redraws at once, then scans if the adapter came on. Other states leave m_paired as it was; the
// list is hidden behind the message until the next load replaces it.
void BluetoothDevicesScanScreen::onAdapterState(BleAdapterState state) {
    m_adapter = state;
    render();
    if (state == BleAdapterState::on)
        startDetached(loadPairedAndScan(), QStringLiteral("Scanning for Bluetooth devices"));
}

// Stores and draws the paired devices before starting the scan, so outside start-up they are
// visible without waiting for it. Neither step's exception leaves the coroutine: a failed listing
// gives an empty paired list, a failed start a snack bar.
QCoro::Task<void> BluetoothDevicesScanScreen::loadPairedAndScan() {
    // Returning here emits no scanStarted(), as no scan was asked for.
    if (m_adapter != BleAdapterState::on || !m_central) co_return;
    const LifetimeGuard alive(this);
    const std::shared_ptr<BleCentral> central = m_central;
    QList<BleDevice> paired;
    // If the central cannot list paired devices, `paired` stays empty and the page shows just the
    // nearby section.
    if (central->canListPairedDevices()) {
        try {
            paired = co_await central->pairedDevices();
        } catch (...) {
            paired.clear();
        }
        if (!alive) co_return;
    }
    // Replaced in one step after the `alive` test, so the old list stays up until the new one is
    // complete.
    m_paired = paired;
    render();
    // Carries the outcome past the catch block, so the `alive` test comes before the snack bar
    // uses the page.
    bool started = true;
    try {
        co_await m_scan->start();
    } catch (...) {
        started = false;
    }
    if (!alive) co_return;
    if (!started) {
        // Takes away a message that may still be showing from an earlier attempt.
        hideCurrentSnackBar(this);
        showSnackBar(this, localizedText(this, text::kScanStartFailed));
    }
    Q_EMIT scanStarted();
}

// Asks for the permission again if it was missing, then restarts the scan from an empty result
// list. Clicks during loading, or after Bluetooth was found unusable, do nothing.
QCoro::Task<void> BluetoothDevicesScanScreen::refresh() {
    if (m_loading || !m_usable || !m_central) co_return;
    const LifetimeGuard alive(this);
    if (!m_permitted) {
        // Doubles as a lock: while the permission check is pending the button is disabled and
        // another refresh() returns at once.
        m_loading = true;
        render();
        const bool permitted = co_await checkBluetoothPermission();
        if (!alive) co_return;
        m_permitted = permitted;
        m_loading = false;
        render();
        if (!permitted) co_return;
    }
    if (m_adapter != BleAdapterState::on) co_return;
    // The old scan stops before its results are cleared; the other way round it could refill the
    // list in between.
    co_await stopBluetoothScanSafe(m_central);
    if (!alive) co_return;
    m_scan->clearResults();
    co_await loadPairedAndScan();
}

// The page may be gone when the settings call returns, hence the `alive` test. render() uses the
// stored adapter state and permission; neither is asked for again here.
QCoro::Task<void> BluetoothDevicesScanScreen::openSettings(bool redrawAfter) {
    const LifetimeGuard alive(this);
    co_await openBluetoothAppSettings();
    if (alive && redrawAfter) render();
}

// Sets the texts that outlast a redraw. The message and the list rows get theirs during render(),
// so it is called last.
void BluetoothDevicesScanScreen::retranslate() {
    m_back->setToolTip(localizedText(this, text::kBack));
    // The button has an icon and no text, so the tooltip also serves as its name for screen
    // readers.
    m_back->setAccessibleName(m_back->toolTip());
    m_title->setText(localizedText(this, text::kTitle));
    // The scroll area has no member of its own and is found by the object name given in the
    // constructor; the two strings must match.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("bluetoothScanListScroll")))
        scroll->setAccessibleName(m_title->text());
    m_refresh->setToolTip(localizedText(this, text::kScanAgain));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_progress->setAccessibleName(localizedText(this, text::kScanAgain));
    m_action->setText(localizedText(this, text::kOpenSettings));
    render();
}

// Icons and style sheets have their colours written into them, so they are rebuilt here from the
// current theme.
void BluetoothDevicesScanScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    // Visible because the constructor turned on autoFillBackground, which paints the Window
    // colour.
    background.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(background);
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, colors.textPrimary, 22));
    m_refresh->setIcon(drawnIcon(DrawnIcon::refresh, colors.textPrimary, 22));
    m_spinner->setColor(colors.primary);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.textPrimary)));
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(colors.textPrimary)));
    m_action->setStyleSheet(QStringLiteral("QPushButton#bluetoothScanAction { color: %1; border: 1px solid %1;"
                                           " border-radius: 8px; padding: 8px 20px; background: transparent;"
                                           " font-weight: 600; }")
                                .arg(cssColor(colors.primary)));
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: %1; min-height: 2px; max-height: 2px; }"
                       "QProgressBar::chunk { background: %2; }")
            .arg(cssColor(colors.divider), cssColor(colors.primary)));
    // Set on the container, so rows that renderList() creates later are styled without another
    // call. Markers are filled by number: %1, the secondary text colour, serves headers, subtitles
    // and hints alike.
    m_listPage->setStyleSheet(
        QStringLiteral("QWidget#bluetoothScanList { background: transparent; }"
                       "QLabel#bluetoothSectionHeader { color: %1; font-size: 12px; font-weight: 600;"
                       " padding: 12px 0 4px 0; }"
                       "QFrame#bluetoothDeviceRow { background: %2; border-radius: 8px; }"
                       "QLabel#bluetoothDeviceTitle { color: %3; font-size: 15px; }"
                       "QLabel#bluetoothDeviceSubtitle { color: %1; font-size: 12px; }"
                       "QLabel#bluetoothPairedChip { color: %4; background: %5; border-radius: 10px;"
                       " padding: 2px 8px; font-size: 11px; }"
                       "QLabel#bluetoothEmptyText { color: %3; font-size: 15px; }"
                       "QLabel#bluetoothEmptyHint, QLabel#bluetoothNoNewNearby { color: %1; font-size: 12px; }")
            .arg(cssColor(colors.textSecondary), cssColor(colors.surface), cssColor(colors.textPrimary),
                 cssColor(colors.onPrimaryContainer), cssColor(colors.primaryContainer)));
}

// Changes none of the state it draws, so it can be called after any change. The first matching
// case wins: a page that is usable but lacks permission shows the permission message even if the
// adapter is off too.
void BluetoothDevicesScanScreen::render() {
    m_refresh->setEnabled(!m_loading && m_usable);
    // Follows the central's own scanning state, not m_loading. m_central is null until startUp()
    // has run.
    m_progress->setVisible(m_central && m_central->isScanning());
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    const auto showMessage = [this](const LocalizedText &message, bool withAction) {
        m_message->setText(localizedText(this, message));
        m_action->setVisible(withAction);
        m_body->setCurrentWidget(m_messagePage);
    };
    // showMessage() returns void, so returning its call is valid here and ends the method.
    if (!m_usable) return showMessage(text::kNotAvailable, false);
    if (!m_permitted) return showMessage(text::kPermissionNeeded, true);
    // Covers every state but `on`, the initial `unknown` included.
    if (m_adapter != BleAdapterState::on) return showMessage(text::kAdapterOff, true);
    renderList();
    m_body->setCurrentIndex(2);
}

// Rebuilds the list from nothing on each call, so pointers to earlier rows must not be kept. A
// paired device that the scan also finds appears once, in the paired section.
void BluetoothDevicesScanScreen::renderList() {
    // Deleting a layout item does not delete its widget, so both are deleted. Spacers and
    // stretches have no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString unknown = localizedText(this, text::kUnknownDevice);
    const auto header = [this](const LocalizedText &title) {
        auto *label = new QLabel(localizedText(this, title).toUpper(), m_listPage);
        label->setObjectName(QStringLiteral("bluetoothSectionHeader"));
        m_list->addWidget(label);
    };
    const auto row = [this](const QString &remoteId, const QString &title, const QString &subtitle, bool paired) {
        auto *frame = new QFrame(m_listPage);
        frame->setObjectName(QStringLiteral("bluetoothDeviceRow"));
        // Keeps the id on the frame, since several rows can carry the same title.
        frame->setProperty("remoteId", remoteId);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(12, 8, 12, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(wrapped(title, "bluetoothDeviceTitle", frame));
        texts->addWidget(wrapped(subtitle, "bluetoothDeviceSubtitle", frame));
        layout->addLayout(texts, 1);
        if (paired) {
            auto *chip = new QLabel(localizedText(this, text::kPairedChip), frame);
            chip->setObjectName(QStringLiteral("bluetoothPairedChip"));
            layout->addWidget(chip, 0, Qt::AlignVCenter);
        }
        m_list->addWidget(frame);
    };

    // With A paired and both A and B found, the nearby section holds just B.
    QSet<QString> pairedIds;
    if (!m_paired.isEmpty()) {
        header(text::kPairedHeader);
        for (const BleDevice &device : m_paired) {
            pairedIds.insert(device.remoteId);
            row(device.remoteId, deviceTitle(device, unknown), device.remoteId, true);
        }
    }
    header(text::kNearbyHeader);
    // The empty list is a temporary, so the conditional yields a list by value; the const
    // reference keeps it alive to the end of the method.
    const QList<BleScanResult> &results = m_scan ? m_scan->results() : QList<BleScanResult>();
    QList<BleScanResult> nearby;
    for (const BleScanResult &result : results) {
        if (!pairedIds.contains(result.device.remoteId)) nearby << result;
    }
    // Strongest signal first: -48 dBm comes before -71 dBm. The stable sort leaves devices of
    // equal strength in the order the session lists them.
    std::stable_sort(nearby.begin(), nearby.end(),
                     [](const BleScanResult &a, const BleScanResult &b) { return a.rssi > b.rssi; });
    for (const BleScanResult &result : nearby) {
        // The name in the scan result goes before the names held by the device itself.
        const QString title = result.advertisedName.isEmpty() ? deviceTitle(result.device, unknown)
                                                              : result.advertisedName;
        row(result.device.remoteId, title,
            result.device.remoteId + QStringLiteral(" · RSSI ") + QString::number(result.rssi) + QStringLiteral(" dBm"),
            false);
    }
    // Tests `results`, not `nearby`: if a scan found just devices that are already paired, the
    // shorter note in the other branch is the right one.
    if (results.isEmpty() && m_paired.isEmpty()) {
        auto *empty = wrapped(localizedText(this, text::kNoDevicesYet), "bluetoothEmptyText", m_listPage);
        empty->setAlignment(Qt::AlignCenter);
        auto *hint = wrapped(localizedText(this, text::kScanHint), "bluetoothEmptyHint", m_listPage);
        hint->setAlignment(Qt::AlignCenter);
        m_list->addSpacing(24);
        m_list->addWidget(empty);
        m_list->addWidget(hint);
    } else if (nearby.isEmpty()) {
        m_list->addWidget(wrapped(localizedText(this, text::kNoNewNearby), "bluetoothNoNewNearby", m_listPage));
    }
    // Takes up the spare height, so the rows stay together at the top.
    m_list->addStretch(1);
}

} // namespace qev
