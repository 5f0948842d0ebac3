/*
 * Turns product, topping, favourite, unit and catalog operations into REST calls on the back
 * office and turns the replies into DTOs, id lists or raw rows. An operation looks up the
 * account's client by account key, builds path, query and body with the small helpers, awaits one
 * call, and hands the reply to the shared reader, which throws on a refusal. Exceptions from the
 * request then go through one failure mapping, with a prefix naming the operation. Topping and
 * favourite links share one reader and one writer, steered by a path function and a set of
 * strings. The only state kept between calls is the shared client registry.
 */
#include "features/pos/data/datasources/product_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/api_request.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "core/network/multipart_form.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"
#include "features/pos/data/datasources/catalog_search_rows.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qev {

namespace {

// Built once, on first use, by the lambda below; C++ makes that first initialisation thread-safe.
// Later calls return the same constant object, so a change here alters the not-found wording of
// every operation that maps its failures.
const TransportFailureMapping &failureMapping() {
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.notFoundText = QStringLiteral("Product not found");
        return m;
    }();
    return mapping;
}

// The suffix is appended as given, so it must bring its own leading slash: "/units" gives
// "/api/product/<id>/units". Call this inside the operation's try block, because a bad id throws
// from recordIdSegment and should be mapped like a failed request.
QString productPath(const QString &productId, const QString &suffix = QString()) {
    return QStringLiteral("/api/product/") + recordIdSegment(productId) + suffix;
}

// Sent in the URL even by calls whose body already names the store. The two multipart uploads are
// the exception and go without this query.
QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// Blankness is tested on a trimmed copy, but the id is kept as it came: [" 7 ", "  ", "7"] gives
// [" 7 ", "7"]. Order and duplicates are preserved.
QStringList nonBlank(const QStringList &ids) {
    QStringList out;
    for (const QString &id : ids)
        if (!id.trimmed().isEmpty()) out << id;
    return out;
}

// Wraps ids in the row shape the link endpoints take: ["3", "", "5"] with key "topping_id" becomes
// [{"topping_id":"3"},{"topping_id":"5"}]. Ids stay text, and with nothing but blanks the result
// is an empty array.
QJsonArray idRows(const QStringList &ids, const QString &key) {
    QJsonArray rows;
    for (const QString &id : nonBlank(ids)) rows.append(QJsonObject{{key, id}});
    return rows;
}

// A file name goes into a quoted multipart header: characters that could end the quote or the
// header line, or that a server may read as a path separator, are dropped.
QString uploadFileName(const QString &fileName, const QString &fallback) {
    // The name a"b.jpg is sent as ab.jpg.
    QString clean = fileName;
    clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    // Trimming comes after the removals because they can leave only blanks behind: a name made of
    // a quote, a space and a quote ends up empty here and gets the fallback.
    clean = clean.trimmed();
    return clean.isEmpty() ? fallback : clean;
}

// The JSON text with every number written with a fraction or an exponent turned into a string
// of its literal ("35000.0" stays "35000.0"); integers and everything else are left as they are.
QByteArray realNumbersAsText(const QByteArray &json) {
    // A single pass over the bytes that copies everything except numbers unchanged:
    // {"p":35000.0,"q":2} becomes {"p":"35000.0","q":2}. Digits inside strings must not be
    // touched, hence the in-string flag.
    QByteArray out;
    // Each rewritten number adds two quotes, so the spare 16 bytes cover eight of them; with more,
    // the array simply grows.
    out.reserve(json.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out.append(c);
            // The byte after a backslash is copied together with it, so an escaped quote does not
            // end the string. Without this, the 1.5 in "a\"1.5" would be taken for a number and
            // quoted inside the text.
            if (c == '\\' && i + 1 < json.size()) out.append(json[++i]);
            else if (c == '"') inString = false;
            continue;
        }
        // Only the flag changes here; the opening quote itself is copied by the next branch, as it
        // cannot start a number.
        if (c == '"') inString = true;
        // A JSON number starts with a minus or a digit, so the letters of true, false and null are
        // copied here and the e in them never counts as an exponent.
        if (c != '-' && !(c >= '0' && c <= '9')) {
            out.append(c);
            continue;
        }
        qsizetype end = i;
        bool real = false;
        // In valid JSON a number is followed by a comma, a closing bracket, whitespace or the end,
        // none of which is in this set, so the run is exactly one number. -1.5e+3 is taken whole
        // and marked real by its dot or its e.
        while (end < json.size() && QByteArrayView("+-0123456789.eE").contains(json[end])) {
            real = real || json[end] == '.' || json[end] == 'e' || json[end] == 'E';
            ++end;
        }
        const QByteArray token = json.mid(i, end - i);
        out.append(real ? '"' + token + '"' : token);
        // The loop's own increment then lands on the first byte after the number. The run holds at
        // least its first character, so the scan always moves forward.
        i = end - 1;
    }
    return out;
}

