#pragma once

#include "core/providers/provider_container.h"
#include "features/printing/bluetooth/ble_central.h"

namespace qev {

// The window's Bluetooth LE central (Qt Bluetooth); tests override it with a scripted one.
extern const Provider<BleCentral> bleCentralProvider;

} // namespace qev
