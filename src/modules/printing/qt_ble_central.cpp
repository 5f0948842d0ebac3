/*
 * Scans for, connects to and writes to Bluetooth Low Energy devices through Qt, turning its
 * signals into coroutines that return or throw BleError. A write needs connectDevice and then
 * discoverServices first, because it looks up the service objects that discovery stored.
 * Controllers, services and late write errors are kept per device under the upper-case remote id.
 * Connecting, discovering, confirmed writes and disconnecting wait on an Outcome whose signals are
 * connected before the operation starts; the first report decides. Errors of unconfirmed writes
 * are collected separately for takeLateWriteError.
 */
#include "printing/qt_ble_central.h"

#include "core/utils/async.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QCoro/QCoroSignal>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <memory>

namespace qev {

namespace bledetail {

// The end of one platform operation, success or failure, whichever is reported first. Held by the
// waiting coroutine; the platform's signals reach it only while it exists.
class Outcome : public QObject {
    Q_OBJECT
public:
    // Stays set once an end is reported, so a result that arrives before wait() is not lost.
    bool settled = false;
    QString error; // empty on success

    void succeed() { settle(QString()); }
    // An empty error stands for success, so a failure without a reason gets a general text.
    void fail(const QString &why) { settle(why.isEmpty() ? QStringLiteral("Bluetooth operation failed") : why); }

    QCoro::Task<void> wait() {
        // An operation can end while it is being started. The signal has then already gone out,
        // and waiting for it would never finish.
        if (!settled) co_await qCoro(this, &Outcome::done);
        if (!error.isEmpty()) throw BleError(error);
    }

Q_SIGNALS:
    void done();

private:
    void settle(const QString &why) {
        // Later reports change nothing, such as the controller's destruction after it has
        // connected.
        if (settled) return;
        settled = true;
        // The result is stored before the signal, so that the waiter finds it when it resumes.
        error = why;
        Q_EMIT done();
    }
};

} // namespace bledetail

namespace {

using bledetail::Outcome;

// Some platforms hide the hardware address and give a device UUID instead, which then serves as
// the id.
QString idOf(const QBluetoothDeviceInfo &info) {
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}

// BlueZ's paired devices from its object tree: every org.bluez.Device1 whose Paired is true.
QList<BleDevice> pairedFromManagedObjects(const QDBusArgument &objects) {
    // The reply is a map of object paths, each holding a map of interface names, each holding a
    // map of properties. The calls that begin and end a map or entry must pair up exactly, or the
    // reading position is lost.
    QList<BleDevice> devices;
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            objects >> interface >> properties;
            // The entry is closed before the checks below, so that skipping it leaves the position
            // at the next one.
            objects.endMapEntry();
            if (interface != QLatin1String("org.bluez.Device1")) continue;
            if (!properties.value(QStringLiteral("Paired")).toBool()) continue;
            const QString address = properties.value(QStringLiteral("Address")).toString();
            if (address.isEmpty()) continue;
            devices << BleDevice{
                address, QString(),
                properties.value(QStringLiteral("Alias"), properties.value(QStringLiteral("Name"))).toString()};
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return devices;
}

} // namespace

QtBleCentral::QtBleCentral(QObject *parent) : BleCentral(parent) {}

QtBleCentral::~QtBleCentral() = default;

// Created on first use, so adapter changes are reported only from then on. The central owns it as
// its parent.
QBluetoothLocalDevice *QtBleCentral::localDevice() {
    if (!m_local) {
        m_local = new QBluetoothLocalDevice(this);
        connect(m_local, &QBluetoothLocalDevice::hostModeStateChanged, this,
                [this](QBluetoothLocalDevice::HostMode mode) {
                    Q_EMIT adapterStateChanged(mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                                                             : BleAdapterState::on);
                });
    }
    return m_local;
}

QCoro::Task<bool> QtBleCentral::isSupported() {
    // Qt answers "LE supported" from its build, not from the machine: only an adapter counts.
    co_return !QBluetoothLocalDevice::allDevices().isEmpty();
}

BleAdapterState QtBleCentral::adapterState() {
    // Asked before localDevice(), so no local device object is made while the machine has no
    // adapter.
    if (QBluetoothLocalDevice::allDevices().isEmpty()) return BleAdapterState::unavailable;
    QBluetoothLocalDevice *local = localDevice();
    if (!local->isValid()) return BleAdapterState::unavailable;
    return local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
}

// The end of a scan can be reported by several paths, the agent's signals and stopScan() among
// them; listeners hear only real changes.
void QtBleCentral::setScanning(bool scanning) {
    if (m_scanning == scanning) return;
    m_scanning = scanning;
    Q_EMIT scanningChanged(scanning);
}

// Sends the whole list each time, so listeners replace what they have instead of merging.
void QtBleCentral::publishResults() { Q_EMIT scanResultsChanged(scanResults()); }

// Completes once the scan has started, not when it is over; the end is announced through
// scanningChanged.
QCoro::Task<void> QtBleCentral::startScan(std::chrono::milliseconds duration) {
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleCentral::publishResults);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this, &QtBleCentral::publishResults);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { setScanning(false); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { setScanning(false); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] { setScanning(false); });
    }
    // A scan still running is stopped first, so that the new one gets its full duration.
    if (m_agent->isActive()) m_agent->stop();
    // In milliseconds; Qt takes 0 as a scan that runs until it is stopped.
    m_agent->setLowEnergyDiscoveryTimeout(int(duration.count()));
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // Some failures are known as soon as start() returns, and these reach the caller as an
    // exception. Later ones only end the scanning state.
    if (m_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
        setScanning(false);
        throw BleError(m_agent->errorString());
    }
    setScanning(m_agent->isActive());
    co_return;
}

