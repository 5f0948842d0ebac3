#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qev {

enum class SyncDirection { upOnly, downOnly, twoWay };

// How one entity is synchronised.
struct SyncSpec {
    using Transform = std::function<QJsonObject(const QJsonObject &)>;

    QString entity;
    SyncDirection direction = SyncDirection::twoWay;
    qint64 overlapSeconds = 0;
    Transform transform; // from a pulled row to the stored row; empty: stored as pulled

    bool supportsPull() const { return direction == SyncDirection::downOnly || direction == SyncDirection::twoWay; }
};

// The entities that exist, in registration order.
class SyncRegistry {
public:
    void add(SyncSpec entitySpec);
    std::optional<SyncSpec> entitySpec(const QString &entity) const;
    const QList<SyncSpec> &specs() const { return m_specs; }
    // The specs that support pulling, in registration order.
    QList<SyncSpec> pullableSpecs() const;

private:
    QList<SyncSpec> m_specs;
};

// product, customer and promotion (pulled, 120 s overlap) and invoice (pushed only).
SyncRegistry createDefaultRegistry();

namespace synctransform {
// A pulled row in the stored shape: "id" from the entity's id member, "updatedAt" from
// "upd_dttm" and "createdAt" from "reg_dttm" (UNIX seconds).
QJsonObject fromServer(const QJsonObject &row, const QString &idMember);
QJsonObject transformProductFromServer(const QJsonObject &row);
QJsonObject transformCustomerFromServer(const QJsonObject &row);
QJsonObject transformPromotionFromServer(const QJsonObject &row);

// UNIX seconds (rounded down) of an ISO 8601 date-time text: a date, a blank or "T", a time with
// an optional fraction and an optional "Z" or offset; without a zone the computer's local time.
std::optional<qint64> parseDateTimeSeconds(const QString &text);
} // namespace synctransform

} // namespace qev
