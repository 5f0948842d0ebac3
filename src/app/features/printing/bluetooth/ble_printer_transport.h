#pragma once

#include "features/printing/bluetooth/ble_central.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace qev {

// How long each step of a Bluetooth LE print may take. A printer that went away must not hold up
// a sale: the step fails, the device is disconnected and the print answers false.
struct BleWriteTimeouts {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds discoverServices{10000};
    std::chrono::milliseconds chunkWithoutResponse{30000}; // one 20-byte write without response
    std::chrono::milliseconds longWrite{300000};           // the whole job as one write with response
    std::chrono::milliseconds chunkWithResponse{60000};    // one MTU-sized write after a failed long write
    std::chrono::milliseconds testPageChunk{10000};        // one 20-byte write of a test page
    std::chrono::milliseconds disconnect{5000};
    // Writes without response are paced: nothing tells when the printer has taken a chunk, and a
    // printer still draining its buffer drops what overflows it. After each chunk the job waits
    // this long per byte of the chunk (so larger chunks on a larger MTU wait longer: 20 bytes,
    // 10 ms; 182 bytes, 91 ms).
    std::chrono::microseconds pacePerByte{500};
    // After the last write without response the link stays up this long, so the printer has the
    // last bytes before it is disconnected.
    std::chrono::milliseconds drainBeforeDisconnect{1500};
};

// The first characteristic, in discovery order (services, then their characteristics), that
// takes writes without response or else writes with response. The first usable one wins, not
// the best one.
std::optional<BleCharacteristic> findFirstEscPosBleCharacteristic(const QList<BleService> &services);

// The chunk size of the fallback after a failed long write: MTU - 3, within 20..512.
int bleChunkSizeForMtu(int mtu);

// Writes a complete ESC/POS job to the printer with that remote id (trimmed): connects unless
// connected, takes the first writable characteristic, then, where it takes writes with response,
// one long write with response and, when that fails, MTU-sized chunks with response (each write
// confirmed by the printer); where it takes only writes without response, MTU-sized chunks (20
// bytes on the smallest MTU) paced by `pacePerByte`, then `drainBeforeDisconnect` before the link
// goes. A write failure reported at any point of the job, also late, fails it. Always disconnects
// at the end. Jobs to one device wait for each other, so two jobs never interleave or disconnect
// each other. False on a blank id (nothing touched), an empty payload or any failure; never
// throws.
QCoro::Task<bool> sendEscPosPayloadToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                                QByteArray payload, BleWriteTimeouts timeouts = {});

// Writes a test page the short way: 20-byte chunks only (with response where the characteristic
// takes it, else without response, paced), no long write. Otherwise as
// sendEscPosPayloadToBlePrinter.
QCoro::Task<bool> sendTestPageToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId, QByteArray page,
                                           BleWriteTimeouts timeouts = {});

} // namespace qev
