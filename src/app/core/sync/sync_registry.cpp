#include "core/sync/sync_registry.h"

#include "core/utils/json_readers.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <chrono>
#include <cstdlib>

namespace qev {

void SyncRegistry::add(SyncSpec entitySpec) {
    for (SyncSpec &existing : m_specs) {
        if (existing.entity == entitySpec.entity) {
            existing = std::move(entitySpec);
            return;
        }
    }
    m_specs.append(std::move(entitySpec));
}

std::optional<SyncSpec> SyncRegistry::entitySpec(const QString &entity) const {
    for (const SyncSpec &s : m_specs) {
        if (s.entity == entity) return s;
    }
    return std::nullopt;
}

QList<SyncSpec> SyncRegistry::pullableSpecs() const {
    QList<SyncSpec> out;
    for (const SyncSpec &s : m_specs) {
        if (s.supportsPull()) out.append(s);
    }
    return out;
}

SyncRegistry createDefaultRegistry() {
    SyncRegistry registry;
    registry.add({QStringLiteral("product"), SyncDirection::twoWay, 120, synctransform::transformProductFromServer});
    registry.add({QStringLiteral("customer"), SyncDirection::twoWay, 120, synctransform::transformCustomerFromServer});
    registry.add(
        {QStringLiteral("promotion"), SyncDirection::downOnly, 120, synctransform::transformPromotionFromServer});
    registry.add({QStringLiteral("invoice"), SyncDirection::upOnly, 0, {}});
    return registry;
}

namespace synctransform {

namespace {

// A JSON number without a fraction, within the 64-bit range.
std::optional<qint64> integerOf(const QJsonValue &value) {
    return value.isDouble() ? json::checkedInteger(value) : std::nullopt;
}

} // namespace

namespace {

// Reads `count` ASCII digits at `pos`; -1 when they are not all there.
int digitsAt(QStringView text, qsizetype pos, int count) {
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isAsciiSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// The computer's UTC offset for a local time given as seconds since the epoch as if it were UTC.
// Asking the system (mktime) reads the time zone again for every date of every pulled record, so
// the offsets of whole local hours are remembered: an hour whose start and end have the same
// offset has it throughout (a zone changes its offset at most once an hour). An hour holding a
// change is asked for each time. What is remembered is dropped after a minute, or at once when
// the TZ variable changes, so a change of the computer's zone is seen by the next pull.
// None for a local time that the system does not take (one skipped by a change of offset).
std::optional<qint64> localOffsetSeconds(qint64 localSeconds) {
    auto systemOffset = [](qint64 local) -> std::optional<qint64> {
        const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(local, Qt::UTC);
        const QDateTime inZone(asUtc.date(), asUtc.time(), Qt::LocalTime);
        if (!inZone.isValid()) return std::nullopt;
        return local - inZone.toSecsSinceEpoch();
    };
    struct Remembered {
        QHash<qint64, qint64> offsetByHour;
        std::chrono::steady_clock::time_point since;
        QByteArray zone;
    };
    thread_local Remembered remembered;
    const auto now = std::chrono::steady_clock::now();
    const char *zone = std::getenv("TZ");
    const QByteArrayView zoneNow = zone ? QByteArrayView(zone) : QByteArrayView();
    if (now - remembered.since > std::chrono::minutes(1) || remembered.zone != zoneNow) {
        remembered.offsetByHour.clear();
        remembered.since = now;
        remembered.zone = zoneNow.toByteArray();
    }
    const qint64 hour = localSeconds >= 0 ? localSeconds / 3600 : -((-localSeconds + 3599) / 3600);
    if (const auto it = remembered.offsetByHour.constFind(hour); it != remembered.offsetByHour.constEnd()) return *it;
    const auto atStart = systemOffset(hour * 3600);
    if (!atStart || systemOffset(hour * 3600 + 3599) != atStart) return systemOffset(localSeconds);
    remembered.offsetByHour.insert(hour, *atStart);
    return atStart;
}

} // namespace

// Read by hand rather than with a regular expression and QDateTime: it runs for two fields of
// every pulled record. Accepts "YYYY-MM-DD", optionally followed by a blank or "T" and "hh:mm",
// ":ss" and a fraction after "." or ","; then, after optional white space, "Z", "z" or an offset
// "+hh", "+hhmm" or "+hh:mm" (or "-"). Without a zone the time is the computer's local time.
std::optional<qint64> parseDateTimeSeconds(const QString &text) {
    const QStringView t = QStringView(text).trimmed();
    const int year = digitsAt(t, 0, 4);
    const int month = t.size() > 4 && t[4] == u'-' ? digitsAt(t, 5, 2) : -1;
    const int day = t.size() > 7 && t[7] == u'-' ? digitsAt(t, 8, 2) : -1;
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    qsizetype pos = 10;
    int hour = 0, minute = 0, second = 0;
    if (pos < t.size() && (t[pos] == u' ' || t[pos] == u'T') && digitsAt(t, pos + 1, 2) >= 0 && pos + 3 < t.size() &&
        t[pos + 3] == u':' && digitsAt(t, pos + 4, 2) >= 0) {
        hour = digitsAt(t, pos + 1, 2);
        minute = digitsAt(t, pos + 4, 2);
        pos += 6;
        if (pos < t.size() && t[pos] == u':' && digitsAt(t, pos + 1, 2) >= 0) {
            second = digitsAt(t, pos + 1, 2);
            pos += 3;
            if (pos + 1 < t.size() && (t[pos] == u'.' || t[pos] == u',') && digitsAt(t, pos + 1, 1) >= 0) {
                ++pos;
                while (pos < t.size() && digitsAt(t, pos, 1) >= 0) ++pos;
            }
        }
    }
    while (pos < t.size() && isAsciiSpace(t[pos])) ++pos;
    std::optional<qint64> offset;
    if (pos < t.size() && (t[pos] == u'Z' || t[pos] == u'z')) {
        offset = 0;
        ++pos;
    } else if (pos < t.size() && (t[pos] == u'+' || t[pos] == u'-')) {
        const int sign = t[pos] == u'-' ? -1 : 1;
        const int hours = digitsAt(t, pos + 1, 2);
        if (hours < 0) return std::nullopt;
        pos += 3;
        int minutes = 0;
        const qsizetype colon = pos < t.size() && t[pos] == u':' ? 1 : 0;
        if (digitsAt(t, pos + colon, 2) >= 0) {
            minutes = digitsAt(t, pos + colon, 2);
            pos += colon + 2;
        }
        offset = sign * qint64(hours * 3600 + minutes * 60);
    }
    if (pos != t.size()) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second, 0)) return std::nullopt;

