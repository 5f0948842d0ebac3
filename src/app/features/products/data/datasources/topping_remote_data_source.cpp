/*
 * Carries out the topping operations of the back office: each one picks the account's client,
 * awaits a single request and turns the JSON reply into records, or into nothing for a write. List
 * reads pass through reply::rows, the single read through recordData and parseToppingDetail, and
 * writes through reply::acceptedWrite, which throws on a refusal. Everything from the client
 * lookup to the parsing sits inside one try block per operation, so every failure leaves through
 * rethrowFailure with that operation's prefix. Parameters are taken by value because the coroutine
 * frame must own them while the request is suspended.
 */
#include "features/products/data/datasources/topping_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "features/products/data/datasources/catalog_reply_rules.h"

namespace qev {

using namespace catalogreply;

namespace {

// The id is checked by recordIdSegment while the request's arguments are still being built, so an
// id it rejects throws before anything is sent. The suffix is appended as it stands and must bring
// its own slash: id 12 with "/linked-products" gives "/api/topping/12/linked-products".
QString toppingPath(const QString &toppingId, const QString &suffix = QString()) {
    return QStringLiteral("/api/topping/") + recordIdSegment(toppingId) + suffix;
}

// Shared by create and update, which differ only in the description: none leaves the key out of
// the body, while an empty text is sent as "" and so clears the stored one. The options go in as
// the caller built them; only the name and the description are trimmed.
QJsonObject writeBody(const QString &toppingName, const std::optional<QString> &description, const QJsonArray &options,
                      qint64 accountId, qint64 locationId) {
    QJsonObject body{{QStringLiteral("topping_name"), toppingName.trimmed()},
                     {QStringLiteral("options"), options},
                     {QStringLiteral("accountId"), accountId},
                     {QStringLiteral("locationId"), locationId}};
    if (description) body.insert(QStringLiteral("description"), description->trimmed());
    return body;
}

// Never returns, and parseToppingDetail depends on that: after a check that ends here, the code
// goes on to dereference the price without testing it again.
[[noreturn]] void unreadable(const QString &detail) {
    throwDescribed(ServerException(detail), FailureKind::unreadableRecord);
}

// The options are what the edit page writes back on Save: a topping whose options do not all read
// fails as a record that cannot be read, rather than opening with fewer options or a price of 0.
// Options absent or null are a topping without options.
ToppingDetail parseToppingDetail(const QJsonObject &data) {
    ToppingDetail detail;
    // A missing name reads as an empty text and does not fail the record; only the options are
    // held to the strict rule.
    detail.toppingName = textOf(data.value(QStringLiteral("topping_name"))).value_or(QString());
    detail.description = nonEmptyTextOf(data.value(QStringLiteral("description")));
    const QJsonValue options = data.value(QStringLiteral("options"));
    if (options.isUndefined() || options.isNull()) return detail;
    if (!options.isArray()) unreadable(QStringLiteral("Topping options are not a list"));
    for (const QJsonValue &value : options.toArray()) {
        if (!value.isObject()) unreadable(QStringLiteral("A topping option is not an object"));
        const QJsonObject option = value.toObject();
        const std::optional<double> price = amountOf(option.value(QStringLiteral("price")));
        if (!price) unreadable(QStringLiteral("A topping option's price does not read"));
        // Nothing is dropped here, unlike in the list reads: an option without an id keeps none
        // and one without a name keeps an empty text, so the number and order of the options match
        // the reply.
        detail.options.append(
            ToppingOptionRow{nonEmptyTextOf(option.value(QStringLiteral("topping_option_id"))),
                             textOf(option.value(QStringLiteral("topping_option_name"))).value_or(QString()), *price});
    }
    return detail;
}

} // namespace

ToppingRemoteDataSource::ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<ToppingListRow>> ToppingRemoteDataSource::searchToppings(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, int itemsPerPage,
                                                                           QString searchText) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // Only page 1 is ever asked for, so itemsPerPage caps the whole result and not just one
        // page of it.
        QJsonObject params{{QStringLiteral("page"), 1}, {QStringLiteral("items_per_page"), itemsPerPage}};
        const QString text = searchText.trimmed();
        if (!text.isEmpty()) {
            // The filter is nested by field and then by operator: the text " pearl " is sent as
            // {"topping_name": {"like": "pearl"}}.
            params.insert(QStringLiteral("filter"),
                          QJsonObject{{QStringLiteral("topping_name"), QJsonObject{{QStringLiteral("like"), text}}}});
        }
        const QJsonObject body{{QStringLiteral("params"), params},
                               {QStringLiteral("accountId"), accountId},
                               {QStringLiteral("locationId"), locationId}};
        const ApiResponse response = co_await api->post(QStringLiteral("/api/topping/search"), body,
                                                        locationQuery(locationId));