// Posts a form through the underlying HTTP client. The parameters are taken by value so that the
// coroutine owns them: `api` stays alive while the request is pending, and path and form can be
// moved into it.
QCoro::Task<ApiResponse> sendMultipart(std::shared_ptr<HaveroApi> api, QString path, MultipartForm form) {
    ApiRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.multipart = std::move(form);
    co_return co_await api->client().send(std::move(request));
}

// Accepts an id sent as a number or as text: 12.7 gives 12, " 15 " gives 15. Text that is not a
// whole number, such as "15.0" or "abc", gives none, as do null and a missing value.
std::optional<qint64> unitIdOf(const QJsonValue &value) {
    if (value.isDouble()) return json::checkedInteger(value, json::Fraction::truncate);
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        if (ok) return id;
    }
    return std::nullopt;
}

// Builds one filter object with a condition per column: "disp_status" and "unit_type" give
// {"disp_status":{"equal":"1"},"unit_type":{"equal":"1"}}. The compared value is the text "1", not
// a number.
QJsonObject equalsOne(std::initializer_list<const char *> columns) {
    QJsonObject filter;
    for (const char *column : columns)
        filter.insert(QLatin1String(column), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}});
    return filter;
}

// No caller goes on to ask for page 2, so `size` is also the largest number of rows a lookup
// requests.
QJsonObject firstPage(int size) {
    return QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), size}};
}

// The search endpoints take the criteria nested under `params`, with account and store beside them
// rather than inside.
QJsonObject catalogBody(const QJsonObject &params, qint64 accountId, qint64 locationId) {
    return QJsonObject{{QStringLiteral("params"), params},
                       {QStringLiteral("accountId"), accountId},
                       {QStringLiteral("locationId"), locationId}};
}

// Lenient: a row that cannot be read is left out. Strict, for a read whose every row matters: such
// a row fails the read.
enum class ReadRule { lenient, strict };

// The object rows of a read's reply, read by reply::rows (`data`, or the list under
// `data`.`data`): a refusal or a reply without rows fails, never reads as no rows.
QList<QJsonObject> objectRows(const QJsonValue &body, const QString &detail, ReadRule rule) {
    // A strict failure throws out of the loop, so the caller gets the complete list or none of it.
    // From [{...}, 5] the lenient rule returns one row, while the strict rule fails.
    QList<QJsonObject> rows;
    for (const QJsonValue &row : reply::rows(body, detail)) {
        if (row.isObject()) rows.append(row.toObject());
        else if (rule == ReadRule::strict) throwDescribed(ServerException(detail), FailureKind::unreadableRecord);
    }
    return rows;
}

// One kind of a product's links: toppings or favourite menus.
struct LinkKind {
    QString listKey; // "toppings" / "favourites"
    QString idKey;   // "topping_id" / "favourite_id"
    QString refusal; // the refusal's detail when the back office gives no words
    // The two prefixes are handed to the failure mapping, one by readLinks and the other by
    // writeLinks, so that the error tells which direction failed.
    QString readPrefix;
    QString writePrefix;
    QString invalidRead; // the read's detail when the reply cannot be trusted
};

