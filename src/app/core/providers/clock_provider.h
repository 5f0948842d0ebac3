#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/clock.h"

namespace qev {

// What "now" is for the app instance's rules that depend on the day (periods, presets): the
// system clock; tests put a manual one in its place.
extern const Provider<Clock> clockProvider;

} // namespace qev
