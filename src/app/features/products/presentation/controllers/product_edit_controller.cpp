/*
 * Runs the product edit form: loads a product's picture, sizes, toppings and menus, turns the
 * edited form back into one update record, and sends the save or the deletion to the back office.
 * The load fills the switches and keeps the raw unit rows; a save is refused until that has
 * happened, because the record takes its default unit from those rows. Requests run one after
 * another in coroutines that hold the controller alive, and once the form has detached they stop
 * changing state and emitting signals. A running save still ends its pending save, so whoever
 * waits on it gets the outcome.
 */
#include "features/products/presentation/controllers/product_edit_controller.h"

#include "core/constants/api_constants.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/pending_save.h"
#include "core/utils/json_readers.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/utils/product_number_reading.h"
#include "localization/texts/product_form_texts.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace qev {

namespace productedit {

// Puts a stored picture address under the given base. Blank addresses give nothing, "blob:" and
// "data:" addresses stay as they are, and without a base the trimmed address is returned.
// Otherwise only the path is kept: "/img/a.png" under a base ending in "files//" ends in
// "files/img/a.png".
std::optional<QString> logoUrl(const std::optional<QString> &address, const QString &base) {
    if (!address) return std::nullopt;
    const QString trimmed = address->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // The lower-case copy serves the prefix test only. The returned text keeps its case, since
    // base64 data inside a "data:" address depends on it.
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("blob:")) || lower.startsWith(QLatin1String("data:"))) return trimmed;
    const QString root = base.trimmed();
    if (root.isEmpty()) return trimmed;
    // Matches up to the first slash after the host, so a port goes too, while the path and any
    // query stay. An address without http or https is untouched by this step.
    static const QRegularExpression origin(QStringLiteral("^https?://[^/]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leadingSlashes(QStringLiteral("^/+"));
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QString path = trimmed;
    path.remove(origin);
    path.remove(leadingSlashes);
    // Slashes are cut from both sides of the joint, so exactly one separates base and path,
    // however either was written.
    QString start = root;
    start.remove(trailingSlashes);
    return start + QLatin1Char('/') + path;
}

} // namespace productedit

namespace {

// The controller speaks Vietnamese only. The texts are UTF-8 bytes, so they need fromUtf8 to keep
// their accents.
QString vi(const LocalizedText &text) { return QString::fromUtf8(text.vi); }

// A missing key reaches lenientText as an undefined value, not as an error.
QString textOf(const QJsonObject &row, const char *key) { return json::lenientText(row.value(QLatin1String(key))); }

// The flag is compared as text after the lenient reading; anything other than "1", a missing flag
// included, makes an ordinary row.
bool isDefaultRow(const QJsonObject &row) { return textOf(row, "default_unit") == QLatin1String("1"); }

// An id the product names, as an integer of at least 1.
std::optional<qint64> positiveId(const std::optional<QString> &id) {
    // Zero and negative ids count as no id, so updateRecord sends null for them: "0" gives
    // nothing, "7" gives 7.
    const std::optional<qint64> value = productcreate::parseIntId(id);
    if (!value || *value < 1) return std::nullopt;
    return value;
}

// Only an unset text becomes JSON null; an empty one stays an empty string.
QJsonValue textOrNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }

} // namespace

// The picture address is worked out in the body because logoUrl() reads m_services, and the
// product must be read from m_product: the parameter has been moved from by then.
ProductEditController::ProductEditController(ProductFormServices services, ProductDto product)
    : m_services(std::move(services)), m_product(std::move(product)) {
    m_pictureAddress = logoUrl(m_product.imageUrl);
}

QString ProductEditController::initialName() const { return m_product.name.value_or(QString()).trimmed(); }
QString ProductEditController::initialDescription() const {
    return m_product.description.value_or(QString()).trimmed();
}