// The strings are matched to the fields by position and all have the same type, so a swapped pair
// would still compile. Keep them in the order of the struct.
const LinkKind kToppings{QStringLiteral("toppings"),
                         QStringLiteral("topping_id"),
                         QStringLiteral("update_product_toppings_failed"),
                         QStringLiteral("Failed to get product toppings: "),
                         QStringLiteral("Failed to update product toppings: "),
                         QStringLiteral("Invalid product toppings response")};
// Has to be passed together with favouritesPath, as kToppings goes with toppingsPath. Path and
// kind are separate arguments, and nothing in the types stops a mixed pair.
const LinkKind kFavourites{QStringLiteral("favourites"),
                           QStringLiteral("favourite_id"),
                           QStringLiteral("update_product_favourites_failed"),
                           QStringLiteral("Failed to get product favourites: "),
                           QStringLiteral("Failed to update product favourites: "),
                           QStringLiteral("Invalid product favourites response")};

QString toppingsPath(const QString &productId) { return productPath(productId, QStringLiteral("/toppings")); }
// Favourites hang under their own root with the product id in the middle, so productPath cannot
// build this one.
QString favouritesPath(const QString &productId) {
    return QStringLiteral("/api/favourite/product/") + recordIdSegment(productId) + QStringLiteral("/favourites");
}

// `path` gives the links' path for the product id, checked inside the task so that a bad id fails
// the task like any other failure.
using LinkPath = QString (*)(const QString &productId);

// The linked ids of a product, as text (every digit), in the order received. Lenient: rows that
// are not objects or name no id are left out. Strict: those fail.
QCoro::Task<QStringList> readLinks(std::shared_ptr<ApiClientRegistry> registry, QString accountKey, LinkPath path,
                                   QString productId, qint64 locationId, LinkKind kind, ReadRule rule) {
    // The client lookup and the path are inside the try too, so a missing session or a bad id goes
    // through the same mapping as a failed request.
    try {
        auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(path(productId), locationQuery(locationId));
        QStringList ids;
        for (const QJsonObject &row : objectRows(response.data, kind.invalidRead, rule)) {
            // The id is read as text whether it was sent as a string or a number, so that callers
            // deal with one type.
            QString id = json::lenientText(row.value(kind.idKey));
            if (rule == ReadRule::strict) {
                // Only the strict read trims, which makes an id of nothing but blanks count as
                // missing and fail. The lenient read tests for emptiness alone.
                id = id.trimmed();
                // Thrown inside this function's own try, so the catch below still passes it
                // through the mapping with the read prefix.
                if (id.isEmpty()) throwDescribed(ServerException(kind.invalidRead), FailureKind::unreadableRecord);
            }
            if (!id.isEmpty()) ids << id;
        }
        co_return ids;
    } catch (...) {
        // This call must throw in every case: there is no co_return after it, and running off the
        // end of a coroutine that owes a value is undefined behaviour. The other catch blocks that
        // end a value-returning task rely on the same.
        rethrowRemoteFailure(std::current_exception(), failureMapping(), kind.readPrefix);
    }
}

// A product's unit-price rows as sent. Lenient: rows that are not objects are left out. Strict:
// those fail.
QCoro::Task<QList<QJsonObject>> readUnitRows(std::shared_ptr<ApiClientRegistry> registry, QString accountKey,
                                             qint64 locationId, QString productId, ReadRule rule) {
    // The nested `unit` object is not flattened into these rows, unlike the unit rows of a catalog
    // search, so callers look for the unit's id and name in both places.
    try {
        auto api = registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(productPath(productId, QStringLiteral("/units")),
                                                       locationQuery(locationId));
        co_return objectRows(response.data, QStringLiteral("Invalid product units response"), rule);
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("Failed to get product units: "));
    }
}

