#pragma once

// What the fake back office saw and holds of the products' topping lists.

#include "backoffice/fake_back_office.h"
#include "backoffice/fake_request.h"
#include "backoffice/pos_store_data.h"

#include <QJsonArray>
#include <QStringList>

namespace qev {

namespace toppinglinktest {

// Every request to a product's topping list, in order: "GET <id>" or "POST <id> [<ids sent>]".
inline QStringList linkRequests(const FakeBackOffice &fake) {
    QStringList out;
    for (const FakeRequest &r : fake.requestsTo("*", QStringLiteral("/api/product/*"))) {
        if (r.segments.value(3) != QLatin1String("toppings")) continue;
        QString line = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.segments.value(2);
        if (r.method == "POST") {
            QStringList ids;
            for (const QJsonValue &t : r.jsonObject().value("toppings").toArray())
                ids << t.toObject().value("topping_id").toString();
            line += QStringLiteral(" [%1]").arg(ids.join(','));
        }
        out << line;
    }
    return out;
}

// The topping ids the product offers, joined by ",".
inline QString toppingsOf(const PosStoreData &store, const QString &productId) {
    for (const QJsonObject &product : store.products) {
        const QJsonValue id = product.value("product_id");
        if ((id.isString() ? id.toString() : QString::number(id.toInteger())) != productId) continue;
        QStringList ids;
        for (const QJsonValue &group : product.value("toppings").toArray())
            ids << group.toObject().value("topping_id").toString();
        return ids.join(',');
    }
    return QStringLiteral("<no product>");
}

} // namespace toppinglinktest

} // namespace qev
