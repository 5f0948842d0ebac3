#pragma once

#include <QString>

#include <optional>

namespace qev {

// The image cache's table on disk: for each address, the file its picture is kept in and when it
// was fetched (ms since the epoch).
class ImageCacheIndex {
public:
    struct Record {
        QString fileName;
        qint64 fetchedAtMs = 0;
    };

    virtual ~ImageCacheIndex() = default;
    virtual std::optional<Record> find(const QString &url) = 0;
    // Adds or replaces the address's record; a failure is logged, the picture just is not kept.
    virtual void store(const QString &url, const Record &record) = 0;
};

// What the image cache index module (Qt Sql over SQLite) offers the application. Loaded on first
// use (see core/platform/lazy_module.h).
struct ImageCacheIndexModule {
    // The table in the SQLite file at `path`, made when missing; null with `error` set when it
    // cannot be opened. The caller owns it.
    ImageCacheIndex *(*open)(const QString &path, QString *error);
};

inline constexpr char imageCacheIndexModuleFile[] = "libQevImageCacheIndex.so";
inline constexpr char imageCacheIndexModuleEntry[] = "qevImageCacheIndexModule";

// The module's entry, with C linkage so that it is found by name.
extern "C" const ImageCacheIndexModule *qevImageCacheIndexModule();

// The loaded module. Fails with LazyModuleError when it cannot be loaded.
const ImageCacheIndexModule &imageCacheIndexModule();

} // namespace qev
