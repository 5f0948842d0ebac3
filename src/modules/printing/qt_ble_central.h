#pragma once

#include "features/printing/bluetooth/ble_central.h"

#include <QHash>
#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

namespace qev {

// The Bluetooth LE central on Qt Bluetooth (BlueZ on Linux). Usable only with a valid local
// adapter: Qt reports LE discovery as supported even without an adapter or BlueZ. Paired devices
// come from BlueZ's Device1 objects on the system bus (none without BlueZ). It keeps one
// controller per device it was asked to connect, until that device is disconnected.
class QtBleCentral : public BleCentral {
    Q_OBJECT
public:
    explicit QtBleCentral(QObject *parent = nullptr);
    ~QtBleCentral() override;

    QCoro::Task<bool> isSupported() override;
    BleAdapterState adapterState() override;
    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override;
    QCoro::Task<void> stopScan() override;
    bool isScanning() const override;
    QList<BleScanResult> scanResults() const override;
    bool canListPairedDevices() const override { return true; }
    QCoro::Task<QList<BleDevice>> pairedDevices() override;
    bool isConnected(const QString &remoteId) const override;
    QCoro::Task<void> connectDevice(QString remoteId) override;
    QCoro::Task<QList<BleService>> discoverServices(QString remoteId) override;
    int mtu(const QString &remoteId) const override;
    QCoro::Task<void> writeCharacteristic(QString remoteId, BleCharacteristic characteristic, QByteArray value,
                                          BleWriteType type) override;
    QCoro::Task<void> disconnectDevice(QString remoteId) override;
    QString takeLateWriteError(const QString &remoteId) override;

private:
    QBluetoothLocalDevice *localDevice();
    QLowEnergyController *controllerOf(const QString &remoteId) const;
    QLowEnergyService *serviceOf(const QString &remoteId, const QString &serviceUuid) const;
    void setScanning(bool scanning);
    void publishResults();

    QBluetoothLocalDevice *m_local = nullptr;
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
    bool m_scanning = false;
    // Keyed by the remote id in upper case.
    QHash<QString, QPointer<QLowEnergyController>> m_controllers;
    QHash<QString, QList<QPointer<QLowEnergyService>>> m_services;
    // What a device's services or its link reported while no write was waiting, by remote id.
    QHash<QString, QString> m_lateErrors;
};

} // namespace qev
