#include "source_calls.h"

#include "run_task.h"

namespace qev::testsupport {

QList<SourceCall> orderReads() { return {}; }

QList<SourceCall> orderWrites() { return {}; }

} // namespace qev::testsupport
