#include "common_widgets/network_image_cache.h"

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
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

namespace qev {

namespace {

QImage decode(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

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
      m_network(std::make_shared<QNetworkAccessManager>()),
      m_connectionName(QStringLiteral("qev_image_cache_%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
    if (!m_clock) m_clock = std::make_shared<SystemClock>();
    // Kilobytes of decoded pixels kept for the run.
    m_memory.setMaxCost(64 * 1024);
    openTable();
}

NetworkImageCache::~NetworkImageCache() {
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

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
    if (QFile table(tablePath); !table.exists())
        static_cast<void>(table.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(tablePath);
    if (!db.open()) {
        qWarning().noquote() << QStringLiteral("❌ Image cache table unavailable: %1").arg(db.lastError().text());
        return;
    }
    QSqlQuery query(db);
    m_diskReady = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cache_object ("
                                            "url TEXT PRIMARY KEY, file_name TEXT NOT NULL, "
                                            "fetched_at INTEGER NOT NULL)"));
    if (!m_diskReady)
        qWarning().noquote() << QStringLiteral("❌ Image cache table unavailable: %1").arg(query.lastError().text());
}

std::optional<NetworkImageCache::Record> NetworkImageCache::findRecord(const QString &url) const {
    if (!m_diskReady) return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT file_name, fetched_at FROM cache_object WHERE url = ?"));
    query.addBindValue(url);
    if (!query.exec() || !query.next()) return std::nullopt;
    return Record{query.value(0).toString(), query.value(1).toLongLong()};
}

void NetworkImageCache::storeRecord(const QString &url, const Record &record) {
    if (!m_diskReady) return;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO cache_object (url, file_name, fetched_at) VALUES (?, ?, ?)"));
    query.addBindValue(url);
    query.addBindValue(record.fileName);
    query.addBindValue(record.fetchedAtMs);
    if (!query.exec())
        qWarning().noquote() << QStringLiteral("❌ Image cache record not written: %1").arg(query.lastError().text());
}

QString NetworkImageCache::filePath(const QString &fileName) const { return QDir(m_options.folder).filePath(fileName); }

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
    std::shared_ptr<QNetworkAccessManager> network = m_network;
    QNetworkReply *reply = network->get(request);
    const qint64 maxBytes = m_options.maxBytes;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes, &tooLarge](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    co_await reply;
    reply->deleteLater();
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
    if (!alive) throw NetworkImageError(QStringLiteral("Image cache closed"));
    if (!downloaded) {
        remember(url, onDisk);
        co_return onDisk;
    }
    const QImage image = decode(bytes);
    if (image.isNull()) throw NetworkImageError(QStringLiteral("Not an image: ") + url);

    const Record record{fileNameFor(url), m_clock->nowMs()};
    QSaveFile file(filePath(record.fileName));
    if (m_diskReady && file.open(QIODevice::WriteOnly) && file.setPermissions(ownerOnlyFile) &&
        file.write(bytes) == bytes.size() && file.commit())
        storeRecord(url, record);
    remember(url, image);
    co_return image;
}

const Provider<NetworkImageCache> networkImageCacheProvider{
    "networkImageCacheProvider", [](Ref &) {
        NetworkImageCacheOptions options;
        options.folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                             .filePath(QStringLiteral("network_images"));
        return std::make_shared<NetworkImageCache>(std::move(options));
    }};

} // namespace qev
