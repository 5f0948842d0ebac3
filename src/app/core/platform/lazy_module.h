#pragma once

#include "core/exceptions/plain_error.h"

#include <QString>

namespace qev {

// A module could not be used: its file is missing or does not load, or it lacks the entry asked
// for. The message names the file and gives the dynamic loader's reason.
class LazyModuleError : public PlainError {
public:
    using PlainError::PlainError;
};

// Parts of the application that need a large library the first window does not (SQLite, web
// sockets, print support, PDF rendering, Bluetooth, the keychain) live in modules of their own,
// loaded on first use so that a start does not map and relocate those libraries.
//
// Contract:
// - `fileName` is a bare file name ("libQevPrinting.so"); the module is looked for only in the
//   folder of the App library itself, never on the library search path (which, from inside a
//   Qt library, would follow Qt's own run path).
// - Each module is opened at most once per process, whichever thread asks first; later calls,
//   from any thread, get the same entry without opening it again. A module that failed to open
//   is not tried again: every later call fails the same way.
// - Every module carries the id of the build that made it (`qevModuleBuildId`, from
//   src/modules/module_build_id.cpp); a module whose id is not this library's own, or that has
//   none, is refused like a file that does not load: a module left over from another build would
//   otherwise be called with entries whose layout may have changed.
// - The entry is an `extern "C"` function of the module; callers keep what it gives them.
// - Failure throws LazyModuleError naming the file's full path and dlerror()'s reason; nothing is
//   left half-loaded. Callers turn it into the failure they already report.
// - A module stays loaded until the process ends.
void *lazyModuleEntry(const QString &fileName, const char *entry);

// The function every module exports, giving the id of its build.
inline constexpr char moduleBuildIdEntry[] = "qevModuleBuildId";

// lazyModuleEntry called as the function type it is.
template<typename Function>
Function *lazyModuleFunction(const QString &fileName, const char *entry) {
    return reinterpret_cast<Function *>(lazyModuleEntry(fileName, entry));
}

// The full path a module of that name is loaded from.
QString lazyModulePath(const QString &fileName);

} // namespace qev