        QList<ToppingListRow> rows;
        for (const QJsonValue &row : reply::rows(response.data, QStringLiteral("Topping search"))) {
            // Entries that are no objects or have no usable id are skipped without an error, so
            // the list can be shorter than the reply. This is what keeps the id of a
            // ToppingListRow from being empty.
            if (!row.isObject()) continue;
            std::optional<QString> id = nonEmptyTextOf(row.toObject().value(QStringLiteral("topping_id")));
            if (!id) continue;
            rows.append(ToppingListRow{
                std::move(*id), textOf(row.toObject().value(QStringLiteral("topping_name"))).value_or(QString())});
        }
        co_return rows;
    } catch (...) {
        // No co_return follows the catch block, so this call has to leave by throwing.
        rethrowFailure(std::current_exception(), QStringLiteral("Topping search failed: "));
    }
}

QCoro::Task<ToppingDetail> ToppingRemoteDataSource::getTopping(QString accountKey, qint64 locationId,
                                                               QString toppingId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(toppingPath(toppingId), locationQuery(locationId));
        // The parsing runs inside the try block, so an unreadable option takes the same way out as
        // a failed request.
        co_return parseToppingDetail(
            recordData(response, QStringLiteral("Get topping"), QStringLiteral("Topping not found")));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Get topping failed: "));
    }
}

QCoro::Task<QList<ToppingLinkedProductRow>> ToppingRemoteDataSource::getLinkedProducts(QString accountKey,
                                                                                       qint64 locationId,
                                                                                       QString toppingId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(toppingPath(toppingId, QStringLiteral("/linked-products")),
                                                       locationQuery(locationId));
        QList<ToppingLinkedProductRow> rows;
        for (const QJsonValue &row : reply::rows(response.data, QStringLiteral("Topping's linked products"))) {
            if (!row.isObject()) continue;
            // The same rule as in searchToppings: a row needs a product id to count, while a
            // missing product name becomes an empty text.
            std::optional<QString> id = nonEmptyTextOf(row.toObject().value(QStringLiteral("product_id")));
            if (!id) continue;
            rows.append(ToppingLinkedProductRow{
                std::move(*id), textOf(row.toObject().value(QStringLiteral("product_name"))).value_or(QString())});
        }
        co_return rows;
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Linked products failed: "));
    }
}

QCoro::Task<std::optional<QString>> ToppingRemoteDataSource::createTopping(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, QString toppingName,
                                                                           std::optional<QString> description,
                                                                           QJsonArray options) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // A description of blanks only is turned into none, so that writeBody leaves the key out;
        // otherwise "  " would be trimmed and sent as "".
        if (description && description->trimmed().isEmpty()) description.reset();
        // Create is the one operation here that hands the client request options of its own; the
        // search, the update and the delete go without.
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(
            QStringLiteral("/api/topping"), writeBody(toppingName, description, options, accountId, locationId),
            locationQuery(locationId), create);
        // Past this line the create was accepted. A reply value that is no object becomes an empty
        // object, which then simply yields no id.
        const QJsonObject created = reply::acceptedWrite(response, QStringLiteral("create_topping_failed")).toObject();
        // The new id sits in "data" or, from older back offices, beside it.
        const QJsonValue data = created.value(QStringLiteral("data"));
        // With {"data": {"topping_id": "7"}} the first lookup gives "7"; with {"data": true,
        // "topping_id": "7"} the second does. When neither finds one, the result is none and the
        // create still counts as done.
        std::optional<QString> id;
        if (data.isObject()) id = nonEmptyTextOf(data.toObject().value(QStringLiteral("topping_id")));
        if (!id) id = nonEmptyTextOf(created.value(QStringLiteral("topping_id")));
        co_return id;
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Create topping failed: "));
    }
}

QCoro::Task<void> ToppingRemoteDataSource::updateTopping(QString accountKey, qint64 accountId, qint64 locationId,
                                                         QString toppingId, QString toppingName, QString description,
                                                         QJsonArray options) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // The description is a plain QString here and converts to an optional that holds a value,
        // so writeBody includes it even when it is empty.
        const ApiResponse response = co_await api->put(
            toppingPath(toppingId), writeBody(toppingName, description, options, accountId, locationId),
            locationQuery(locationId));
        // Called for its check alone: it throws when the write was refused, and the returned value
        // is not needed.
        reply::acceptedWrite(response, QStringLiteral("update_topping_failed"));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Update topping failed: "));
    }
}

QCoro::Task<void> ToppingRemoteDataSource::deleteTopping(QString accountKey, qint64 locationId, QString toppingId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->del(toppingPath(toppingId), locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("delete_topping_failed"));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Delete topping failed: "));
    }
}

} // namespace qev
