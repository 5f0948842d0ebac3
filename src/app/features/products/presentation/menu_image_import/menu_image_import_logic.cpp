/*
 * Turns the products found on a menu photo into editable rows, and the reviewed rows into product
 * requests. rowsFromApiProducts reads the JSON through pricesFromApiProduct and jsonText. Later
 * importRows takes the rows in turn: buildAddProductPayload checks one and resolves its sizes to
 * units, then the data source creates the product. The caller's unit list is shared by the whole
 * run and grows as sizes are created, which is why rows are not processed in parallel.
 */
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"

#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/utils/catalog_lookups.h"
#include "features/products/presentation/utils/product_number_reading.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <atomic>
#include <chrono>
#include <cmath>

namespace qev {

namespace {

// The picker item holds its id as text while the payload needs a number, so callers have to handle
// an id that does not parse.
std::optional<qint64> unitIdOf(const CatalogPickerItem &unit) { return productcreate::parseIntId(unit.id); }

// When ok is true, unitId is set; buildAddProductPayload dereferences it after testing ok alone. A
// new successful return has to keep to this.
struct UnitResolution {
    QString message;
    bool ok = false;
    std::optional<qint64> unitId;
};

// The unit of a further size: the first unit of that name (any letter case, the unit's name
// trimmed), else one created now and appended to the units.
QCoro::Task<UnitResolution> resolveProductUnitIdBySizeName(MenuImageImportTarget target,
                                                           MenuImageImportLogic::Units units, QString size,
                                                           qint64 defaultUnitId) {
    // The size arrives trimmed and not empty from buildAddProductPayload, so only its letter case
    // is levelled here.
    const QString key = size.toLower();
    // The walk over the shared list ends before the await below, so no append can happen while it
    // is being iterated.
    for (const CatalogPickerItem &unit : *units) {
        if (unit.name.trimmed().toLower() != key) continue;
        const std::optional<qint64> id = unitIdOf(unit);
        if (!id) co_return UnitResolution{QStringLiteral("Đơn vị không hợp lệ."), false, std::nullopt};
        // The product's first price line already sits on the default unit, so a further size with
        // the same unit would price that unit twice.
        if (*id == defaultUnitId)
            co_return UnitResolution{QStringLiteral("Tên size trùng đơn vị mặc định hệ thống."), false, std::nullopt};
        co_return UnitResolution{QString(), true, id};
    }
    // Each call is its own statement: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<std::optional<qint64>> creating = target.products->createCatalogProductUnit(
        target.accountKey, target.accountId, target.locationId, size);
    const std::optional<qint64> created = co_await std::move(creating);
    if (!created) co_return UnitResolution{QStringLiteral("Không tạo được đơn vị size."), false, std::nullopt};
    // Appended only once the creation has succeeded, so a failed one leaves the list as it was.
    // The list is shared: "L" created for the first row is found by the loop above when a later
    // row asks for "l".
    units->append(CatalogPickerItem{QString::number(*created), size, QStringLiteral("0")});
    co_return UnitResolution{QString(), true, created};
}

MenuImageBuildPayloadResult refused(const QString &message) { return {false, message, {}}; }

} // namespace

// Uses the clock for the id but does not depend on it moving forward; the shared atomic holds the
// last number given out, also across threads.
QString MenuImageImportLogic::newRowId() {
    static std::atomic<qint64> last{0};
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        // With 1000 as the last number and a clock still at 1000, this gives 1001; a clock set
        // back also continues from the last number. When another thread gets in first, the failed
        // exchange reloads `previous` and the number is worked out again.
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return QStringLiteral("row-") + QString::number(next);
}

QString MenuImageImportLogic::jsonText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // A number written without a fraction or exponent is kept apart as an integer.
        if (value.toVariant().typeId() == QMetaType::LongLong) return QString::number(value.toInteger());
        const double number = value.toDouble();
        // Whole values, zero included, end here: 0.0 gives "0.0" and does not reach the lower
        // bound of the next test, which would send it on to the exponent form.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e21)
            return QString::number(number, 'f', 0) + QStringLiteral(".0");
        // Plain decimal notation with the fewest digits that read back as the same number, so 2.5
        // gives "2.5". Values outside this range, and those that are not finite, fall to the
        // general format below.
        if (std::fabs(number) >= 1e-6 && std::fabs(number) < 1e21)
            return QString::number(number, 'f', QLocale::FloatingPointShortest);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