QCoro::Task<void> QtBleCentral::stopScan() {
    if (m_agent && m_agent->isActive()) m_agent->stop();
    setScanning(false);
    co_return;
}

bool QtBleCentral::isScanning() const { return m_scanning; }

QList<BleScanResult> QtBleCentral::scanResults() const {
    QList<BleScanResult> results;
    if (!m_agent) return results;
    for (const QBluetoothDeviceInfo &info : m_agent->discoveredDevices()) {
        // Devices that offer only classic Bluetooth are left out.
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) continue;
        results << BleScanResult{BleDevice{idOf(info), info.name(), QString()}, info.name(), int(info.rssi())};
    }
    return results;
}

QCoro::Task<QList<BleDevice>> QtBleCentral::pairedDevices() {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus there is no BlueZ to ask, which counts as no paired devices; a call
    // that fails is an error instead.
    if (!bus.isConnected()) co_return QList<BleDevice>{};
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    // The call is given up after 3000 ms. The watcher lives in the coroutine's frame until the
    // reply has been read.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call, 3000));
    if (!watcher->isFinished()) co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        throw BleError(QStringLiteral("Paired devices unreadable: ") + watcher->error().message());
    }
    co_return pairedFromManagedObjects(reply.arguments().constFirst().value<QDBusArgument>());
}

// Ids are compared in upper case, so aa:bb and AA:BB name the same device. The result is null for
// an unknown device and for a controller already deleted.
QLowEnergyController *QtBleCentral::controllerOf(const QString &remoteId) const {
    return m_controllers.value(remoteId.toUpper()).data();
}

QLowEnergyService *QtBleCentral::serviceOf(const QString &remoteId, const QString &serviceUuid) const {
    const QBluetoothUuid uuid(serviceUuid);
    // The list may still hold services that have since been deleted; their pointers read as null
    // and are passed over.
    for (const QPointer<QLowEnergyService> &service : m_services.value(remoteId.toUpper())) {
        if (service && service->serviceUuid() == uuid) return service.data();
    }
    return nullptr;
}

bool QtBleCentral::isConnected(const QString &remoteId) const {
    const QLowEnergyController *controller = controllerOf(remoteId);
    // A link that is discovering services, or has discovered them, counts as connected too.
    return controller && controller->state() != QLowEnergyController::UnconnectedState &&
           controller->state() != QLowEnergyController::ConnectingState &&
           controller->state() != QLowEnergyController::ClosingState;
}