// An empty list makes rowsFromUnitProducts() build exactly one row from the product itself, which
// is why first() is valid here.
QList<PriceRowValue> ProductEditController::initialRows() const {
    QList<PriceRowValue> rows = rowsFromUnitProducts({});
    // Nothing is known of the sizes until the load: the default size stays fixed.
    rows.first().sizeEditable = false;
    return rows;
}

// Works without a session, as the constructor may need: the environment is then empty and the base
// is asked for with that. Without constants the base is empty and the address is only trimmed.
std::optional<QString> ProductEditController::logoUrl(const std::optional<QString> &address) const {
    const std::optional<AccountSession> session = m_services.session ? m_services.session() : std::nullopt;
    const QString environment = session ? session->config().env.trimmed() : QString();
    const QString base = m_services.constants ? m_services.constants->getBaseUrl(environment) : QString();
    return productedit::logoUrl(address, base);
}

// Builds the form's size rows with the default size first. That order matters on the way back:
// updateRecord() treats row 0 as the default, whatever its isDefault says.
QList<PriceRowValue> ProductEditController::rowsFromUnitProducts(const QList<QJsonObject> &unitRows) const {
    const QString productCode = m_product.code.value_or(QString()).trimmed();
    if (unitRows.isEmpty()) {
        PriceRowValue row;
        row.code = productCode;
        row.price = productnumbers::withPoint(m_product.price);
        row.isDefault = true;
        // Carries the known unit id along, so a record built from this row can name the existing
        // unit.
        if (!m_product.units.isEmpty()) row.productUnitId = m_product.units.first().id;
        return {row};
    }
    // Two passes move default rows to the front and keep the loaded order within each group: S, M,
    // L with M as default becomes M, S, L. With no default row the order is unchanged and the
    // first loaded row leads.
    QList<QJsonObject> ordered;
    for (const QJsonObject &row : unitRows)
        if (isDefaultRow(row)) ordered << row;
    for (const QJsonObject &row : unitRows)
        if (!isDefaultRow(row)) ordered << row;
    QList<PriceRowValue> rows;
    for (const QJsonObject &unit : ordered) {
        PriceRowValue row;
        row.isDefault = isDefaultRow(unit);
        row.sizeName = textOf(unit, "unit_name");
        // The default row shows the product's own code, even a blank one, because updateRecord()
        // sends the first row's code as the product code. Its barcode is used only when the
        // product has no code at all.
        if (row.isDefault && m_product.code) {
            row.code = productCode;
        } else {
            row.code = textOf(unit, "barcode");
        }
        // A missing or null price is shown as "0" rather than as an empty field.
        const QJsonValue price = unit.value(QStringLiteral("price"));
        row.price = price.isUndefined() || price.isNull() ? QStringLiteral("0") : json::lenientText(price);
        // Without an id productUnitId stays unset, and updateRecord() then leaves the key out of
        // that row.
        const QJsonValue unitId = unit.value(QStringLiteral("product_unit_id"));
        if (!unitId.isUndefined() && !unitId.isNull()) row.productUnitId = json::lenientText(unitId);
        // A named default size is the product's own; an unnamed one must be typed to be saved.
        row.sizeEditable = !row.isDefault || row.sizeName.trimmed().isEmpty();
        rows << row;
    }
    return rows;
}

// Changes the switch in memory only; the selection reaches the back office with the next save. An
// index outside the list is ignored without a signal.
void ProductEditController::setToppingSelected(int index, bool on) {
    if (index < 0 || index >= m_toppings.size()) return;
    m_toppings[index] = m_toppings[index].withSelected(on);
    Q_EMIT changed();
}

void ProductEditController::setMenuSelected(int index, bool on) {
    if (index < 0 || index >= m_menus.size()) return;
    m_menus[index] = m_menus[index].withSelected(on);
    Q_EMIT changed();
}

// A picture without bytes leaves an earlier pick in place.
void ProductEditController::setPicture(PickedPicture picture) {
    if (picture.bytes.isEmpty()) return;
    m_picture = std::move(picture);
    Q_EMIT changed();
}