std::optional<double> MenuImageImportLogic::readPrice(const QString &text) { return productnumbers::read(text); }

// A product with missing keys still becomes a row with empty texts, which the review can fill in.
QList<MenuImageImportRow> MenuImageImportLogic::rowsFromApiProducts(const QList<QJsonObject> &products) {
    QList<MenuImageImportRow> rows;
    for (const QJsonObject &product : products)
        rows.append(MenuImageImportRow{newRowId(), jsonText(product.value("product_name")),
                                       pricesFromApiProduct(product), jsonText(product.value("category_name")),
                                       jsonText(product.value("note"))});
    return rows;
}

// A filled "prices" array wins and "price" is then ignored; without one, "price" makes a single
// line with no size. The list returned is never empty, so a row has at least one line to edit:
// {"price": 35000} gives one line with the size "" and the price "35000".
QList<MenuImagePriceRow> MenuImageImportLogic::pricesFromApiProduct(const QJsonObject &product) {
    const QJsonValue prices = product.value("prices");
    if (prices.isArray() && !prices.toArray().isEmpty()) {
        QList<MenuImagePriceRow> lines;
        for (const QJsonValue &element : prices.toArray()) {
            const QJsonObject line = element.toObject(); // not a map: an empty one
            // An element that is not an object still adds a blank line, so the lines keep the
            // positions of the array.
            lines.append({jsonText(line.value("unit_name")), jsonText(line.value("price"))});
        }
        return lines;
    }
    const QString price = jsonText(product.value("price"));
    if (!price.trimmed().isEmpty()) return {MenuImagePriceRow{QString(), price}};
    return {createEmptyPrice()};
}

MenuImageImportRow MenuImageImportLogic::createEmptyRow() {
    return MenuImageImportRow{newRowId(), QString(), {createEmptyPrice()}, QString(), QString()};
}

MenuImageImportRow MenuImageImportLogic::cloneRow(const MenuImageImportRow &row) {
    MenuImageImportRow copy = row;
    // The id keys the row's input fields, so a copy that kept it would clash with the row it came
    // from.
    copy.id = newRowId();
    return copy;
}

std::optional<CatalogPickerItem> MenuImageImportLogic::defaultProductUnit(const QList<CatalogPickerItem> &units) {
    return productcreate::pickDefault(units);
}