    const qint64 local = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + hour * 3600 + minute * 60 +
                         second;
    if (!offset) offset = localOffsetSeconds(local);
    if (!offset) return std::nullopt;
    return local - *offset;
}

QJsonObject fromServer(const QJsonObject &row, const QString &idMember) {
    QJsonObject out = row;
    if (row.contains(idMember) && !row.contains(QStringLiteral("id")))
        out.insert(QStringLiteral("id"), row.value(idMember));

    if (row.contains(QStringLiteral("upd_dttm"))) {
        const QJsonValue v = row.value(QStringLiteral("upd_dttm"));
        if (const auto number = integerOf(v)) {
            out.insert(QStringLiteral("updatedAt"), *number);
        } else if (v.isString() && !v.toString().isEmpty()) {
            if (const auto seconds = parseDateTimeSeconds(v.toString())) {
                out.insert(QStringLiteral("updatedAt"), *seconds);
            } else {
                bool ok = false;
                const qint64 number = v.toString().trimmed().toLongLong(&ok);
                if (ok) out.insert(QStringLiteral("updatedAt"), number);
            }
        }
    }

    if (row.contains(QStringLiteral("reg_dttm")) && !row.contains(QStringLiteral("createdAt"))) {
        const QJsonValue v = row.value(QStringLiteral("reg_dttm"));
        if (const auto number = integerOf(v)) {
            out.insert(QStringLiteral("createdAt"), *number);
        } else if (v.isString()) {
            if (const auto seconds = parseDateTimeSeconds(v.toString()))
                out.insert(QStringLiteral("createdAt"), *seconds);
        }
    }
    return out;
}

QJsonObject transformProductFromServer(const QJsonObject &row) { return fromServer(row, QStringLiteral("product_id")); }
QJsonObject transformCustomerFromServer(const QJsonObject &row) {
    return fromServer(row, QStringLiteral("customer_id"));
}
QJsonObject transformPromotionFromServer(const QJsonObject &row) {
    return fromServer(row, QStringLiteral("promotion_program_id"));
}

} // namespace synctransform

} // namespace qev
