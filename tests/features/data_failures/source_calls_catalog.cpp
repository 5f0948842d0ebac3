#include "source_calls.h"

#include "run_task.h"

namespace qev::testsupport {

QList<SourceCall> catalogReads() { return {}; }

QList<SourceCall> catalogWrites() { return {}; }

} // namespace qev::testsupport