// Replaces a product's links with the non-blank ids given (an empty list removes them all).
QCoro::Task<void> writeLinks(std::shared_ptr<ApiClientRegistry> registry, QString accountKey, LinkPath path,
                             QString productId, qint64 accountId, qint64 locationId, QStringList ids, LinkKind kind) {
    try {
        auto api = registry->clientFor(accountKey);
        // The body states the complete new set, not a change to it. Since blanks are dropped, a
        // list holding only blank ids sends an empty array and so clears all links, exactly as an
        // empty list does.
        const QJsonObject body{{QStringLiteral("accountId"), accountId},
                               {QStringLiteral("locationId"), locationId},
                               {kind.listKey, idRows(ids, kind.idKey)}};
        const ApiResponse response = co_await api->post(path(productId), body, locationQuery(locationId));
        // Called for its check alone, the returned body being unused. Without it, a 2xx answer
        // that refuses the write would pass as done.
        reply::acceptedWrite(response, kind.refusal);
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), kind.writePrefix);
    }
}

} // namespace

namespace productrows {

// A non-blank `image_url` wins and is left untouched; otherwise a non-blank `avatar` is copied
// into it, trimmed. With both blank the row comes back unchanged, and `avatar` itself stays in
// place either way.
QJsonObject normalizeProductImageField(const QJsonObject &row) {
    QJsonObject copy = row;
    const QString imageUrl = json::lenientText(row.value(QStringLiteral("image_url"))).trimmed();
    const QString avatar = json::lenientText(row.value(QStringLiteral("avatar"))).trimmed();
    if (imageUrl.isEmpty() && !avatar.isEmpty()) copy.insert(QStringLiteral("image_url"), avatar);
    return copy;
}

// Lifts the unit's id and name to the row's top level:
// {"price":5,"unit":{"product_unit_id":7,"unit_name":"Cup"}} gains product_unit_id 7 and unit_name
// "Cup", and keeps `unit`. A value that is not an object, or a row without a `unit` object, is
// returned as it is.
QJsonValue flattenUnitRow(const QJsonValue &unitRow) {
    if (!unitRow.isObject()) return unitRow;
    QJsonObject copy = unitRow.toObject();
    const QJsonValue unit = copy.value(QStringLiteral("unit"));
    if (!unit.isObject()) return copy;
    const QJsonObject inner = unit.toObject();
    for (const QString &key : {QStringLiteral("product_unit_id"), QStringLiteral("unit_name")}) {
        const QJsonValue nested = inner.value(key);
        // A nested value replaces one the row already has, but a missing or null one does not, so
        // it cannot wipe out a usable value.
        if (!nested.isUndefined() && !nested.isNull()) copy.insert(key, nested);
    }
    return copy;
}

// Reshapes a search row into what ProductDto::fromJson reads: one image field and a flat `units`
// list. It lets a JsonReadError through, which the catalog search handles row by row.
ProductDto productDtoFromSearchRow(const QJsonObject &row) {
    QJsonObject copy = normalizeProductImageField(row);
    QJsonValue unitRows = copy.value(QStringLiteral("product_unit_products"));
    // The camelCase key is tried only when the first is missing or null. An empty array under the
    // first key counts as an answer and is used.
    if (unitRows.isUndefined() || unitRows.isNull()) unitRows = copy.value(QStringLiteral("productUnitProducts"));
    QJsonArray units;
    if (unitRows.isArray()) {
        for (const QJsonValue &unitRow : unitRows.toArray()) units.append(flattenUnitRow(unitRow));
    }
    // Inserted even when no unit rows were found, so the DTO reader gets an array in every case. A
    // `units` value already in the row is replaced.
    copy.insert(QStringLiteral("units"), units);
    return ProductDto::fromJson(copy);
}

} // namespace productrows

// Only the registry is kept, never a client: the client is looked up anew on each call, so one
// instance serves several accounts.
ProductRemoteDataSource::ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

