/*
 * Defines the notifier base's destructor once, outside the header templates include.
 */
#include "core/providers/notifier.h"

namespace qev {

NotifierBase::~NotifierBase() = default;

} // namespace qev
