#pragma once

#include "features/pos/data/models/catalog_picker_item.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class Clock;
class ImagePicker;
class ProductRemoteDataSource;

// What the menu import works with, read from the app instance of the widget it opens from.
struct MenuImportServices {
    std::shared_ptr<ProductRemoteDataSource> products;
    std::shared_ptr<ImagePicker> picker;
    // The current session's account key, account id and store id, read anew at each step.
    std::function<std::optional<CatalogScope>()> scope;
    std::shared_ptr<const Clock> clock;

    static MenuImportServices of(const QObject *context);
};

// The state and steps of the menu import wizard: the photos, the analysis, the rows under review
// with their edits, the unit list and the import.
//
// Shared by the wizard and the flows it started: a flow that ends after the wizard closed (it
// calls detach()) changes nothing. An analysis works on the photos as they were when it began.
// Import waits for the unit list: an import without it would fail every row, and a list loaded
// during an import would replace the one the import extends.
class ProductMenuImageImportController : public QObject,
                                         public std::enable_shared_from_this<ProductMenuImageImportController> {
    Q_OBJECT
public:
    static constexpr int kPhotoLimit = 2;
    enum class RowField { name, category, note };
    enum class PriceField { unitName, price };

    ProductMenuImageImportController(MenuImportServices services, QList<PickedMenuImage> photos);

    MenuImageImportStep step() const { return m_step; }
    const QList<PickedMenuImage> &photos() const { return m_photos; }
    const QList<MenuImageImportRow> &rows() const { return m_rows; }
    const QList<CatalogPickerItem> &units() const { return *m_units; }
    bool unitsLoading() const { return m_unitsLoading; }
    bool unitsLoaded() const { return m_unitsLoaded; }
    // The failure's text form when the unit list could not be loaded.
    const std::optional<QString> &unitsError() const { return m_unitsError; }
    bool analysing() const { return m_analysing; }
    bool importing() const { return m_importing; }
    int importProgress() const { return m_importProgress; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &provider() const { return m_provider; }
    const std::optional<MenuImageImportResult> &result() const { return m_result; }

    QList<MenuImageImportRow> validRows() const;
    int validCount() const;
    bool canAnalyze() const { return !m_photos.isEmpty() && !m_analysing; }
    bool canAddPhotos() const { return !m_analysing && m_photos.size() < kPhotoLimit; }
    bool canImport() const { return validCount() > 0 && !m_importing && m_unitsLoaded; }
    bool canRetryUnits() const { return !m_unitsLoading && !m_unitsLoaded && !m_importing; }

    QCoro::Task<void> loadUnits();
    // The image picker's several-photo pick over `context`, the single pick when it fails.
    QCoro::Task<void> addMoreImages(QPointer<QWidget> context);
    void removeImage(int index);
    void setProvider(const QString &provider);
    // Messages in the language given, whatever the language is when the analysis ends.
    QCoro::Task<void> analyze(bool vietnamese);
    void back();
    QCoro::Task<void> confirmImport(bool vietnamese);

    void setRowField(int row, RowField field, const QString &text);
    void setPriceField(int row, int line, PriceField field, const QString &text);
    void addPrice(int row);
    void removePrice(int row, int line);
    void removeRow(int row);
    void addRow();
    void cloneRow(int row);

    void detach() { m_detached = true; }

Q_SIGNALS:
    void changed();
    // A plain snack-bar message.
    void message(const QString &text);

private:
    void appendPhotos(const QList<PickedMenuImage> &photos, qsizetype room);
    void notify();

    MenuImportServices m_services;
    bool m_detached = false;
    MenuImageImportStep m_step = MenuImageImportStep::upload;
    QList<PickedMenuImage> m_photos;
    QList<MenuImageImportRow> m_rows;
    MenuImageImportLogic::Units m_units = std::make_shared<QList<CatalogPickerItem>>();
    bool m_unitsLoading = true;
    bool m_unitsLoaded = false;
    std::optional<QString> m_unitsError;
    bool m_analysing = false;
    bool m_importing = false;
    int m_importProgress = 0;
    std::optional<QString> m_errorMessage;
    QString m_provider;
    std::optional<MenuImageImportResult> m_result;
};

} // namespace qev
