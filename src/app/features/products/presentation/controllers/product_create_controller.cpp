/*
 * Runs the form that creates a product: it loads the pickers and defaults, holds the switches and
 * the picture, and saves. loadMeta should finish before a save, since it supplies the units, the
 * default ids and the tax and stock figures that save reads; loadExtraData adds the toppings on
 * its own. A save finds or creates units for the extra sizes, creates the product, then attaches
 * picture, toppings and menus. From the moment the product exists, m_created remembers it, and the
 * next save only finishes what is missing. The coroutines hold a shared pointer to the controller
 * and test m_detached before they signal the form.
 */
#include "features/products/presentation/controllers/product_create_controller.h"

#include "core/account/system_parameter_codes.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/pending_save.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/utils/product_number_reading.h"
#include "localization/texts/product_form_texts.h"

#include <QHash>
#include <QJsonArray>

namespace qev {

namespace productcreate {

// Gives one switch, turned off, for each category in the same order. A category whose id is blank
// is left out, because the id is what save sends for a chosen menu.
QList<SwitchItem> menusFromCategories(const QList<CatalogPickerItem> &categories) {
    QList<SwitchItem> menus;
    for (const CatalogPickerItem &category : categories)
        if (!category.id.trimmed().isEmpty()) menus << SwitchItem{category.id, category.name, false};
    return menus;
}

} // namespace productcreate

namespace {

QString pick(bool vietnamese, const LocalizedText &text) { return QString::fromUtf8(vietnamese ? text.vi : text.en); }

QString vi(const LocalizedText &text) { return QString::fromUtf8(text.vi); }

// A number the form keeps as text, 0 when it is none.
double numberOr0(const QString &text) { return productnumbers::read(text).value_or(0); }

// With onlyAbove0, a value such as -3 becomes "0". The test is written as not above 0, so that a
// value that is not a number ends there too; without the flag the value passes as it is.
QString paramText(const std::optional<QJsonObject> &parameters, const QString &code, bool onlyAbove0) {
    const double value = productnumbers::systemParam(parameters, code);
    if (onlyAbove0 && !(value > 0)) return QStringLiteral("0");
    return productnumbers::withPoint(value);
}

} // namespace

// Names the chosen parts that could not be attached, or gives an empty text when nothing was
// chosen, which save takes as a sign to keep the plain success message.
QString productcreate::addedWithoutIdMessage(bool vietnamese, bool picture, bool toppings, bool menus) {
    QStringList parts;
    if (picture) parts << pick(vietnamese, texts::productform::kPartPicture);
    if (toppings) parts << pick(vietnamese, texts::productform::kPartToppings);
    if (menus) parts << pick(vietnamese, texts::productform::kPartMenus);
    if (parts.isEmpty()) return QString();
    // The last part is taken off first, so an empty list afterwards means there was only one.
    // Three parts join as "A, B and C", two as "A and B", one as "A".
    const QString last = parts.takeLast();
    const QString joined = parts.isEmpty() ? last
                                           : parts.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                                                 pick(vietnamese, texts::productform::kAnd) + QLatin1Char(' ') + last;
    return pick(vietnamese, texts::productform::kAddedWithoutId).arg(joined);
}

ProductCreateController::ProductCreateController(ProductFormServices services) : m_services(std::move(services)) {}

void ProductCreateController::setToppingSelected(int index, bool on) {
    // Ignored while finishing(), because a retry sends the ids stored in m_created and a switch
    // changed then would not reach the product.
    if (index < 0 || index >= m_toppings.size() || finishing()) return;
    m_toppings[index] = m_toppings[index].withSelected(on);
    Q_EMIT changed();
}

void ProductCreateController::setMenuSelected(int index, bool on) {
    if (index < 0 || index >= m_menus.size() || finishing()) return;
    m_menus[index] = m_menus[index].withSelected(on);
    Q_EMIT changed();
}

void ProductCreateController::setPicture(PickedPicture picture) {
    // A picture without bytes is ignored and does not clear the one already chosen; only reset
    // removes it.
    if (picture.bytes.isEmpty() || finishing()) return;
    m_picture = std::move(picture);
    Q_EMIT changed();
}

// Overwrites the tax and stock texts with the session's system parameters. It emits nothing
// itself: loadMeta and reset both signal once after all their changes.
void ProductCreateController::applyParameters() {
    const std::optional<AccountSession> session = m_services.session();
    const std::optional<QJsonObject> parameters = session ? session->config().systemParameters
                                                          : std::optional<QJsonObject>();
    m_taxPercent = paramText(parameters, paramcode::sellVatValue, false);
    m_minStock = paramText(parameters, QStringLiteral("SP_INVENTORY_PRODUCT_MIN_QTY"), true);
    m_maxStock = paramText(parameters, QStringLiteral("SP_INVENTORY_PRODUCT_MAX_QTY"), true);
}

void ProductCreateController::pickDefaults() {
    const auto idOf = [](const QList<CatalogPickerItem> &items) -> std::optional<QString> {
        if (const auto item = productcreate::pickDefault(items)) return item->id;
        return std::nullopt;
    };
    m_defaultUnitId = idOf(m_units);
    m_defaultCategoryId = idOf(m_categories);
    m_defaultTaxCategoryId = idOf(m_taxCategories);
}

// Reads units, categories and tax categories one after another into locals and stores them only
// when all three have arrived, so a failed reload leaves the earlier lists and defaults in place.
QCoro::Task<void> ProductCreateController::loadMeta() {
    // Keeps the controller alive while a read is suspended, even if the screen drops its own
    // pointer meanwhile.
    const auto self = shared_from_this();
    const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
    if (!scope) {
        m_lookupsLoading = false;
        m_notice = Notice::noSession;
        Q_EMIT changed();
        co_return;
    }
    m_lookupsLoading = true;
    m_notice = Notice::none;
    m_lookupFailure = nullptr;
    Q_EMIT changed();
    // The exception is kept and handled after the try block, so the m_detached test below covers
    // success and failure alike.
    std::exception_ptr failure;
    QList<CatalogPickerItem> units, categories, taxCategories;
    try {
        QCoro::Task<QList<CatalogPickerItem>> unitsRead = m_services.products->searchCatalogProductUnits(
            scope->accountKey, scope->accountId, scope->locationId);
        units = co_await std::move(unitsRead);
        QCoro::Task<QList<CatalogPickerItem>> categoriesRead = m_services.products->searchCatalogProductCategories(
            scope->accountKey, scope->accountId, scope->locationId);
        categories = co_await std::move(categoriesRead);
        QCoro::Task<QList<CatalogPickerItem>> taxRead = m_services.products->searchCatalogTaxCategories(
            scope->accountKey, scope->accountId, scope->locationId);
        taxCategories = co_await std::move(taxRead);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_detached) co_return;
    m_lookupsLoading = false;
    if (failure) {
        m_notice = Notice::lookupFailed;
        m_lookupFailure = failure;
        Q_EMIT changed();
        co_return;
    }
    m_units = units;
    m_categories = categories;
    m_taxCategories = taxCategories;
    // The menus are rebuilt with every switch off, so choices made before a reload are lost.
    m_menus = productcreate::menusFromCategories(m_categories);
    pickDefaults();
    applyParameters();
    // Only a missing unit list raises a notice; empty categories or tax categories pass without
    // one.
    if (m_units.isEmpty()) m_notice = Notice::noUnits;
    Q_EMIT changed();
}

QString ProductCreateController::noticeText(bool vietnamese) const {
    switch (m_notice) {
    case Notice::none: break;
    case Notice::noSession: return pick(vietnamese, texts::productform::kNeedSession);
    case Notice::noUnits: return pick(vietnamese, texts::productform::kNoUnits);
    // The stored exception is put into words at each call, so the notice follows the language
    // asked for now and not the one at load time.
    case Notice::lookupFailed: return failureReason(m_lookupFailure, vietnamese);
    }
    return QString();
}

// Loads the toppings apart from the other lookups, so a failure here sets only m_toppingError and
// keeps the toppings shown before. Without a session it ends silently; loadMeta is the one that
// posts that notice.
QCoro::Task<void> ProductCreateController::loadExtraData() {
    const auto self = shared_from_this();
    const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
    if (!scope) co_return;
    m_toppingsLoading = true;
    m_toppingError.reset();
    Q_EMIT changed();
    std::exception_ptr failure;
    QList<ToppingListRow> rows;
    try {
        // Asks for up to 1000 toppings in place of the default of 500, with no search text and
        // therefore no filter.
        QCoro::Task<QList<ToppingListRow>> read = m_services.toppings->searchToppings(
            scope->accountKey, scope->accountId, scope->locationId, 1000);
        rows = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_detached) co_return;
    m_toppingsLoading = false;
    if (failure) {
        m_toppingError = failureReason(failure);
    } else {
        m_toppings.clear();
        for (const ToppingListRow &row : rows) m_toppings << SwitchItem{row.toppingId, row.toppingName, false};
    }
    Q_EMIT changed();
}

// Prepares the form for another product without reading the lookups again. The topping and menu
// switches are not touched, so their choices carry over to the next product.
void ProductCreateController::reset() {
    m_priceBigSale = QStringLiteral("0");
    applyParameters();
    pickDefaults();
    m_picture.reset();
    m_created.reset();
    m_finishingReason.clear();
    Q_EMIT changed();
}

// The caller keeps its own pointer besides the member, so it can end exactly this save even if the
// member has changed by then.
std::shared_ptr<PendingSave> ProductCreateController::beginPendingSave() {
    m_pendingSave = std::make_shared<PendingSave>();
    return m_pendingSave;
}

void ProductCreateController::endPendingSave(const std::shared_ptr<PendingSave> &pending, bool created,
                                             const QString &message) {
    // Clears the member only if it still belongs to this save. The argument must not be a
    // reference to m_pendingSave itself: the reset would empty it before end is called on the next
    // line.
    if (m_pendingSave == pending) m_pendingSave.reset();
    pending->end(created, message);
}

void ProductCreateController::setSaving(bool on) {
    // After detaching, the flag keeps its value and nothing is signalled.
    if (m_detached) return;
    m_saving = on;
    Q_EMIT changed();
}

QStringList ProductCreateController::selectedIds(const QList<SwitchItem> &items) const {
    QStringList ids;
    for (const SwitchItem &item : items)
        if (item.selected) ids << item.id;
    return ids;
}

// Attaches what m_created still lacks, in the order picture, toppings, menus, and lets the first
// failure escape. If the toppings call fails, pictureDone is true and the other two flags are
// false, so the next run starts at the toppings. The topping and menu calls are made even for
// empty lists; only the picture step depends on something having been chosen. m_created is tested
// again after each co_await because it may have been cleared while the call was suspended.
QCoro::Task<void> ProductCreateController::runFollowUps(ProductFormScope scope) {
    // Each call is marked done as soon as it succeeded, so that a retry skips it.
    if (m_created && m_created->picture && !m_created->pictureDone) {
        QCoro::Task<void> upload = m_services.products->updateProductImage(
            scope.accountKey, m_created->picture->fileName, m_created->picture->bytes, m_created->productId);
        co_await std::move(upload);
        if (m_created) m_created->pictureDone = true;
    }
    if (m_created && !m_created->toppingsDone) {
        QCoro::Task<void> link = m_services.products->updateProductToppings(
            scope.accountKey, scope.accountId, scope.locationId, m_created->productId, m_created->toppingIds);
        co_await std::move(link);
        if (m_created) m_created->toppingsDone = true;
    }
    if (m_created && !m_created->menusDone) {
        QCoro::Task<void> link = m_services.products->updateProductFavourites(
            scope.accountKey, scope.accountId, m_created->menuIds, scope.locationId, m_created->productId);
        co_await std::move(link);
        if (m_created) m_created->menusDone = true;
    }
}

void ProductCreateController::finishSave(bool saveAndContinue, const QString &text) {
    // Cleared before the m_detached test, so a finished product is forgotten even when the form is
    // gone and cannot be finished twice.
    m_created.reset();
    m_finishingReason.clear();
    if (m_detached) return;
    Q_EMIT message(text);
    if (saveAndContinue) {
        // The reset comes before the signal, so a form that answers resetRequested by reading the
        // controller finds the defaults already in place.
        reset();
        Q_EMIT resetRequested();
    } else {
        Q_EMIT closeRequested(true);
    }
}

// Works in two ways: with m_created set it only repeats the missing follow-ups and ignores the
// input, otherwise it checks the input and creates the product. Both ways open a PendingSave once
// the work starts and must end it on every path out.
QCoro::Task<void> ProductCreateController::save(Input input, bool saveAndContinue, bool vietnamese) {
    const auto self = shared_from_this();
    // A second call during a running save does nothing. This holds because the flag is set before
    // the first co_await.
    if (m_saving) co_return;

    if (m_created) {
        // Only what the created product still lacks.
        const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
        if (!scope) co_return;
        setSaving(true);
        const auto pending = beginPendingSave();
        std::exception_ptr failure;
        try {
            QCoro::Task<void> followUps = runFollowUps(*scope);
            co_await std::move(followUps);
        } catch (...) {
            failure = std::current_exception();
        }
        // Ended before the m_detached test, so whoever holds the pending save learns the outcome
        // even after the form has closed.
        endPendingSave(
            pending, !failure,
            pick(vietnamese, failure ? texts::productform::kFollowUpsPending : texts::productform::kProductAdded));
        if (m_detached) co_return;
        if (failure) {
            m_finishingReason = MenuImageImportErrorMessages::humanize(vietnamese, failure);
            Q_EMIT message(pick(vietnamese, texts::productform::kFollowUpsPending));
        } else {
            finishSave(saveAndContinue, pick(vietnamese, texts::productform::kProductAdded));
        }
        setSaving(false);
        co_return;
    }

    // The reference stays valid across the co_awaits because input is a by-value parameter and
    // lives in the coroutine frame. The first row is the default size with the product's own price
    // and code; the later rows are extra sizes.
    const QList<PriceRowValue> &rows = input.rows;
    const QString code = rows.isEmpty() ? QString() : rows.first().code.trimmed();
    const QString priceText = rows.isEmpty() ? QStringLiteral("0") : rows.first().price;
    const QString name = input.name.trimmed();
    const QString defaultSize = rows.isEmpty() ? QString() : rows.first().sizeName.trimmed();

    // The checks run in the order size, name, price and stop at the first that fails, so one
    // message is shown at a time. No rows at all also ends here, since the default size is then
    // empty.
    if (defaultSize.isEmpty()) {
        Q_EMIT message(vi(texts::productform::kDefaultSizeMissing));
        co_return;
    }
    if (name.isEmpty()) {
        Q_EMIT message(pick(vietnamese, texts::productform::kNameMissing));
        co_return;
    }
    const std::optional<double> price = productnumbers::read(priceText);
    // A price that does not read or is negative is refused; 0 is accepted.
    if (!price || *price < 0) {
        Q_EMIT message(pick(vietnamese, texts::productform::kInvalidPrice));
        co_return;
    }
    // An id that does not read is sent as 0 for the unit and the category, while the tax category
    // stays none and becomes JSON null in the record.
    const qint64 defaultUnitId = productcreate::parseIntId(m_defaultUnitId).value_or(0);
    const qint64 categoryId = productcreate::parseIntId(m_defaultCategoryId).value_or(0);
    const std::optional<qint64> taxCategoryId = productcreate::parseIntId(m_defaultTaxCategoryId);
    const double priceBigSale = numberOr0(m_priceBigSale);
    const double minStock = numberOr0(m_minStock);
    const double maxStock = numberOr0(m_maxStock);
    const double taxPercent = numberOr0(m_taxPercent);
    // The switches and the picture are copied before the first co_await, so changes made in the
    // form while the save runs do not alter what is attached.
    const QStringList toppingIds = selectedIds(m_toppings);
    const QStringList menuIds = selectedIds(m_menus);
    const std::optional<PickedPicture> picture = m_picture;

    const std::optional<ProductFormScope> scope = ProductFormScope::of(m_services.session());
    if (!scope) co_return;
    setSaving(true);
    const auto pending = beginPendingSave();

    std::exception_ptr failure;
    // What the save added, as the shop reads it.
    QString added = pick(vietnamese, texts::productform::kProductAdded);
    try {
        // Extra sizes: one unit per lower-case name, found in this save, in the lookup or created.
        QHash<QString, qint64> unitIds;
        QJsonArray extraUnits;
        // Starts at 1 because row 0 is the default size, which goes into the record itself and not
        // into the extra units.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QString size = rows[i].sizeName.trimmed();
            if (size.isEmpty()) continue;
            // Sizes are compared trimmed and in lower case: " L" and "l" share the key "l", so the
            // second takes the unit found or created for the first.
            const QString key = size.toLower();
            std::optional<qint64> unitId;
            if (unitIds.contains(key)) {
                unitId = unitIds.value(key);
            } else {
                for (const CatalogPickerItem &unit : m_units) {
                    if (unit.name.trimmed().toLower() != key) continue;
                    // The first unit with the same name ends the search. If its id does not read
                    // as a number, unitId stays none and a unit is created below.
                    unitId = productcreate::parseIntId(unit.id);
                    break;
                }
            }
            if (!unitId) {
                QCoro::Task<std::optional<qint64>> create = m_services.products->createCatalogProductUnit(
                    scope->accountKey, scope->accountId, scope->locationId, size);
                unitId = co_await std::move(create);
                // The new unit is found by name from now on, by this save and the next ones.
                if (unitId) m_units.append(CatalogPickerItem{QString::number(*unitId), size, std::nullopt});
            }
            if (!unitId) {
                // No product exists yet at this point, but units created for earlier rows remain;
                // a repeated save finds them in m_units. The co_return skips the common ending
                // after the try block, so the pending save, the message and the saving flag are
                // settled here.
                const QString refusal = pick(vietnamese, texts::productform::kCouldNotAdd) +
                                        QStringLiteral(": không tạo được đơn vị «") + size + QStringLiteral("».");
                endPendingSave(pending, false, refusal);
                if (!m_detached) Q_EMIT message(refusal);
                setSaving(false);
                co_return;
            }
            unitIds.insert(key, *unitId);
            // The default row already stands for this unit. With a default unit of 5, an extra
            // size that resolves to 5 would list the same unit twice on one product, so the save
            // stops and asks for another name.
            if (*unitId == defaultUnitId) {
                const QString refusal = QStringLiteral("Tên size «") + size +
                                        QStringLiteral("» trùng đơn vị mặc định. Đổi tên size hoặc đơn vị mặc định.");
                endPendingSave(pending, false, refusal);
                if (!m_detached) Q_EMIT message(refusal);
                setSaving(false);
                co_return;
            }
            // The big-sale price is the form's single value, repeated for each size; only the
            // price and the barcode come from the row.
            QJsonObject unit{{QStringLiteral("default_unit"), QStringLiteral("0")},
                             {QStringLiteral("unit_name"), size},
                             {QStringLiteral("product_unit_id"), *unitId},
                             {QStringLiteral("quantity"), 1},
                             {QStringLiteral("price"), numberOr0(rows[i].price)},
                             {QStringLiteral("price_big_sale"), priceBigSale},
                             {QStringLiteral("wholesale_price"), 0}};
            const QString barcode = rows[i].code.trimmed();
            // The key is left out for a blank code, so no empty barcode is sent.
            if (!barcode.isEmpty()) unit.insert(QStringLiteral("barcode"), barcode);
            extraUnits.append(unit);
        }

        const QJsonObject record{
            {QStringLiteral("product_name"), name},
            {QStringLiteral("product_code"), code},
            {QStringLiteral("default_price_row_unit_name"), defaultSize},
            {QStringLiteral("product_type"), QStringLiteral("1")},
            {QStringLiteral("price"), *price},
            {QStringLiteral("price_big_sale"), priceBigSale},
            {QStringLiteral("wholesale_price"), 0.0},
            {QStringLiteral("default_product_unit_id"), defaultUnitId},
            {QStringLiteral("default_product_category_id"), categoryId},
            {QStringLiteral("default_tax_category_id"), taxCategoryId ? QJsonValue(*taxCategoryId) : QJsonValue()},
            {QStringLiteral("tax_percent"), taxPercent},
            {QStringLiteral("manufacture_id"), 0},
            {QStringLiteral("average_price"), 0},
            {QStringLiteral("description"), input.description.trimmed()},
            {QStringLiteral("short_description"), QString()},
            {QStringLiteral("product_balance_option"), QStringLiteral("1")},
            {QStringLiteral("min_stock_qty"), minStock},
            {QStringLiteral("max_stock_qty"), maxStock},
            {QStringLiteral("extra_product_unit_products"), extraUnits},
        };
        QCoro::Task<std::optional<QString>> create = m_services.products->createProduct(
            scope->accountKey, scope->accountId, record, scope->locationId);
        const std::optional<QString> productId = co_await std::move(create);

        if (productId && !productId->isEmpty()) {
            // From here on the product exists: a retry finishes it rather than adding another.
            m_created = Created{*productId, picture, toppingIds, menuIds};
            // A failure in here lands in the same catch block as a failed create; m_created, set
            // just above, is what tells the two apart afterwards.
            QCoro::Task<void> followUps = runFollowUps(*scope);
            co_await std::move(followUps);
        } else {
            // Added, but nothing can be attached to a product without its id: say what was not.
            const QString unattached = productcreate::addedWithoutIdMessage(vietnamese, picture.has_value(),
                                                                            !toppingIds.isEmpty(), !menuIds.isEmpty());
            if (!unattached.isEmpty()) added = unattached;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // There are three outcomes: everything done ends as created with the text in added; a product
    // that lacks follow-ups ends as not created with the pending text; a failure before the
    // product existed ends with its own reason.
    if (!failure) endPendingSave(pending, true, added);
    else if (m_created) endPendingSave(pending, false, pick(vietnamese, texts::productform::kFollowUpsPending));
    else endPendingSave(pending, false, MenuImageImportErrorMessages::humanize(vietnamese, failure));
    if (m_detached) co_return;
    if (!failure) {
        finishSave(saveAndContinue, added);
    } else if (m_created) {
        // The reason is kept because m_created stays set: the next save takes the retry branch,
        // and finishSave or reset clears both.
        m_finishingReason = MenuImageImportErrorMessages::humanize(vietnamese, failure);
        Q_EMIT message(pick(vietnamese, texts::productform::kFollowUpsPending));
    } else {
        Q_EMIT message(MenuImageImportErrorMessages::humanize(vietnamese, failure));
    }
    // Comes after the message and close signals, so the form still counts as saving while it
    // handles them; if closing detached the controller, this does nothing.
    setSaving(false);
}

} // namespace qev
