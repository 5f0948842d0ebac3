#include "core/platform/lazy_module.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dlfcn.h>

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
        if (!opened.handle) opened.error = dlError();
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
