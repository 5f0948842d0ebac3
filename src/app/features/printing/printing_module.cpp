/*
 * Looks up the printing module's entry function by library and symbol name and returns its
 * function table.
 */
#include "features/printing/printing_module.h"

#include "core/platform/lazy_module.h"

namespace qev {

const PrintingModule &printingModule() {
    return *lazyModuleFunction<decltype(qevPrintingModule)>(QString::fromLatin1(printingModuleFile),
                                                            printingModuleEntry)();
}

} // namespace qev
