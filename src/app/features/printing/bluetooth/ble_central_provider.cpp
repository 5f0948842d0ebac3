#include "features/printing/bluetooth/ble_central_provider.h"

#include "features/printing/bluetooth/qt_ble_central.h"

namespace qev {

const Provider<BleCentral> bleCentralProvider{
    "bleCentralProvider", [](Ref &) -> std::shared_ptr<BleCentral> { return std::make_shared<QtBleCentral>(); }};

} // namespace qev