// Requests one page of up to 500 products sorted by name. The member registry is used before the
// co_await and only locals after it, so the resumed part does not touch this object; the other
// coroutines of the class follow the same order.
QCoro::Task<QList<ProductDto>> ProductRemoteDataSource::searchProductsCatalog(QString accountKey, qint64 accountId,
                                                                              qint64 locationId, QString searchText) {
    try {
        auto api = m_registry->clientFor(accountKey);
        QJsonObject params{
            {QStringLiteral("paging"),
             QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 500}}},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("product_name"), QStringLiteral("asc")}}},
        };
        // A blank search leaves the key out altogether, so the request then carries no text
        // criterion.
        const QString text = searchText.trimmed();
        if (!text.isEmpty()) params.insert(QStringLiteral("searchText"), text);
        const ApiResponse response = co_await api->post(QStringLiteral("/api/product/search"),
                                                        catalogBody(params, accountId, locationId),
                                                        locationQuery(locationId));

        QList<ProductDto> products;
        for (const QJsonObject &row :
             objectRows(response.data, QStringLiteral("Product catalog search"), ReadRule::lenient)) {
            // Only a JsonReadError is absorbed; another exception leaves the loop and fails the
            // whole search. With 500 rows, one of them not an object and one damaged, 498 products
            // are returned.
            try {
                products.append(productrows::productDtoFromSearchRow(row));
            } catch (const JsonReadError &) {
                // A damaged row costs only itself; the rest of the catalog stays usable.
            }
        }
        co_return products;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("Failed to search products catalog: "));
    }
}

QCoro::Task<QStringList> ProductRemoteDataSource::getProductToppingIds(QString accountKey, qint64 locationId,
                                                                       QString productId) {
    // This method is not a coroutine; it returns the task of readLinks, which holds its own
    // reference to the registry and therefore does not depend on this object staying alive.
    return readLinks(m_registry, std::move(accountKey), toppingsPath, std::move(productId), locationId, kToppings,
                     ReadRule::lenient);
}

// `toppingIds` is the full set the product should end up with. To add one topping, pass the
// current ids plus the new one, since those left out are unlinked.
QCoro::Task<void> ProductRemoteDataSource::updateProductToppings(QString accountKey, qint64 accountId,
                                                                 qint64 locationId, QString productId,
                                                                 QStringList toppingIds) {
    return writeLinks(m_registry, std::move(accountKey), toppingsPath, std::move(productId), accountId, locationId,
                      std::move(toppingIds), kToppings);
}

// The ids come before the store and product here, but last in the toppings call. Account and store
// are both qint64, so the compiler does not notice if they are swapped.
QCoro::Task<void> ProductRemoteDataSource::updateProductFavourites(QString accountKey, qint64 accountId,
                                                                   QStringList favouriteIds, qint64 locationId,
                                                                   QString productId) {
    return writeLinks(m_registry, std::move(accountKey), favouritesPath, std::move(productId), accountId, locationId,
                      std::move(favouriteIds), kFavourites);
}

QCoro::Task<void> ProductRemoteDataSource::updateProductImage(QString accountKey, std::optional<QString> fileName,
                                                              QByteArray bytes, QString productId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        MultipartForm form;
        // A missing or blank name becomes "product.jpg". The bytes go out as given, under a
        // generic content type whatever the name's ending says.
        form.addFile({QStringLiteral("image"),
                      uploadFileName(fileName.value_or(QString()), QStringLiteral("product.jpg")),
                      "application/octet-stream", bytes});
        const ApiResponse response = co_await sendMultipart(
            api, QStringLiteral("/api/product/update-image/") + recordIdSegment(productId), std::move(form));
        reply::acceptedWrite(response, QStringLiteral("update_product_image_failed"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("Failed to update product image: "));
    }
}

