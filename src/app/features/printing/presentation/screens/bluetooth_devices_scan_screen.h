#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/printing/bluetooth/ble_central.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class BluetoothScanSession;
class ProgressSpinner;

// The paired and nearby Bluetooth devices, for finding a printer (choosing one is done on the
// printer settings pages). After its first frame it checks that Bluetooth can be used, then lists
// the paired devices and scans for 30 seconds whenever the adapter is on, also when it is
// switched on while the page is open. The body shows the first that applies: loading, not
// available, no permission, adapter off, the device list. Leaving the page stops the scan and
// ends both subscriptions (adapter states and scan results).
class BluetoothDevicesScanScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit BluetoothDevicesScanScreen(QWidget *parent = nullptr);
    ~BluetoothDevicesScanScreen() override;

    bool isLoading() const { return m_loading; }
    bool isUsable() const { return m_usable; }
    BleAdapterState adapterState() const { return m_adapter; }

Q_SIGNALS:
    // The start-up steps have ended (the page shows what they found).
    void startUpEnded();
    // A scan was asked for (its start succeeded or failed).
    void scanStarted();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> startUp();
    QCoro::Task<void> loadPairedAndScan();
    QCoro::Task<void> refresh();
    QCoro::Task<void> openSettings(bool redrawAfter);
    void onAdapterState(BleAdapterState state);
    void render();
    void renderList();

    std::shared_ptr<BleCentral> m_central;
    BluetoothScanSession *m_scan = nullptr;
    bool m_startUpBegun = false;
    bool m_loading = true;
    bool m_usable = true;
    bool m_permitted = true;
    BleAdapterState m_adapter = BleAdapterState::unknown;
    QList<BleDevice> m_paired;

    QToolButton *m_back;
    QLabel *m_title;
    QToolButton *m_refresh;
    QProgressBar *m_progress;
    QStackedWidget *m_body;
    ProgressSpinner *m_spinner;
    QWidget *m_messagePage;
    QLabel *m_message;
    QPushButton *m_action;
    QWidget *m_listPage;
    QVBoxLayout *m_list;
};

} // namespace qev
