#include "core/sync/sync_registry.h"

#include "core/utils/json_readers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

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

qint64 floorDiv(qint64 ms, qint64 by) { return ms >= 0 ? ms / by : -((-ms + by - 1) / by); }

} // namespace

std::optional<qint64> parseDateTimeSeconds(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?)?"
                       "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    const QString zone = m.captured(8);
    QDateTime dateTime;
    if (zone.isEmpty()) {
        dateTime = QDateTime(date, time, Qt::LocalTime);
    } else if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        dateTime = QDateTime(date, time, Qt::UTC);
    } else {
        QString digits = zone.mid(1);
        digits.remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
        dateTime = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    if (!dateTime.isValid()) return std::nullopt;
    return floorDiv(dateTime.toMSecsSinceEpoch(), 1000);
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