// None means the back office accepted the product but named no id; a refusal throws instead. A
// caller must not take none as "not created", or trying again could make a second product.
QCoro::Task<std::optional<QString>> ProductRemoteDataSource::createProduct(QString accountKey, qint64 accountId,
                                                                           QJsonObject form, qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        QJsonObject body = form;
        // Inserting after the copy makes the arguments win over `location_id` and `account_id`
        // values already in the form.
        body.insert(QStringLiteral("location_id"), locationId);
        body.insert(QStringLiteral("account_id"), accountId);
        // The two calls that create a record pass these options; the link writes and searches,
        // which are POSTs as well, do not.
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(QStringLiteral("/api/product"), body, locationQuery(locationId),
                                                        create);
        // toObject() turns a body that is not an object into an empty one, so `data` is then
        // simply undefined and the result is none.
        const QJsonValue data = reply::acceptedWrite(response, QStringLiteral("create_product_failed"))
                                    .toObject()
                                    .value(QStringLiteral("data"));
        std::optional<QString> id;
        if (data.isObject()) {
            const QString text = json::lenientText(data.toObject().value(QStringLiteral("product_id")));
            if (!text.isEmpty()) id = text;
        }
        co_return id;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to create product: "));
    }
}

QCoro::Task<void> ProductRemoteDataSource::updateProduct(QString accountKey, qint64 accountId, QJsonObject form,
                                                         qint64 locationId, QString productId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        QJsonObject body = form;
        // The id goes into the body as well as the path, replacing one the form may carry, so the
        // two cannot name different products.
        body.insert(QStringLiteral("product_id"), productId);
        body.insert(QStringLiteral("location_id"), locationId);
        body.insert(QStringLiteral("account_id"), accountId);
        const ApiResponse response = co_await api->put(productPath(productId), body, locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("update_product_failed"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to update product: "));
    }
}

// A delete has no body, so the account is conveyed only by the client chosen from the key, and the
// store by the query.
QCoro::Task<void> ProductRemoteDataSource::deleteProduct(QString accountKey, qint64 locationId, QString productId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->del(productPath(productId), locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("delete_product_failed"));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to delete product: "));
    }
}

QCoro::Task<std::optional<qint64>> ProductRemoteDataSource::createCatalogProductUnit(QString accountKey,
                                                                                     qint64 accountId,
                                                                                     qint64 locationId,
                                                                                     QString unitName) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // `unit_type` "1" is also what searchCatalogProductUnits filters on, so changing it here
        // would keep new units out of that list. The name is trimmed but not checked, so a blank
        // one is sent as empty text.
        const QJsonObject body{
            {QStringLiteral("unit_name"), unitName.trimmed()},  {QStringLiteral("description"), QString()},
            {QStringLiteral("unit_type"), QStringLiteral("1")}, {QStringLiteral("time_qty"), QStringLiteral("0")},
            {QStringLiteral("locationId"), locationId},         {QStringLiteral("accountId"), accountId}};
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(QStringLiteral("/api/catalog/product-unit"), body,
                                                        locationQuery(locationId), create);
        const QJsonValue data = reply::acceptedWrite(response, QStringLiteral("create_product_unit_failed"))
                                    .toObject()
                                    .value(QStringLiteral("data"));
        std::optional<qint64> id;
        // {"product_unit_id":"15"} gives 15. Without a readable id the result is none although the
        // unit was accepted.
        if (data.isObject()) id = unitIdOf(data.toObject().value(QStringLiteral("product_unit_id")));
        co_return id;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("Failed to create product unit: "));
    }
}

QCoro::Task<ProductDto> ProductRemoteDataSource::getProductById(QString accountKey, qint64 locationId,
                                                                QString productId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(productPath(productId), locationQuery(locationId));
        // No record under `data` is the back office's way of saying there is no such product.
        const QJsonValue data = reply::accepted(response, reply::Data::objectOrNull, QStringLiteral("Get product"))
                                    .value(QStringLiteral("data"));
        // The reader is told to let a null `data` pass so that it can be reported here as not
        // found rather than as an unreadable reply.
        if (!data.isObject())
            throwDescribed(ServerException(QStringLiteral("Product not found")), FailureKind::notFound);
        // Only the image field is normalised; unit rows are not flattened as they are for search
        // rows. A record the DTO cannot read fails the call, as there are no other rows to fall
        // back on.
        co_return ProductDto::fromJson(productrows::normalizeProductImageField(data.toObject()));
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), QStringLiteral("Failed to get product: "));
    }
}

