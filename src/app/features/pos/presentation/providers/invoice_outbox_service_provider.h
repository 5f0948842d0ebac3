#pragma once

#include "core/providers/provider_container.h"

namespace qev {

class InvoiceOutboxService;

// The invoice outbox service of the app instance, over the offline module, the sync adapter and
// the sync settings' clock (rebuilt with any of them); it finds the sync facade when it needs one.
extern const Provider<InvoiceOutboxService> invoiceOutboxServiceProvider;

} // namespace qev
