#include "core/platform/lazy_module.h"

#include "qev_build_id.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace qev {

namespace {

struct OpenedModule {
    void *handle = nullptr;
    QString error; // why it cannot be used, when handle is null
};

std::mutex &modulesMutex() {
    static std::mutex mutex;
    return mutex;
}

// Opened (or failed) modules by file name. Handles are never closed: entries handed out stay valid.
QHash<QString, OpenedModule> &openedModules() {
    static QHash<QString, OpenedModule> modules;
    return modules;
}

QString dlError() {
    const char *reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
}

// The folder of the library this function is part of.
QString appLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&appLibraryFolder), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// Why an opened module may not be used: it was built by another build than this library (its
// entries' layout and behaviour may differ), or it carries no build id at all. Empty when it
// belongs to this build.
QString buildMismatch(void *handle) {
    dlerror();
    const auto buildId = reinterpret_cast<const char *(*)()>(dlsym(handle, moduleBuildIdEntry));
    if (!buildId) return QStringLiteral("it carries no build id");
    const char *id = buildId();
    if (!id || std::strcmp(id, QEV_BUILD_ID) != 0)
        return QStringLiteral("it belongs to another build (%1; this build is %2)")
            .arg(QString::fromLatin1(id ? id : ""), QLatin1String(QEV_BUILD_ID));
    return {};
}

} // namespace

QString lazyModulePath(const QString &fileName) {
    static const QString folder = appLibraryFolder();
    return folder + QLatin1Char('/') + fileName;
}

void *lazyModuleEntry(const QString &fileName, const char *entry) {
    const QString path = lazyModulePath(fileName);
    const std::lock_guard lock(modulesMutex());
    auto found = openedModules().find(fileName);
    if (found == openedModules().end()) {
        OpenedModule opened;
        // RTLD_NOW: a module with a symbol missing fails here, with the loader's reason, rather
        // than stopping the process at the first call into it.
        opened.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!opened.handle) {
            opened.error = dlError();
        } else if (const QString mismatch = buildMismatch(opened.handle); !mismatch.isEmpty()) {
            dlclose(opened.handle);
            opened.handle = nullptr;
            opened.error = mismatch;
        }
        found = openedModules().insert(fileName, opened);
    }
    if (!found->handle)
        throw LazyModuleError(QStringLiteral("The module %1 could not be loaded: %2").arg(path, found->error));
    dlerror();
    void *symbol = dlsym(found->handle, entry);
    if (!symbol)
        throw LazyModuleError(
            QStringLiteral("The module %1 has no entry %2: %3").arg(path, QLatin1String(entry), dlError()));
    return symbol;
}

} // namespace qev
