#pragma once

#include "features/pos/data/models/catalog_picker_item.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class ProductRemoteDataSource;

// One price line of a product under review: the size name (empty for a single price) and the
// price as typed or as analysed.
struct MenuImagePriceRow {
    QString unitName;
    QString price;

    bool operator==(const MenuImagePriceRow &) const = default;
};

// One product to import. The review edits its texts and lines in place; `id` never changes and
// keys the row's input fields.
struct MenuImageImportRow {
    QString id;
    QString productName;
    QList<MenuImagePriceRow> prices;
    // Shown and edited in the review, but not sent: the product request has no key for either.
    QString categoryName;
    QString note;

    bool hasValidName() const { return !productName.trimmed().isEmpty(); }
    bool operator==(const MenuImageImportRow &) const = default;
};

struct MenuImageBuildPayloadResult {
    bool ok = false;
    QString message;     // set when not ok
    QJsonObject payload; // set when ok
};

struct MenuImageImportResult {
    int successCount = 0;
    int total = 0;
    // One line per failed row, in row order: "<name>: <reason>" or the reason alone.
    QStringList errors;

    bool operator==(const MenuImageImportResult &) const = default;
};

enum class MenuImageImportStep { upload, review, result };

// Where the rows go: the account, the store and the data source that creates products and units.
struct MenuImageImportTarget {
    QString accountKey;
    qint64 accountId = 0;
    qint64 locationId = 0;
    std::shared_ptr<ProductRemoteDataSource> products;
};

// The logic behind the menu import: rows from the analysis, one product request per row (with a
// unit found or created for each further size) and the import of the rows one after another.
// Keeps nothing between calls. The unit list is the caller's: units created by an import are
// appended to it, so later lines and rows find them by name; nobody else may change it while an
// import runs.
class MenuImageImportLogic {
public:
    using Units = std::shared_ptr<QList<CatalogPickerItem>>;

    static QList<MenuImageImportRow> rowsFromApiProducts(const QList<QJsonObject> &products);
    static QList<MenuImagePriceRow> pricesFromApiProduct(const QJsonObject &product);
    static MenuImageImportRow createEmptyRow();
    static MenuImagePriceRow createEmptyPrice() { return {}; }
    // A copy with a new id.
    static MenuImageImportRow cloneRow(const MenuImageImportRow &row);
    static std::optional<CatalogPickerItem> defaultProductUnit(const QList<CatalogPickerItem> &units);

    // Never throws for the row's content (not ok with a message instead); a failure of a unit
    // creation on the back office is passed on.
    static QCoro::Task<MenuImageBuildPayloadResult> buildAddProductPayload(MenuImageImportTarget target, Units units,
                                                                           MenuImageImportRow row);
    // Creates the rows one after another and reports the percent done after each; a failed row
    // gives one error line and the import goes on. Never throws.
    static QCoro::Task<MenuImageImportResult> importRows(MenuImageImportTarget target, bool vietnamese,
                                                         std::function<void(int)> onProgress, Units units,
                                                         QList<MenuImageImportRow> rows);

    // "row-" and the current time in microseconds; strictly increasing within the process, so
    // rows made in one go still get distinct ids.
    static QString newRowId();
    // A value of the analysis as text: untrimmed, "" for null or absent, an integer as written
    // and a real number with its decimal point (35000 -> "35000", 35000.0 -> "35000.0").
    static QString jsonText(const QJsonValue &value);
    // A price text as a number: trimmed, "," read as the decimal point; none when unreadable or
    // not finite.
    static std::optional<double> readPrice(const QString &text);
};

} // namespace qev