QCoro::Task<QList<QJsonObject>> ProductRemoteDataSource::getProductUnitProducts(QString accountKey, qint64 locationId,
                                                                                QString productId) {
    return readUnitRows(m_registry, std::move(accountKey), locationId, std::move(productId), ReadRule::lenient);
}

QCoro::Task<QStringList> ProductRemoteDataSource::getProductFavouriteIds(QString accountKey, qint64 locationId,
                                                                         QString productId) {
    return readLinks(m_registry, std::move(accountKey), favouritesPath, std::move(productId), locationId, kFavourites,
                     ReadRule::lenient);
}

// Use the strict reads before writing a changed list back. The write replaces the whole set, so an
// id silently skipped by the lenient read would be unlinked by it.
QCoro::Task<QStringList> ProductRemoteDataSource::getProductToppingIdsStrict(QString accountKey, qint64 locationId,
                                                                             QString productId) {
    return readLinks(m_registry, std::move(accountKey), toppingsPath, std::move(productId), locationId, kToppings,
                     ReadRule::strict);
}

QCoro::Task<QStringList> ProductRemoteDataSource::getProductFavouriteIdsStrict(QString accountKey, qint64 locationId,
                                                                               QString productId) {
    return readLinks(m_registry, std::move(accountKey), favouritesPath, std::move(productId), locationId, kFavourites,
                     ReadRule::strict);
}

QCoro::Task<QList<QJsonObject>> ProductRemoteDataSource::getProductUnitProductsStrict(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QString productId) {
    return readUnitRows(m_registry, std::move(accountKey), locationId, std::move(productId), ReadRule::strict);
}

QCoro::Task<QList<QJsonObject>> ProductRemoteDataSource::analyzeMenuImage(QString accountKey, qint64 accountId,
                                                                          QList<PreparedMenuImage> images,
                                                                          qint64 locationId,
                                                                          std::optional<QString> provider) {
    QList<QJsonObject> items;
    // With no images the task finishes before the client lookup, so it sends nothing and does not
    // need a session.
    if (images.isEmpty()) co_return items;
    try {
        auto api = m_registry->clientFor(accountKey);
        MultipartForm form;
        // Each image is a part under the same name "images[]", in list order. The declared type is
        // fixed to JPEG, so the bytes have to be JPEG already.
        for (const PreparedMenuImage &image : images)
            form.addFile({QStringLiteral("images[]"), uploadFileName(image.filename, QStringLiteral("menu.jpg")),
                          "image/jpeg", image.bytes});
        // Form fields carry text, so the numbers are converted. Account and store travel here
        // because this upload has no query.
        form.addField(QStringLiteral("accountId"), QString::number(accountId));
        form.addField(QStringLiteral("locationId"), QString::number(locationId));
        const QString service = provider.value_or(QString()).trimmed();
        if (!service.isEmpty()) form.addField(QStringLiteral("provider"), service);

        const ApiResponse response = co_await sendMultipart(api, QStringLiteral("/api/product/analyze-menu-image"),
                                                            std::move(form));
        // Read again from the bytes with the real numbers as their literal text: parsed, 35000.0
        // would come back as the integer 35000.
        QJsonValue body = response.data;
        // If the rewritten text does not parse to an object, the reply as first parsed is kept.
        // Fractional numbers may therefore arrive as text or as numbers, and whole ones such as
        // 35000 stay numbers, so readers of the items must accept both.
        if (body.isObject()) {
            const QJsonDocument literal = QJsonDocument::fromJson(realNumbersAsText(response.rawBody));
            if (literal.isObject()) body = literal.object();
        }
        const QJsonObject analysis = reply::accepted(body, reply::Data::list,
                                                     QStringLiteral("analyze_menu_image_failed"));
        // The reader has already thrown on a refusal, so an empty result means that no usable item
        // was found. Entries that are not objects are skipped.
        for (const QJsonValue &item : reply::rowsOf(analysis))
            if (item.isObject()) items.append(item.toObject());
        co_return items;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(),
                             QStringLiteral("Failed to analyze menu image: "));
    }
}