// Works from the address alone, without an earlier scan. Any controller and services kept for the
// device are dropped first, so a repeated call starts afresh.
QCoro::Task<void> QtBleCentral::connectDevice(QString remoteId) {
    const QString key = remoteId.toUpper();
    const QBluetoothAddress address(remoteId);
    if (address.isNull()) throw BleError(QStringLiteral("Not a Bluetooth address: ") + remoteId);
    // Deleted later rather than at once, as this code may be running inside one of the
    // controller's own signals.
    if (QPointer<QLowEnergyController> old = m_controllers.take(key)) old->deleteLater();
    for (const QPointer<QLowEnergyService> &service : m_services.take(key)) {
        if (service) service->deleteLater();
    }
    QBluetoothDeviceInfo info(address, QString(), 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    QLowEnergyController *controller = QLowEnergyController::createCentral(info, this);
    m_controllers.insert(key, controller);

    auto outcome = std::make_shared<Outcome>();
    // The outcome is the context of these connections, so they end with it and the raw pointers in
    // the lambdas never outlast it.
    connect(controller, &QLowEnergyController::connected, outcome.get(), &Outcome::succeed);
    connect(controller, &QLowEnergyController::errorOccurred, outcome.get(),
            [o = outcome.get(), controller] { o->fail(controller->errorString()); });
    // If the controller is deleted meanwhile, for instance by another connectDevice for the same
    // device, the wait ends with an error instead of hanging.
    connect(controller, &QObject::destroyed, outcome.get(), [o = outcome.get()] { o->fail(QString()); });
    controller->connectToDevice();
    co_await outcome->wait();
}

QCoro::Task<QList<BleService>> QtBleCentral::discoverServices(QString remoteId) {
    const QString key = remoteId.toUpper();
    // Held weakly because the controller can be deleted while this coroutine waits; it is checked
    // again afterwards.
    const QPointer<QLowEnergyController> controller = controllerOf(remoteId);
    if (!controller) throw BleError(QStringLiteral("Not connected"));
    // Services already discovered on this link are not asked for again.
    if (controller->state() != QLowEnergyController::DiscoveredState) {
        auto outcome = std::make_shared<Outcome>();
        connect(controller, &QLowEnergyController::discoveryFinished, outcome.get(), &Outcome::succeed);
        connect(controller, &QLowEnergyController::errorOccurred, outcome.get(),
                [o = outcome.get(), c = controller.data()] { o->fail(c->errorString()); });
        connect(controller, &QLowEnergyController::disconnected, outcome.get(),
                [o = outcome.get()] { o->fail(QStringLiteral("Disconnected")); });
        controller->discoverServices();
        co_await outcome->wait();
    }
    if (!controller) throw BleError(QStringLiteral("Disconnected"));

    QList<BleService> services;
    for (const QBluetoothUuid &uuid : controller->services()) {
        QLowEnergyService *service = controller->createServiceObject(uuid, this);
        if (!service) continue;
        // Stored before its details are read, so that a disconnect during the wait finds it and
        // deletes it.
        m_services[key] << service;
        // A write without response that fails is reported after the write has returned.
        connect(service, &QLowEnergyService::errorOccurred, this, [this, key](QLowEnergyService::ServiceError error) {
            if (error == QLowEnergyService::CharacteristicWriteError || error == QLowEnergyService::OperationError ||
                error == QLowEnergyService::UnknownError)
                m_lateErrors.insert(key, QStringLiteral("Write failed"));
        });
        // In this state only the service's UUID is known; its characteristics must be fetched
        // before they can be listed.
        if (service->state() == QLowEnergyService::RemoteService) {
            auto outcome = std::make_shared<Outcome>();
            connect(service, &QLowEnergyService::stateChanged, outcome.get(),
                    [o = outcome.get()](QLowEnergyService::ServiceState state) {
                        if (state == QLowEnergyService::RemoteServiceDiscovered) o->succeed();
                    });
            connect(service, &QLowEnergyService::errorOccurred, outcome.get(),
                    [o = outcome.get()] { o->fail(QStringLiteral("Service details not discovered")); });
            connect(service, &QObject::destroyed, outcome.get(), [o = outcome.get()] { o->fail(QString()); });
            service->discoverDetails();
            try {
                co_await outcome->wait();
            } catch (const BleError &) {
                continue; // a service that cannot be read offers nothing to write to
            }
        }
        BleService found{uuid.toString(QUuid::WithoutBraces), {}};
        for (const QLowEnergyCharacteristic &characteristic : service->characteristics()) {
            const auto properties = characteristic.properties();
            // Each characteristic carries its service's UUID, by which writeCharacteristic finds
            // the service object again.
            found.characteristics << BleCharacteristic{found.uuid, characteristic.uuid().toString(QUuid::WithoutBraces),
                                                       properties.testFlag(QLowEnergyCharacteristic::WriteNoResponse),
                                                       properties.testFlag(QLowEnergyCharacteristic::Write)};
        }
        services << found;
    }
    co_return services;
}

int QtBleCentral::mtu(const QString &remoteId) const {
    const QLowEnergyController *controller = controllerOf(remoteId);
    // 23 bytes is the smallest MTU that Bluetooth LE allows, so it holds whenever the real one is
    // unknown.
    return controller && controller->mtu() > 0 ? controller->mtu() : 23;
}

QCoro::Task<void> QtBleCentral::writeCharacteristic(QString remoteId, BleCharacteristic characteristic,
                                                    QByteArray value, BleWriteType type) {
    const QPointer<QLowEnergyService> service = serviceOf(remoteId, characteristic.serviceUuid);
    if (!service) throw BleError(QStringLiteral("Service not discovered"));
    const QLowEnergyCharacteristic target = service->characteristic(QBluetoothUuid(characteristic.uuid));
    if (!target.isValid()) throw BleError(QStringLiteral("Characteristic not found"));

    auto outcome = std::make_shared<Outcome>();
    connect(service, &QLowEnergyService::errorOccurred, outcome.get(),
            [o = outcome.get()](QLowEnergyService::ServiceError error) {
                if (error != QLowEnergyService::NoError) o->fail(QStringLiteral("Write failed"));
            });
    connect(service, &QObject::destroyed, outcome.get(), [o = outcome.get()] { o->fail(QStringLiteral("Gone")); });
    if (type == BleWriteType::withResponse) {
        // Longer than the MTU allows, Qt sends it as a long (prepared) write.
        connect(service, &QLowEnergyService::characteristicWritten, outcome.get(),
                [o = outcome.get(), uuid = target.uuid()](const QLowEnergyCharacteristic &written) {
                    // The signal covers every characteristic of the service, so only the one
                    // written here counts.
                    if (written.uuid() == uuid) o->succeed();
                });
        service->writeCharacteristic(target, value, QLowEnergyService::WriteWithResponse);
        co_await outcome->wait();
        co_return;
    }
    // Without response nothing confirms the write: it counts as done unless the service reports
    // an error before the event loop comes round again, which also lets the link send it.
    service->writeCharacteristic(target, value, QLowEnergyService::WriteWithoutResponse);
    co_await delay(std::chrono::milliseconds(0));
    // Checked directly rather than through wait(): success is never reported for such a write, so
    // waiting would not end. An error that comes later goes into m_lateErrors.
    if (outcome->settled && !outcome->error.isEmpty()) throw BleError(outcome->error);
}

// Taking the error also clears it, so each is reported once. A recorded write error comes before a
// lost link.
QString QtBleCentral::takeLateWriteError(const QString &remoteId) {
    const QString key = remoteId.toUpper();
    QString error = m_lateErrors.take(key);
    // A link that dropped in the middle of a job took the unconfirmed writes with it.
    const QLowEnergyController *controller = controllerOf(remoteId);
    // The entry in m_controllers tells a link that dropped from one closed on purpose, as
    // disconnectDevice removes it.
    if (error.isEmpty() && m_controllers.contains(key) &&
        (!controller || controller->state() == QLowEnergyController::UnconnectedState))
        error = QStringLiteral("Disconnected");
    return error;
}

QCoro::Task<void> QtBleCentral::disconnectDevice(QString remoteId) {
    const QString key = remoteId.toUpper();
    // An error left over from this link must not be reported for the next one.
    m_lateErrors.remove(key);
    // Taken out of the maps before any waiting, so the device counts as disconnected at once and a
    // new connection made meanwhile keeps its own entries.
    const QPointer<QLowEnergyController> controller = m_controllers.take(key);
    const QList<QPointer<QLowEnergyService>> services = m_services.take(key);
    for (const QPointer<QLowEnergyService> &service : services) {
        if (service) service->deleteLater();
    }
    if (!controller) co_return;
    // A link already down would send no disconnected signal to wait for.
    if (controller->state() != QLowEnergyController::UnconnectedState) {
        auto outcome = std::make_shared<Outcome>();
        connect(controller, &QLowEnergyController::disconnected, outcome.get(), &Outcome::succeed);
        connect(controller, &QLowEnergyController::errorOccurred, outcome.get(),
                [o = outcome.get(), c = controller.data()] { o->fail(c->errorString()); });
        controller->disconnectFromDevice();
        try {
            co_await outcome->wait();
        } catch (...) {
            // The controller is out of the map by now, so it has to be deleted here on failure
            // too, before the error goes on to the caller.
            if (controller) controller->deleteLater();
            throw;
        }
    }
    if (controller) controller->deleteLater();
}

} // namespace qev

#include "qt_ble_central.moc"
