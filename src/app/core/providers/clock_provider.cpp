/*
 * Supplies the system clock, made when a container first reads it.
 */
#include "core/providers/clock_provider.h"

namespace qev {

const Provider<Clock> clockProvider{"clockProvider",
                                    [](Ref &) -> std::shared_ptr<Clock> { return std::make_shared<SystemClock>(); }};

} // namespace qev
