#include "core/providers/notifier.h"

NotifierBase::~NotifierBase() = default;