// Shared by the three picker lookups, which differ in criteria, path and the function that turns
// rows into items.
QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::catalogPost(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, QJsonObject params,
                                                                           RowReader rows, QString path) {
    // The exception is stored and rethrown after the handler, which leaves only the lookup and the
    // request inside the try. What the reply reader or `rows` throws later leaves as it is,
    // without the "Catalog search failed: " prefix.
    std::exception_ptr error;
    std::optional<ApiResponse> response;
    try {
        const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
        response = co_await client->post(path, catalogBody(params, accountId, locationId), locationQuery(locationId));
    } catch (...) {
        error = std::current_exception();
    }
    // Must come before the reply is used: `response` holds a value only when no exception was
    // caught.
    if (error) rethrowRemoteFailure(error, failureMapping(), QStringLiteral("Catalog search failed: "));
    // The path is part of the detail, so an unreadable reply tells which lookup it came from, as
    // in "Catalog lookup /api/tax-category/search".
    co_return rows(reply::rows(response->data, QStringLiteral("Catalog lookup ") + path));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogTaxCategories(QString accountKey,
                                                                                          qint64 accountId,
                                                                                          qint64 locationId) {
    // No sort is requested here, unlike in the two lookups below, so the items keep the order in
    // which the back office sends them.
    const QJsonObject params{{QStringLiteral("filter"), equalsOne({"disp_status"})},
                             {QStringLiteral("paging"), firstPage(500)}};
    // The lambda captures nothing, so it can run after this method has returned, once the reply
    // arrives. It names the id column first and the label column second.
    return catalogPost(
        std::move(accountKey), accountId, locationId, params,
        [](const QJsonValue &data) {
            return catalogrows::catalogRows(data, QStringLiteral("tax_category_id"), QStringLiteral("category_name"));
        },
        QStringLiteral("/api/tax-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductCategories(QString accountKey,
                                                                                              qint64 accountId,
                                                                                              qint64 locationId) {
    const QJsonObject params{
        {QStringLiteral("filter"), equalsOne({"disp_status"})},
        {QStringLiteral("paging"), firstPage(1000)},
        {QStringLiteral("sort"), QJsonObject{{QStringLiteral("category_name"), QStringLiteral("asc")}}}};
    return catalogPost(
        std::move(accountKey), accountId, locationId, params,
        [](const QJsonValue &data) {
            return catalogrows::catalogRows(data, QStringLiteral("product_category_id"),
                                            QStringLiteral("category_name"));
        },
        QStringLiteral("/api/catalog/product-category/search"));
}

QCoro::Task<QList<CatalogPickerItem>> ProductRemoteDataSource::searchCatalogProductUnits(QString accountKey,
                                                                                         qint64 accountId,
                                                                                         qint64 locationId) {
    // Both conditions go into one filter, which narrows the list by unit type as well as by
    // status. The page is 1000 rows, twice that of the tax categories.
    const QJsonObject params{
        {QStringLiteral("filter"), equalsOne({"disp_status", "unit_type"})},
        {QStringLiteral("paging"), firstPage(1000)},
        {QStringLiteral("sort"), QJsonObject{{QStringLiteral("unit_name"), QStringLiteral("asc")}}}};
    return catalogPost(
        std::move(accountKey), accountId, locationId, params,
        [](const QJsonValue &data) {
            return catalogrows::catalogRows(data, QStringLiteral("product_unit_id"), QStringLiteral("unit_name"));
        },
        QStringLiteral("/api/catalog/product-unit/search"));
}

} // namespace qev
