#include "source_calls.h"

#include "run_task.h"

namespace qev::testsupport {

QList<SourceCall> storeAndAccountReads() { return {}; }

QList<SourceCall> storeAndAccountWrites() { return {}; }

} // namespace qev::testsupport
