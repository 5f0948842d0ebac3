/*
 * Supplies printing through a default-constructed CupsPrintService, handed out as a PrintService
 * so that callers do not depend on CUPS.
 */
#include "features/printing/data/print_service_provider.h"

#include "features/printing/data/cups_print_service.h"

namespace qev {

const Provider<PrintService> printServiceProvider{"printServiceProvider", [](Ref &) -> std::shared_ptr<PrintService> {
                                                      return std::make_shared<CupsPrintService>();
                                                  }};

} // namespace qev
