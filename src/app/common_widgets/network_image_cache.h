#pragma once

#include "common_widgets/image_cache_index.h"
#include "core/providers/provider_container.h"

#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace qev {

class Clock;

// An image could not be had: a bad address, a failed download, or bytes that are no image.
class NetworkImageError : public std::runtime_error {
public:
    explicit NetworkImageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct NetworkImageCacheOptions {
    // Where the downloaded files and their table ("image_cache.db") live.
    QString folder;
    // A file older than this is downloaded again (and still used when that fails).
    std::chrono::seconds stalePeriod{std::chrono::hours(24 * 30)};
    // Larger downloads are cut off and fail.
    qint64 maxBytes = 10 * 1024 * 1024;
    std::chrono::milliseconds transferTimeout{30000};
    // Defaults to the system clock.
    std::shared_ptr<const Clock> clock{};
};

// Pictures from the network (account avatars, store logos), kept on disk between runs. Each
// downloaded file is recorded in an SQLite table with its address and when it was fetched;
// decoded images are also kept in memory for the run. Only http and https addresses are fetched.
// When the table cannot be opened the cache still works, in memory only.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    explicit NetworkImageCache(NetworkImageCacheOptions options, QObject *parent = nullptr);
    ~NetworkImageCache() override;

    // The image at `url`: from memory, else from disk while fresh, else downloaded and recorded.
    // Fails with NetworkImageError.
    QCoro::Task<QImage> load(QString url);
    // The image when it is already in memory, for showing it without a loading step.
    std::optional<QImage> cachedImage(const QString &url) const;

    // Whether downloaded files are recorded on disk (false when the table could not be opened).
    bool hasDiskCache() const { return m_diskReady; }

private:
    using Record = ImageCacheIndex::Record;
    void openTable();
    std::optional<Record> findRecord(const QString &url) const;
    void storeRecord(const QString &url, const Record &record);
    QCoro::Task<QByteArray> download(QUrl url);
    QString filePath(const QString &fileName) const;
    void remember(const QString &url, const QImage &image);

    NetworkImageCacheOptions m_options;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<QNetworkAccessManager> m_network;
    // Null when the table could not be opened.
    std::unique_ptr<ImageCacheIndex> m_index;
    bool m_diskReady = false;
    QCache<QString, QImage> m_memory;
};

// The image cache of this app instance, in the application's cache folder.
extern const Provider<NetworkImageCache> networkImageCacheProvider;

} // namespace qev