// The parameters are taken by value because the coroutine can suspend while a unit is created, and
// references to the caller's objects might not outlive that. Lines "M" 30000 and "L" 35000 give a
// price of 30000 with the default size name "M", and one extra entry for "L" at 35000. Units
// created before a later line is refused stay in the list.
QCoro::Task<MenuImageBuildPayloadResult> MenuImageImportLogic::buildAddProductPayload(MenuImageImportTarget target,
                                                                                      Units units,
                                                                                      MenuImageImportRow row) {
    const std::optional<CatalogPickerItem> defaultUnit = defaultProductUnit(*units);
    const std::optional<qint64> defaultUnitId = defaultUnit ? unitIdOf(*defaultUnit) : std::nullopt;
    // Checked before anything is created, because the main price and the comparison with the
    // further sizes both need this id.
    if (!defaultUnitId) co_return refused(QStringLiteral("Chưa có đơn vị sản phẩm mặc định."));

    // Lines without a readable price are dropped before the lines are counted. "M" with no price
    // followed by an unnamed 35000 is therefore a single price.
    QList<std::pair<QString, double>> valid;
    for (const MenuImagePriceRow &line : row.prices)
        if (const std::optional<double> price = readPrice(line.price)) valid.append({line.unitName, *price});
    if (valid.isEmpty()) co_return refused(QStringLiteral("Thiếu giá bán."));

    const QString name = row.productName.trimmed();
    QString defaultSize;
    QJsonArray extras;
    // One line that does have a size name is not a single price in this sense: its name goes into
    // the payload as the default size, and the loop below has nothing to do.
    const bool singlePrice = valid.size() == 1 && valid.first().first.trimmed().isEmpty();
    if (!singlePrice) {
        defaultSize = valid.first().first.trimmed();
        if (defaultSize.isEmpty())
            co_return refused(QStringLiteral("Cần tên size ở dòng giá đầu tiên khi có nhiều mức giá."));
        // The first line is priced on the store's default unit; a size met again reuses its unit.
        QHash<QString, qint64> resolved;
        for (qsizetype i = 1; i < valid.size(); ++i) {
            const QString size = valid[i].first.trimmed();
            if (size.isEmpty()) continue;
            const QString key = size.toLower();
            qint64 unitId = 0;
            if (resolved.contains(key)) {
                unitId = resolved.value(key);
            } else {
                QCoro::Task<UnitResolution> resolving = resolveProductUnitIdBySizeName(target, units, size,
                                                                                       *defaultUnitId);
                const UnitResolution resolution = co_await std::move(resolving);
                if (!resolution.ok) co_return refused(name + QStringLiteral(": ") + resolution.message);
                unitId = *resolution.unitId;
                resolved.insert(key, unitId);
            }
            // The lookup already refuses the default unit when it finds it by name; this also
            // covers a newly created size for which the back office answers with the default
            // unit's id.
            if (unitId == *defaultUnitId)
                co_return refused(name + QStringLiteral(": size \"") + size +
                                  QStringLiteral("\" trùng đơn vị mặc định."));
            extras.append(QJsonObject{{"default_unit", "0"},
                                      {"unit_name", size},
                                      {"product_unit_id", unitId},
                                      {"quantity", 1},
                                      {"price", valid[i].second},
                                      {"wholesale_price", 0},
                                      {"price_big_sale", 0}});
        }
    }
    // The first valid line supplies the main price on the default unit. With a single unnamed
    // price, the size name is "" and the extras array is empty.
    const QJsonObject payload{{"product_type", "1"},
                              {"product_name", name},
                              {"price", valid.first().second},
                              {"wholesale_price", 0},
                              {"default_product_unit_id", *defaultUnitId},
                              {"default_price_row_unit_name", defaultSize},
                              {"extra_product_unit_products", extras}};
    co_return MenuImageBuildPayloadResult{true, QString(), payload};
}

// Each row is awaited to its end before the next starts, which keeps the errors in row order and
// lets a row use units created by earlier ones.
QCoro::Task<MenuImageImportResult> MenuImageImportLogic::importRows(MenuImageImportTarget target, bool vietnamese,
                                                                    std::function<void(int)> onProgress, Units units,
                                                                    QList<MenuImageImportRow> rows) {
    MenuImageImportResult result;
    result.total = int(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString name = rows[i].productName.trimmed();
        std::exception_ptr failure;
        try {
            QCoro::Task<MenuImageBuildPayloadResult> building = buildAddProductPayload(target, units, rows[i]);
            const MenuImageBuildPayloadResult built = co_await std::move(building);
            if (!built.ok) {
                // Taken as it stands, without adding the name, because the refusals about a size
                // already begin with it.
                result.errors.append(built.message.isEmpty() ? MenuImageImportErrorMessages::genericText(vietnamese)
                                                             : built.message);
            } else {
                QCoro::Task<std::optional<QString>> creating = target.products->createProduct(
                    target.accountKey, target.accountId, built.payload, target.locationId);
                co_await std::move(creating);
                // Reached only when the creation did not throw, so a failed row leaves the count
                // alone.
                ++result.successCount;
            }
        } catch (...) {
            // Holding the exception keeps it alive beyond the handler; humanize rethrows it to
            // find out its type.
            failure = std::current_exception();
        }
        if (failure) {
            const QString reason = MenuImageImportErrorMessages::humanize(vietnamese, failure);
            result.errors.append(name.isEmpty() ? reason : name + QStringLiteral(": ") + reason);
        }
        // Runs for failed rows as well, so the last report is 100: three rows give 33, 67 and 100.
        // It stands outside the try, so the callback must not throw. An empty list reports nothing
        // and never divides by zero.
        if (onProgress) onProgress(int(std::lround(double(i + 1) * 100.0 / double(rows.size()))));
    }
    co_return result;
}

} // namespace qev
