// Compiled into every module: the id of the build it belongs to. The App library opens a module
// only when this matches its own (core/platform/lazy_module.h).
#include "qev_build_id.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char *qevModuleBuildId() { return QEV_BUILD_ID; }
