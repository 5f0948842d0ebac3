/*
 * Serves images by address from the cheapest source that has one. load() looks in memory, then for
 * a recorded file that is still fresh, then calls download(); an image it gets from disk or the
 * network goes through remember(), so later calls find it in memory until it is evicted. Without a
 * table findRecord() gives nothing and load() goes on to the network. The cache may be destroyed
 * while load() awaits download(), so its members are off limits until that is checked.
 */
#include "common_widgets/network_image_cache.h"

#include "core/platform/lazy_module.h"
#include "core/utils/clock.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/private_files.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QUrl>

namespace qev {

namespace {

// Auto-transform turns a photo by the orientation stored in its file. Unreadable bytes give a null
// image, which load() tests for.
QImage decode(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// The hash turns an address of any length and characters into 40 hex digits, the same ones on each
// download.
QString fileNameFor(const QString &url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QUrl checkedUrl(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw NetworkImageError(QStringLiteral("Not an image address: ") + text);
    return url;
}

} // namespace

NetworkImageCache::NetworkImageCache(NetworkImageCacheOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(m_options.clock),
      m_network(std::make_shared<QNetworkAccessManager>()) {
    if (!m_clock) m_clock = std::make_shared<SystemClock>();
    // Kilobytes of decoded pixels kept for the run.
    m_memory.setMaxCost(64 * 1024);
    openTable();
}

NetworkImageCache::~NetworkImageCache() = default;

void NetworkImageCache::openTable() {
    if (m_options.folder.isEmpty() || !makePrivateFolder(m_options.folder)) {
        qWarning().noquote() << QStringLiteral("❌ Image cache folder unusable: %1").arg(m_options.folder);
        return;
    }
    // Pictures of customers and products, and the addresses they came from, are the user's alone:
    // files of earlier runs are tightened, and the table's file is made before SQLite opens it,
    // since SQLite keeps a file's permissions and gives its journal the same.
    const QDir folder(m_options.folder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) makeFilePrivate(folder.filePath(name));
    const QString tablePath = folder.filePath(QStringLiteral("image_cache.db"));
    // The file is closed again at the end of this statement, before the index opens the same path.
    if (QFile table(tablePath); !table.exists())
        static_cast<void>(table.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile));
    QString error;
    try {
        m_index.reset(imageCacheIndexModule().open(tablePath, &error));
    } catch (const LazyModuleError &e) {
        error = e.message();
    }
    m_diskReady = m_index != nullptr;
    if (!m_diskReady) qWarning().noquote() << QStringLiteral("❌ Image cache table unavailable: %1").arg(error);
}

std::optional<NetworkImageCache::Record> NetworkImageCache::findRecord(const QString &url) const {
    if (!m_index) return std::nullopt;
    return m_index->find(url);
}

void NetworkImageCache::storeRecord(const QString &url, const Record &record) {
    if (m_index) m_index->store(url, record);
}

QString NetworkImageCache::filePath(const QString &fileName) const { return QDir(m_options.folder).filePath(fileName); }

// The cost is in kilobytes, at least 1: a 1024 x 1024 image at 4 bytes a pixel costs 4096, so 16
// of them fill the limit of 65536. QCache owns the copy and deletes it on eviction.
void NetworkImageCache::remember(const QString &url, const QImage &image) {
    m_memory.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

std::optional<QImage> NetworkImageCache::cachedImage(const QString &url) const {
    if (const QImage *image = m_memory.object(url)) return *image;
    return std::nullopt;
}

QCoro::Task<QByteArray> NetworkImageCache::download(QUrl url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_options.transferTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Held locally because the manager owns its replies: should the cache go away during the wait,
    // the request can still end normally.
    std::shared_ptr<QNetworkAccessManager> network = m_network;
    QNetworkReply *reply = network->get(request);
    const qint64 maxBytes = m_options.maxBytes;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, &tooLarge](qint64 received, qint64 total) {
                         // The total is -1 when the server announces no length, so the bytes
                         // received are checked as well.
                         if (received > maxBytes || total > maxBytes) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    co_await reply;
    reply->deleteLater();
    // Tested before the general error, since abort() also sets one and would hide the real cause.
    if (tooLarge) throw NetworkImageError(QStringLiteral("Image too large: ") + url.toString());
    if (reply->error() != QNetworkReply::NoError)
        throw NetworkImageError(QStringLiteral("Image download failed: ") + reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) throw NetworkImageError(QStringLiteral("Image download failed with status %1").arg(status));
    co_return reply->readAll();
}

QCoro::Task<QImage> NetworkImageCache::load(QString url) {
    if (std::optional<QImage> inMemory = cachedImage(url)) co_return *inMemory;
    const QUrl address = checkedUrl(url);
    const LifetimeGuard alive(this);

    QImage onDisk;
    bool fresh = false;
    if (const std::optional<Record> record = findRecord(url)) {
        QFile file(filePath(record->fileName));
        if (file.open(QIODevice::ReadOnly)) onDisk = decode(file.readAll());
        // With the default 30 days a file is fresh below 2,592,000,000 ms and stale from exactly
        // that age on. A negative age, after the clock was set back, counts as stale too.
        const qint64 ageMs = m_clock->nowMs() - record->fetchedAtMs;
        fresh = !onDisk.isNull() && ageMs >= 0 &&
                ageMs < std::chrono::duration_cast<std::chrono::milliseconds>(m_options.stalePeriod).count();
    }
    if (fresh) {
        remember(url, onDisk);
        co_return onDisk;
    }

    QByteArray bytes;
    bool downloaded = false;
    try {
        bytes = co_await download(address);
        downloaded = true;
    } catch (const NetworkImageError &) {
        // A stale copy beats no picture while the network is down.
        if (onDisk.isNull()) throw;
    }
    // From here on members are used again, so a cache destroyed during the download ends the load
    // here.
    if (!alive) throw NetworkImageError(QStringLiteral("Image cache closed"));
    if (!downloaded) {
        remember(url, onDisk);
        co_return onDisk;
    }
    const QImage image = decode(bytes);
    if (image.isNull()) throw NetworkImageError(QStringLiteral("Not an image: ") + url);

    const Record record{fileNameFor(url), m_clock->nowMs()};
    // The record follows a successful write only, so a failed write does not give the old file a
    // new fetch time.
    if (m_diskReady && writePrivateFile(filePath(record.fileName), bytes)) storeRecord(url, record);
    remember(url, image);
    co_return image;
}

const ImageCacheIndexModule &imageCacheIndexModule() {
    // Resolved on the first call and kept; if that throws, the static stays uninitialised and the
    // next call tries again.
    static const ImageCacheIndexModule &module = *lazyModuleFunction<decltype(qevImageCacheIndexModule)>(
        QString::fromLatin1(imageCacheIndexModuleFile), imageCacheIndexModuleEntry)();
    return module;
}

const Provider<NetworkImageCache> networkImageCacheProvider{
    "networkImageCacheProvider", [](Ref &) {
        NetworkImageCacheOptions options;
        options.folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(QStringLiteral("network_images"));
        return std::make_shared<NetworkImageCache>(std::move(options));
    }};

} // namespace qev
