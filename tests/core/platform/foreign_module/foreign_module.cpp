// A module as another build (or no build of ours) would leave it: it has an entry, and a build id
// that is not the tested library's, or none at all (QEV_FOREIGN_BUILD_ID undefined).
#include <QtGlobal>

#ifdef QEV_FOREIGN_BUILD_ID
extern "C" Q_DECL_EXPORT const char *qevModuleBuildId() { return QEV_FOREIGN_BUILD_ID; }
#endif

extern "C" Q_DECL_EXPORT int qevForeignModule() { return 42; }
