#pragma once

#include "core/exceptions/plain_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>

namespace qev {

// The computer's Bluetooth adapter as the central reports it.
enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };

// A device the central knows, by its remote id (the hardware address on Linux). Either name may
// be empty: the advertised one comes from its advertisements, the platform one from the system.
struct BleDevice {
    QString remoteId;
    QString advertisedName;
    QString platformName;

    bool operator==(const BleDevice &) const = default;
};

// One device found by a scan, with the name of its last advertisement and its signal strength.
struct BleScanResult {
    BleDevice device;
    QString advertisedName;
    int rssi = 0; // dBm

    bool operator==(const BleScanResult &) const = default;
};

// A characteristic of a discovered service and the writes it allows.
struct BleCharacteristic {
    QString serviceUuid;
    QString uuid;
    bool writeWithoutResponse = false;
    bool write = false;

    bool operator==(const BleCharacteristic &) const = default;
};

struct BleService {
    QString uuid;
    QList<BleCharacteristic> characteristics; // in the order the device lists them

    bool operator==(const BleService &) const = default;
};

enum class BleWriteType { withoutResponse, withResponse };

// A Bluetooth call that failed: no adapter, a refused connection, a lost link, a failed write.
class BleError : public PlainError {
public:
    using PlainError::PlainError;
};

// The platform's Bluetooth LE central: the adapter, scans, and connections to devices by remote
// id. Every operation fails with BleError (or whatever the platform throws); none of them limits
// its own time: callers put their time limits around them, and an operation past its limit may
// still finish later. Owned by the window's provider container.
class BleCentral : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether Bluetooth LE can be used on this machine at all.
    virtual QCoro::Task<bool> isSupported() = 0;
    virtual BleAdapterState adapterState() = 0;

    // Starts a scan without filters that ends by itself after `duration`; results arrive through
    // scanResultsChanged, each time as the whole list, one entry per device.
    virtual QCoro::Task<void> startScan(std::chrono::milliseconds duration) = 0;
    virtual QCoro::Task<void> stopScan() = 0;
    virtual bool isScanning() const = 0;
    virtual QList<BleScanResult> scanResults() const = 0;

    // Whether the platform can tell which devices are paired with the computer.
    virtual bool canListPairedDevices() const = 0;
    virtual QCoro::Task<QList<BleDevice>> pairedDevices() = 0;

    virtual bool isConnected(const QString &remoteId) const = 0;
    virtual QCoro::Task<void> connectDevice(QString remoteId) = 0;
    // The services of a connected device with their characteristics, in discovery order.
    virtual QCoro::Task<QList<BleService>> discoverServices(QString remoteId) = 0;
    // The connection's ATT MTU (23 until the two sides agree on more).
    virtual int mtu(const QString &remoteId) const = 0;
    // One write. With response, a value longer than the MTU allows goes out as a long write.
    virtual QCoro::Task<void> writeCharacteristic(QString remoteId, BleCharacteristic characteristic, QByteArray value,
                                                  BleWriteType type) = 0;
    virtual QCoro::Task<void> disconnectDevice(QString remoteId) = 0;
    // A failure the link reported for a write without response after that write had returned
    // (nothing confirms such a write, so its failure arrives later, if at all, or the link is lost);
    // reading it clears it. Empty when there is none.
    virtual QString takeLateWriteError(const QString &remoteId) = 0;

Q_SIGNALS:
    void adapterStateChanged(qev::BleAdapterState state);
    void scanningChanged(bool scanning);
    void scanResultsChanged(const QList<qev::BleScanResult> &results);
};

} // namespace qev

Q_DECLARE_METATYPE(qev::BleAdapterState)
