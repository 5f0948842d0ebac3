#pragma once

// Helpers the catalog routes share (products, discounts, toppings): reading the values of stored
// rows and request bodies, and the replies those routes have in common.
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <variant>

namespace qev {

namespace fakecatalog {

// A value as the back office compares it: text as it is, numbers without ".0", booleans "1"/"0".
inline QString textOf(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// A number, or numeric text (thousands separated by "," too); 0 otherwise.
inline double numberOf(const QJsonValue &v) {
    if (v.isDouble()) return v.toDouble();
    return v.toString().trimmed().remove(QLatin1Char(',')).toDouble();
}

inline QString moneyText(double amount) { return QString::number(amount, 'f', 2); }

// The refusal the catalog sends with HTTP 200.
inline FakeReply refusal(const QString &message) {
    return FakeReply::json(QJsonObject{{"success", false}, {"message", message}, {"data", QJsonValue::Null}});
}

// A write that names an account must name the user's own.
inline bool foreignAccount(const QJsonValue &accountId, const FakeUser &user) {
    return !accountId.isUndefined() && textOf(accountId) != QString::number(user.accountId);
}

inline FakeReply foreignAccountReply() { return FakeReply::failure(403, QStringLiteral("Tài khoản không hợp lệ")); }

// The next free numeric id of `key` in the rows, at least `floor`.
inline qint64 nextId(const QList<QJsonObject> &rows, const QString &key, qint64 floor) {
    qint64 next = floor;
    for (const QJsonObject &row : rows) next = std::max(next, textOf(row.value(key)).toLongLong() + 1);
    return next;
}

// A route handler over the fake's state.
template<typename F>
FakeBackOffice::UserHandler bind(FakeState &state, F f) {
    return [&state, f](const FakeRequest &r, FakeUser &user) { return f(state, r, user); };
}

} // namespace fakecatalog

// The store the request names (see posStoreOf), or the route answers with the refusal.
#define FAKE_CATALOG_STORE(state, request, user)                                                                       \
    auto found_ = posStoreOf(state, request, user);                                                                    \
    if (auto *refusal_ = std::get_if<FakeReply>(&found_)) return *refusal_;                                            \
    PosStoreData &store = *std::get<PosStoreData *>(found_);

} // namespace qev
