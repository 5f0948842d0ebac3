#include "features/printing/bluetooth/ble_printer_transport.h"

#include "core/utils/async.h"
#include "features/printing/escpos/printer_job_queue.h"

#include <QDebug>

#include <algorithm>

namespace qev {

namespace {

constexpr int kSmallChunk = 20;

enum class WriteStyle { job, testPage };

// A step of the job under its time limit; a step past its limit counts as failed.
template<typename T>
QCoro::Task<T> step(QCoro::Task<T> task, std::chrono::milliseconds limit, const char *what) {
    return withTimeLimit(std::move(task), limit, QStringLiteral("Bluetooth %1 timed out").arg(QLatin1String(what)));
}

// A failure the link reported since the last look fails the job.
void throwLateWriteError(BleCentral &central, const QString &remoteId) {
    const QString error = central.takeLateWriteError(remoteId);
    if (!error.isEmpty()) throw BleError(error);
}

QCoro::Task<void> writeChunks(BleCentral &central, QString remoteId, BleCharacteristic characteristic,
                              QByteArray payload, int chunkSize, BleWriteType type, std::chrono::milliseconds perChunk,
                              BleWriteTimeouts timeouts) {
    const bool paced = type == BleWriteType::withoutResponse;
    for (qsizetype offset = 0; offset < payload.size(); offset += chunkSize) {
        const QByteArray chunk = payload.mid(offset, chunkSize);
        co_await step(central.writeCharacteristic(remoteId, characteristic, chunk, type), perChunk, "write");
        if (paced) {
            co_await delay(std::chrono::duration_cast<std::chrono::milliseconds>(timeouts.pacePerByte * chunk.size()));
            throwLateWriteError(central, remoteId);
        }
    }
    if (paced) {
        co_await delay(timeouts.drainBeforeDisconnect);
        throwLateWriteError(central, remoteId);
    }
}

// Connect, choose, write; the caller disconnects whatever happens here.
QCoro::Task<bool> connectAndWrite(BleCentral &central, QString remoteId, QByteArray payload, WriteStyle style,
                                  BleWriteTimeouts timeouts) {
    if (!central.isConnected(remoteId)) co_await step(central.connectDevice(remoteId), timeouts.connect, "connect");
    const QList<BleService> services = co_await step(central.discoverServices(remoteId), timeouts.discoverServices,
                                                     "service discovery");
    const std::optional<BleCharacteristic> target = findFirstEscPosBleCharacteristic(services);
    if (!target) co_return false;
    // Whatever the link said before this job is not this job's.
    central.takeLateWriteError(remoteId);

    // Writes with response where the printer takes them: each is confirmed, so nothing is lost
    // to a full buffer and a failure shows at the write that failed.
    const BleWriteType type = target->write ? BleWriteType::withResponse : BleWriteType::withoutResponse;
    if (style == WriteStyle::testPage) {
        co_await writeChunks(central, remoteId, *target, payload, kSmallChunk, type, timeouts.testPageChunk, timeouts);
        co_return true;
    }
    if (type == BleWriteType::withoutResponse) {
        co_await writeChunks(central, remoteId, *target, payload, bleChunkSizeForMtu(central.mtu(remoteId)), type,
                             timeouts.chunkWithoutResponse, timeouts);
        co_return true;
    }
    bool longWriteFailed = false;
    try {
        co_await step(central.writeCharacteristic(remoteId, *target, payload, BleWriteType::withResponse),
                      timeouts.longWrite, "long write");
    } catch (...) {
        // Printers that cannot take a long write still take MTU-sized writes.
        longWriteFailed = true;
    }
    if (longWriteFailed) {
        co_await writeChunks(central, remoteId, *target, payload, bleChunkSizeForMtu(central.mtu(remoteId)),
                             BleWriteType::withResponse, timeouts.chunkWithResponse, timeouts);
    }
    co_return true;
}

QCoro::Task<bool> runBleJob(std::shared_ptr<BleCentral> central, QString remoteId, QByteArray payload, WriteStyle style,
                            BleWriteTimeouts timeouts) {
    const QString id = remoteId.trimmed();
    if (id.isEmpty() || !central || payload.isEmpty()) co_return false;

    // The device belongs to one job from its connect to its disconnect.
    QCoro::Task<PrinterTurn> waiting = PrinterJobQueue::shared().waitForTurn(QStringLiteral("ble:") + id.toLower());
    const PrinterTurn turn = co_await std::move(waiting);

    bool written = false;
    try {
        written = co_await connectAndWrite(*central, id, payload, style, timeouts);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Bluetooth print to %1 failed: %2")
                                    .arg(id, describeException(std::current_exception()));
        written = false;
    }
    try {
        co_await step(central->disconnectDevice(id), timeouts.disconnect, "disconnect");
    } catch (...) {
        // The job's outcome stands; the next job connects again anyway.
    }
    co_return written;
}

} // namespace

std::optional<BleCharacteristic> findFirstEscPosBleCharacteristic(const QList<BleService> &services) {
    for (const BleService &service : services) {
        for (const BleCharacteristic &characteristic : service.characteristics) {
            if (characteristic.writeWithoutResponse || characteristic.write) return characteristic;
        }
    }
    return std::nullopt;
}

int bleChunkSizeForMtu(int mtu) { return std::clamp(mtu - 3, kSmallChunk, 512); }

QCoro::Task<bool> sendEscPosPayloadToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                                QByteArray payload, BleWriteTimeouts timeouts) {
    return runBleJob(std::move(central), std::move(remoteId), std::move(payload), WriteStyle::job, timeouts);
}

QCoro::Task<bool> sendTestPageToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId, QByteArray page,
                                           BleWriteTimeouts timeouts) {
    return runBleJob(std::move(central), std::move(remoteId), std::move(page), WriteStyle::testPage, timeouts);
}

} // namespace qev