// Drops only the new pick. The stored address in m_pictureAddress stays, so a save after this
// uploads no picture and still sends that address as the avatar.
void ProductEditController::removePickedPicture() {
    if (!m_picture) return;
    m_picture.reset();
    Q_EMIT changed();
}

// Takes the member by reference so that m_saving and m_deleting share one rule: after detach()
// neither the flag nor the form is touched.
void ProductEditController::setFlag(bool &flag, bool on) {
    if (m_detached) return;
    flag = on;
    Q_EMIT changed();
}

// Reads everything the form needs, then replaces the state in one go. A failure in any read sets
// the load error and leaves the switches and unit rows as they were.
QCoro::Task<void> ProductEditController::load() {
    // Keeps the controller alive while the coroutine is suspended, even if the form lets go of it.
    // It requires the object to be owned by a shared_ptr.
    const auto self = shared_from_this();
    const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
    if (!scope) {
        m_loadError = vi(texts::productform::kNoSessionAtLoad);
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    m_loadError.reset();
    Q_EMIT changed();

    const QString productId = m_product.id.value_or(QString());
    // Results are gathered in locals, and the exception is carried past the catch, so the detached
    // check below comes before any member changes, on success and on failure alike.
    std::exception_ptr failure;
    std::optional<ProductDto> loadedProduct;
    QList<ToppingListRow> toppingRows;
    QList<CatalogPickerItem> categories;
    QList<QJsonObject> unitRows;
    QStringList toppingIds, favouriteIds;
    try {
        // With a blank id the product itself is not read, and the later code falls back to the
        // picture the form was opened with.
        if (!productId.trimmed().isEmpty()) {
            QCoro::Task<ProductDto> read = m_services.products->getProductById(scope->accountKey, scope->locationId,
                                                                               productId.trimmed());
            loadedProduct = co_await std::move(read);
        }
        QCoro::Task<QList<ToppingListRow>> toppingsRead = m_services.toppings->searchToppings(
            scope->accountKey, scope->accountId, scope->locationId, 1000);
        toppingRows = co_await std::move(toppingsRead);
        QCoro::Task<QList<CatalogPickerItem>> categoriesRead = m_services.products->searchCatalogProductCategories(
            scope->accountKey, scope->accountId, scope->locationId);
        categories = co_await std::move(categoriesRead);
        QCoro::Task<QList<QJsonObject>> unitsRead = m_services.products->getProductUnitProductsStrict(
            scope->accountKey, scope->locationId, productId);
        unitRows = co_await std::move(unitsRead);
        QCoro::Task<QStringList> toppingIdsRead = m_services.products->getProductToppingIdsStrict(
            scope->accountKey, scope->locationId, productId);
        toppingIds = co_await std::move(toppingIdsRead);
        QCoro::Task<QStringList> favouriteIdsRead = m_services.products->getProductFavouriteIdsStrict(
            scope->accountKey, scope->locationId, productId);
        favouriteIds = co_await std::move(favouriteIdsRead);
    } catch (...) {
        failure = std::current_exception();
    }
    // The form may have closed during any of the reads; from here on members change and signals go
    // out.
    if (m_detached) co_return;
    m_loading = false;
    if (failure) {
        m_loadError = failureReason(failure);
        Q_EMIT changed();
        co_return;
    }

    // The freshly read product supplies only its picture. Name, code, price and the rest still
    // come from m_product, and a blank loaded address falls back to the one there.
    const std::optional<QString> loadedUrl = loadedProduct ? loadedProduct->imageUrl : std::nullopt;
    m_pictureAddress = logoUrl(loadedUrl && !loadedUrl->trimmed().isEmpty() ? loadedUrl : m_product.imageUrl);
    // The links arrive as bare ids and are matched against the full lists: with toppings "5" and
    // "7" listed and "7" linked, only "7" starts selected.
    const QSet<QString> linkedToppings(toppingIds.begin(), toppingIds.end());
    const QSet<QString> linkedMenus(favouriteIds.begin(), favouriteIds.end());
    m_toppings.clear();
    for (const ToppingListRow &row : toppingRows)
        m_toppings << SwitchItem{row.toppingId, row.toppingName, linkedToppings.contains(row.toppingId)};
    // menusFromCategories() leaves out blank ids and returns every switch off, so the links must
    // be applied afterwards.
    m_menus = productcreate::menusFromCategories(categories);
    for (SwitchItem &menu : m_menus) menu.selected = linkedMenus.contains(menu.id);
    // Kept unchanged for updateRecord(), which looks up the default unit in them.
    m_unitRows = unitRows;
    // Set before the signals, so a slot that reacts to them already finds the form loaded. A later
    // load that fails does not take it back.
    m_loaded = true;
    Q_EMIT rowsReplaced(rowsFromUnitProducts(m_unitRows));
    Q_EMIT changed();
}

// Builds the whole update record from the form's input, the product and the loaded unit rows,
// without sending anything. The input must have at least one row; save() checks this first.
QJsonObject ProductEditController::updateRecord(const Input &input, const ProductFormScope &scope) const {
    const QString productId = m_product.id.value_or(QString()).trimmed();
    const QList<PriceRowValue> &rows = input.rows;
    const PriceRowValue &first = rows.first();

    // The default unit: the loaded default row's, else the product's first unit's, else the first
    // loaded row's.
    std::optional<QString> unitId;
    // Stops at the first default row even when it has no id, which leaves the choice to the
    // fallbacks below. A missing or null flag reads as "0".
    for (const QJsonObject &row : m_unitRows) {
        const QJsonValue flag = row.value(QStringLiteral("default_unit"));
        const QString text = flag.isUndefined() || flag.isNull() ? QStringLiteral("0") : json::lenientText(flag);
        if (text != QLatin1String("1")) continue;
        const QJsonValue id = row.value(QStringLiteral("product_unit_id"));
        if (!id.isUndefined() && !id.isNull()) unitId = json::lenientText(id);
        break;
    }
    // An empty id counts as missing. For example, a default row without an id and a first product
    // unit " 12 " give "12", and the next fallback is skipped.
    if ((!unitId || unitId->isEmpty()) && !m_product.units.isEmpty()) {
        const QString id = m_product.units.first().id.value_or(QString()).trimmed();
        if (!id.isEmpty()) unitId = id;
    }
    if ((!unitId || unitId->isEmpty()) && !m_unitRows.isEmpty()) {
        const QJsonValue id = m_unitRows.first().value(QStringLiteral("product_unit_id"));
        unitId = id.isUndefined() || id.isNull() ? std::optional<QString>() : json::lenientText(id);
    }
    // An id that is missing or cannot be read as an integer becomes 0, and the record then carries
    // "0" both as default_product_unit_id and inside default_unit.
    const qint64 defaultUnitId =
        productcreate::parseIntId(unitId ? std::optional<QString>(unitId->trimmed()) : unitId).value_or(0);
    const QString defaultUnitText = QString::number(defaultUnitId);

    const QString code = first.code.trimmed();
    const std::optional<qint64> taxCategoryId = positiveId(m_product.taxCategoryId);
    const std::optional<qint64> categoryId = positiveId(m_product.productCategoryId);
    const QString defaultSize = first.sizeName.trimmed();

    QJsonArray units;
    // The index is the position in the form, not in the sent array. Rows without a size name are
    // skipped, but save() has refused a blank first size, so row 0 is present and alone gets
    // default_unit "1".
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PriceRowValue &row = rows[i];
        const QString size = row.sizeName.trimmed();
        if (size.isEmpty()) continue;
        QJsonObject unit{{QStringLiteral("product_id"), productId}};
        // A size added in the form has no id yet, so the key is left out instead of being sent
        // empty.
        if (row.productUnitId && !row.productUnitId->isEmpty())
            unit.insert(QStringLiteral("product_unit_id"), *row.productUnitId);
        const QString barcode = row.code.trimmed();
        unit.insert(QStringLiteral("default_unit"), i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        unit.insert(QStringLiteral("barcode"), barcode.isEmpty() ? QJsonValue() : QJsonValue(barcode));
        unit.insert(QStringLiteral("disp_status"), QStringLiteral("1"));
        unit.insert(QStringLiteral("quantity"), QStringLiteral("1.00"));
        unit.insert(QStringLiteral("wholesale_price"), QStringLiteral("0.00"));
        unit.insert(QStringLiteral("average_price"), QStringLiteral("0.00"));
        // Sent as text with two decimals, so 25000 becomes "25000.00", whereas the record's own
        // price below is a JSON number. A later row whose price cannot be read goes as "0.00"; the
        // first row's was checked by save().
        unit.insert(QStringLiteral("price"), QString::number(productnumbers::read(row.price).value_or(0), 'f', 2));
        unit.insert(QStringLiteral("include_tax_price"), QStringLiteral("0.00"));
        unit.insert(QStringLiteral("unit_name"), size);
        units.append(unit);
    }

    // Three outcomes: null when the product has no manufacturer id, "0" when it is blank, and
    // otherwise the id exactly as stored.
    QJsonValue manufacture;
    if (m_product.manufactureId)
        manufacture = m_product.manufactureId->trimmed().isEmpty() ? QStringLiteral("0") : *m_product.manufactureId;

    // A default QJsonValue() keeps its key in the object with the value null, so these fields are
    // sent as null rather than left out.
    QJsonObject record{
        {QStringLiteral("product_id"), productId},
        {QStringLiteral("default_product_category_id"),
         categoryId ? QJsonValue(QString::number(*categoryId)) : QJsonValue()},
        {QStringLiteral("default_product_industry_id"), QJsonValue()},
        {QStringLiteral("default_product_unit_id"), defaultUnitText},
        {QStringLiteral("manufacture_id"), manufacture},
        {QStringLiteral("product_type"), QStringLiteral("1")},
        {QStringLiteral("product_name"), input.name.trimmed()},
        {QStringLiteral("wholesale_price"), 0},
        {QStringLiteral("average_price"), QStringLiteral("0.00")},
        {QStringLiteral("retail_price"), QJsonValue()},
        {QStringLiteral("price"), productnumbers::read(first.price).value_or(0)},
        {QStringLiteral("include_tax_price"), QJsonValue()},
        {QStringLiteral("min_price"), QStringLiteral("0.00")},
        {QStringLiteral("max_price"), QStringLiteral("0.00")},
        {QStringLiteral("reduction_price"), QStringLiteral("0.00")},
        {QStringLiteral("reduction_percent"), QStringLiteral("0.00")},
        {QStringLiteral("reduction_from"), QJsonValue()},
        {QStringLiteral("reduction_to"), QJsonValue()},
        {QStringLiteral("default_tax_category_id"), taxCategoryId ? QJsonValue(*taxCategoryId) : QJsonValue()},
        {QStringLiteral("guarantee_time"), QJsonValue()},
        {QStringLiteral("guarantee_time_unit"), QJsonValue()},
        {QStringLiteral("min_stock_qty"), 0},
        {QStringLiteral("max_stock_qty"), 0},
        {QStringLiteral("short_description"), QString()},
        {QStringLiteral("description"), input.description.trimmed()},
        {QStringLiteral("disp_status"), QStringLiteral("1")},
        {QStringLiteral("link_rewrite"), QJsonValue()},
        {QStringLiteral("meta_title"), QJsonValue()},
        {QStringLiteral("meta_description"), QJsonValue()},
        {QStringLiteral("meta_keywords"), QJsonValue()},
        {QStringLiteral("lang_id"), QJsonValue()},
        {QStringLiteral("product_material_option"), QStringLiteral("0")},
        {QStringLiteral("product_balance_option"), QStringLiteral("1")},
        {QStringLiteral("sell_negative_option"), QJsonValue()},
        {QStringLiteral("wholesale_price_option"), QJsonValue()},
        {QStringLiteral("include_tax_option"), QJsonValue()},
        {QStringLiteral("color"), QString()},
        {QStringLiteral("account_id"), scope.accountId},
        {QStringLiteral("location_id"), scope.locationId},
        {QStringLiteral("product_name_ascii"), QJsonValue()},
        {QStringLiteral("avatar"), m_pictureAddress ? QJsonValue(*m_pictureAddress) : textOrNull(m_product.imageUrl)},
        {QStringLiteral("price_big_sale"), 0},
        {QStringLiteral("default_price_row_unit_name"), defaultSize},
        {QStringLiteral("default_unit"),
         QJsonObject{{QStringLiteral("product_unit_id"), defaultUnitText}, {QStringLiteral("unit_name"), defaultSize}}},
        {QStringLiteral("default_category"),
         categoryId ? QJsonValue(QJsonObject{{QStringLiteral("product_category_id"), QString::number(*categoryId)},
                                             {QStringLiteral("category_name"), QString()}})
                    : QJsonValue()},
        {QStringLiteral("default_tax_category"), QJsonValue()},
        {QStringLiteral("product_unit_products"), units},
        {QStringLiteral("printer"), QJsonValue()},
        {QStringLiteral("category_name"), QString()},
    };
    // A blank code leaves product_code out of the record altogether, unlike a row's barcode, which
    // is sent as null.
    if (!code.isEmpty()) record.insert(QStringLiteral("product_code"), code);
    return record;
}

// Checks the input, then sends product, picture, toppings and menus in that order. Each refusal
// returns before a pending save exists or the saving flag is set, so nothing has to be undone.
QCoro::Task<void> ProductEditController::save(Input input) {
    const auto self = shared_from_this();
    if (busy()) co_return;
    if (input.name.trimmed().isEmpty()) {
        Q_EMIT message(vi(texts::productform::kNameRequired));
        co_return;
    }
    const QString productId = m_product.id.value_or(QString()).trimmed();
    if (productId.isEmpty()) {
        Q_EMIT message(vi(texts::productform::kNoIdToUpdate));
        co_return;
    }
    const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
    if (!scope) {
        Q_EMIT message(vi(texts::productform::kNoSession));
        co_return;
    }
    // Until the load has read the product's units and links the form holds none of them, and the
    // first size is still unknown.
    if (!m_loaded || input.rows.isEmpty() || input.rows.first().sizeName.trimmed().isEmpty()) {
        Q_EMIT message(vi(texts::productform::kDefaultSizeMissing));
        co_return;
    }
    // Zero is an allowed price; only an unreadable or negative one is refused.
    const std::optional<double> price = productnumbers::read(input.rows.first().price);
    if (!price || *price < 0) {
        Q_EMIT message(vi(texts::productform::kInvalidSellingPrice));
        co_return;
    }
    // The record, the selected ids and the picture are copied before the first co_await, so
    // changes made in the form during the save do not alter what is sent.
    const QJsonObject record = updateRecord(input, *scope);
    QStringList toppingIds, menuIds;
    for (const SwitchItem &item : m_toppings)
        if (item.selected) toppingIds << item.id;
    for (const SwitchItem &item : m_menus)
        if (item.selected) menuIds << item.id;
    const std::optional<PickedPicture> picture = m_picture;
    const auto pending = std::make_shared<PendingSave>();
    // Stored before the flag is raised, so the pending save is in place when setFlag() emits
    // changed().
    m_pendingSave = pending;
    setFlag(m_saving, true);

    std::exception_ptr failure;
    // The first failure skips the remaining calls, and those already made are not undone. No
    // progress is kept, so saving again repeats all of them from the product update on.
    try {
        QCoro::Task<void> update = m_services.products->updateProduct(scope->accountKey, scope->accountId, record,
                                                                      scope->locationId, productId);
        co_await std::move(update);
        if (picture) {
            QCoro::Task<void> upload = m_services.products->updateProductImage(scope->accountKey, picture->fileName,
                                                                               picture->bytes, productId);
            co_await std::move(upload);
        }
        // Sent even when the list is empty, which is how switching off the last topping reaches
        // the back office; the menus below work the same way.
        QCoro::Task<void> toppings = m_services.products->updateProductToppings(
            scope->accountKey, scope->accountId, scope->locationId, productId, toppingIds);
        co_await std::move(toppings);
        QCoro::Task<void> menus = m_services.products->updateProductFavourites(scope->accountKey, scope->accountId,
                                                                               menuIds, scope->locationId, productId);
        co_await std::move(menus);
    } catch (...) {
        failure = std::current_exception();
    }
    // The local `pending` keeps the object alive after the member lets go. It is ended before the
    // detached check, because the opener needs the outcome even when the form has closed.
    m_pendingSave.reset();
    const QString outcome = failure ? vi(texts::productform::kSaveFailed) + failureReason(failure)
                                    : vi(texts::productform::kUpdated);
    pending->end(!failure, outcome);
    if (m_detached) co_return;
    Q_EMIT message(outcome);
    // Closing is asked for while the saving flag is still up. If that leads to detach(), the
    // setFlag() call after it does nothing.
    if (!failure) Q_EMIT closeRequested(true);
    setFlag(m_saving, false);
}

// Asks for confirmation, then deletes. `confirm` is taken by value, so it lives in the coroutine
// frame while the question is open.
QCoro::Task<void> ProductEditController::deleteProduct(QString currentName,
                                                       std::function<QCoro::Task<bool>(QString)> confirm) {
    const auto self = shared_from_this();
    if (busy()) co_return;
    const QString productId = m_product.id.value_or(QString()).trimmed();
    if (productId.isEmpty()) {
        Q_EMIT message(vi(texts::productform::kNoIdToDelete));
        co_return;
    }
    const std::optional<AccountSession> session = m_services.session();
    // Deletion needs only the account key and the location, so it checks these two directly; the
    // location id is dereferenced below on the strength of this test.
    if (!session || session->config().accountKey.isEmpty() || !session->config().locationId) {
        Q_EMIT message(vi(texts::productform::kNoSession));
        co_return;
    }
    const QString accountKey = session->config().accountKey;
    const qint64 locationId = *session->config().locationId;
    // Uses the name now in the form, which may differ from the stored one; a name typed as " Tea "
    // ends the question with "Tea"? in quotes.
    const QString question = vi(texts::productform::kDeleteQuestion) + QLatin1Char('"') + currentName.trimmed() +
                             QStringLiteral("\"?");
    QCoro::Task<bool> asked = confirm(question);
    const bool yes = co_await std::move(asked);
    // Everything is checked again after the answer, since the form may have closed or another
    // operation may have started while the question was open.
    if (!yes || m_detached || busy()) co_return;

    setFlag(m_deleting, true);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> removal = m_services.products->deleteProduct(accountKey, locationId, productId);
        co_await std::move(removal);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a detach the outcome is dropped, failure included: a deletion has no pending save to
    // report through.
    if (m_detached) co_return;
    if (failure) {
        Q_EMIT message(vi(texts::productform::kDeleteFailed) + failureReason(failure));
    } else {
        Q_EMIT message(vi(texts::productform::kDeleted));
        Q_EMIT closeRequested(true);
    }
    setFlag(m_deleting, false);
}

} // namespace qev
