#pragma once

#include "core/offline/outbox_event.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

namespace qev {

// Helpers for the offline database tests. The file helpers read and write the raw bytes, never
// through the database.
namespace offlinetest {

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The file's lines without their newlines (a missing last newline keeps the last piece).
inline QList<QByteArray> fileLines(const QString &path) {
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline QStringList idsOf(const QList<OutboxEvent> &events) {
    QStringList ids;
    for (const auto &e : events) ids << e.id;
    return ids;
}

// Runs `body` while files may grow to `bytes` only: writes beyond fail as on a full disk.
template<typename F>
void withFileSizeLimit(qint64 bytes, F &&body) {
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &tight);
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

// Test JSON is written with single quotes to keep it readable.
inline QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }

// A pending invoice create as the invoice outbox service builds it, due at once.
inline OutboxEvent pendingEvent(const QString &id, const QString &accountId, qint64 now) {
    OutboxEvent e;
    e.id = id;
    e.accountId = accountId;
    e.entity = QStringLiteral("invoice");
    e.entityId = id;
    e.op = OutboxOp::create;
    e.payload = QJsonObject{{QStringLiteral("locationId"), 12}, {QStringLiteral("total"), 45000}};
    e.createdAt = now;
    e.updatedAt = now;
    e.status = OutboxStatus::pending;
    e.nextRetryAt = now;
    e.idempotencyKey = QStringLiteral("invoice|create|REF-") + id;
    return e;
}

} // namespace offlinetest

} // namespace qev
