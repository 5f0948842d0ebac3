/*
 * Supplies the application's Bluetooth central. The provider first asks the printing module for a
 * real one; if that module cannot be loaded, it logs the message and hands out a substitute built
 * with the same message. Callers therefore get a central to call in that case too, and meet the
 * reason when they await a scan, connection, discovery or write.
 */
#include "features/printing/bluetooth/ble_central_provider.h"

#include "core/platform/lazy_module.h"
#include "features/printing/printing_module.h"

#include <QDebug>

namespace qev {

namespace {

// The central where Qt Bluetooth could not be loaded: like a machine without Bluetooth LE, so the
// screens say scanning is not available, and any operation fails with the reason.
class UnavailableBleCentral final : public BleCentral {
public:
    explicit UnavailableBleCentral(QString reason) : m_reason(std::move(reason)) {}

    QCoro::Task<bool> isSupported() override { co_return false; }
    BleAdapterState adapterState() override { return BleAdapterState::unavailable; }
    QCoro::Task<void> startScan(std::chrono::milliseconds) override {
        // The throw happens inside a coroutine, so it reaches whoever awaits the task, not the
        // plain call. The co_return behind it never runs, but it is what makes this function a
        // coroutine.
        fail();
        co_return;
    }
    // Succeeds because callers stop before they start: the reason then comes from startScan.
    QCoro::Task<void> stopScan() override { co_return; }
    bool isScanning() const override { return false; }
    QList<BleScanResult> scanResults() const override { return {}; }
    bool canListPairedDevices() const override { return false; }
    QCoro::Task<QList<BleDevice>> pairedDevices() override { co_return {}; }
    bool isConnected(const QString &) const override { return false; }
    QCoro::Task<void> connectDevice(QString) override {
        fail();
        co_return;
    }
    QCoro::Task<QList<BleService>> discoverServices(QString) override {
        fail();
        co_return {};
    }
    // Gives the smallest chunk size: 23 - 3 = 20 bytes.
    int mtu(const QString &) const override { return 23; }
    QCoro::Task<void> writeCharacteristic(QString, BleCharacteristic, QByteArray, BleWriteType) override {
        fail();
        co_return;
    }
    QCoro::Task<void> disconnectDevice(QString) override { co_return; }
    QString takeLateWriteError(const QString &) override { return {}; }

private:
    [[noreturn]] void fail() const { throw BleError(m_reason); }

    QString m_reason;
};

} // namespace

// The return type is spelled out because the two branches return different pointer types. An
// exception other than LazyModuleError passes through.
const Provider<BleCentral> bleCentralProvider{"bleCentralProvider", [](Ref &) -> std::shared_ptr<BleCentral> {
                                                  try {
                                                      return std::shared_ptr<BleCentral>(
                                                          printingModule().createBleCentral(nullptr));
                                                  } catch (const LazyModuleError &e) {
                                                      qWarning().noquote() << e.message();
                                                      return std::make_shared<UnavailableBleCentral>(e.message());
                                                  }
                                              }};

} // namespace qev
