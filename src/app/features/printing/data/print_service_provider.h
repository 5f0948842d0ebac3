#pragma once

#include "core/providers/provider_container.h"
#include "features/printing/data/print_service.h"

namespace qev {

// The operating system's print service (CUPS); tests override it with a fake.
extern const Provider<PrintService> printServiceProvider;

} // namespace qev
