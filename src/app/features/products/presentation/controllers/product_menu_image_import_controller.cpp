/*
 * Takes menu photos through an analysis into editable rows and imports the rows with a valid name,
 * moving m_step from upload to review to result. State changes are announced through notify(),
 * which is silent once the wizard has detached. The coroutines keep the controller alive across
 * their awaits and test m_detached before they touch its state again. The unit list is one object
 * shared with the import, so loadUnits() has to succeed before confirmImport() does anything.
 * While m_importing is set, the row edits, back() and a new unit load are refused.
 */
#include "features/products/presentation/controllers/product_menu_image_import_controller.h"

#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/platform/image_picker.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/menu_image_import/menu_image_preparation.h"
#include "localization/texts/menu_import_texts.h"

#include <QPointer>
#include <QWidget>

namespace qev {

namespace {
QString pick(bool vietnamese, const LocalizedText &text) { return QString::fromUtf8(vietnamese ? text.vi : text.en); }
} // namespace

MenuImportServices MenuImportServices::of(const QObject *context) {
    ProviderContainer &container = ProviderContainer::of(context);
    MenuImportServices services;
    services.products = container.read(productRemoteDataSourceProvider);
    services.picker = container.read(imagePickerProvider);
    // A QPointer turns null when the context is destroyed, which is what the lambda below tests; a
    // raw pointer would dangle there.
    const QPointer<const QObject> origin = context;
    // The scope is read through the window's container while it lives; afterwards there is none.
    services.scope = [origin]() -> std::optional<CatalogScope> {
        if (!origin) return std::nullopt;
        return catalogScopeOf(origin);
    };
    services.clock = std::make_shared<SystemClock>();
    return services;
}

ProductMenuImageImportController::ProductMenuImageImportController(MenuImportServices services,
                                                                   QList<PickedMenuImage> photos)
    : m_services(std::move(services)), m_photos(std::move(photos)) {
    // analyze() dereferences the clock for each photo, so services built without one get the
    // system clock here.
    if (!m_services.clock) m_services.clock = std::make_shared<SystemClock>();
}

void ProductMenuImageImportController::notify() {
    if (!m_detached) Q_EMIT changed();
}

QList<MenuImageImportRow> ProductMenuImageImportController::validRows() const {
    QList<MenuImageImportRow> valid;
    for (const MenuImageImportRow &row : m_rows)
        if (row.hasValidName()) valid.append(row);
    return valid;
}

// Counts by the same test that validRows() filters with, so canImport() cannot let through an
// import that would have no rows.
int ProductMenuImageImportController::validCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return row.hasValidName(); }));
}

QCoro::Task<void> ProductMenuImageImportController::loadUnits() {
    // No load may replace the list an import is extending.
    if (m_importing) co_return;
    // Lives in the coroutine's frame, so the controller outlasts the await even when the wizard
    // drops its own reference. This needs a controller owned by a shared_ptr; otherwise
    // shared_from_this() throws.
    const auto self = shared_from_this();
    const std::optional<CatalogScope> scope = m_services.scope ? m_services.scope() : std::nullopt;
    if (!scope) {
        // m_unitsLoading starts out true, so it has to be cleared here as well; otherwise
        // canRetryUnits() would stay false and the list could not be asked for again.
        m_unitsLoading = false;
        notify();
        co_return;
    }
    m_unitsLoading = true;
    m_unitsError.reset();
    notify();
    std::optional<QList<CatalogPickerItem>> units;
    std::exception_ptr failure;
    try {
        // Each call is its own statement: GCC 12 destroys the temporaries of a co_await
        // expression twice.
        QCoro::Task<QList<CatalogPickerItem>> loading = m_services.products->searchCatalogProductUnits(
            scope->accountKey, *scope->accountId, scope->locationId);
        units = co_await std::move(loading);
    } catch (...) {
        // Kept rather than handled here, so that success and failure both pass the m_detached test
        // below before any state changes.
        failure = std::current_exception();
    }
    if (m_detached) co_return;
    m_unitsLoading = false;
    if (units) {
        *m_units = std::move(*units);
        m_unitsLoaded = true;
    } else {
        m_unitsError = failureReason(failure);
    }
    notify();
}

// `room` is what was free when the pick began, and it is cut again to what is free now because the
// photos can change while a picker is open. With no photos at the start it is 2; if one was added
// meanwhile, the limit leaves 2 - 1 = 1 and only the first picked photo is appended.
void ProductMenuImageImportController::appendPhotos(const QList<PickedMenuImage> &photos, qsizetype room) {
    room = std::min(room, qsizetype(kPhotoLimit) - m_photos.size());
    if (room <= 0 || photos.isEmpty()) return;
    m_errorMessage.reset();
    m_photos.append(photos.mid(0, room));
    notify();
}

QCoro::Task<void> ProductMenuImageImportController::addMoreImages(QPointer<QWidget> context) {
    const qsizetype remaining = kPhotoLimit - m_photos.size();
    if (remaining <= 0 || !context) co_return;
    const auto self = shared_from_this();
    const std::shared_ptr<ImagePicker> picker = m_services.picker;
    bool failed = false;
    QList<PickedFile> picked;
    try {
        QCoro::Task<QList<PickedFile>> picking = picker->pickImages(context.data(),
                                                                    menuImagePickOptions(context.data()));
        picked = co_await std::move(picking);
    } catch (...) {
        // Only noted here, because C++ allows no co_await inside a catch block and the fallback
        // below has to await.
        failed = true;
    }
    if (m_detached) co_return;
    // An empty pick counts as a success: appendPhotos() then leaves the list alone and the single
    // picker does not open.
    if (!failed) {
        QList<PickedMenuImage> photos;
        for (const PickedFile &file : picked) photos.append({file.path, file.fileName, file.bytes});
        appendPhotos(photos, remaining);
        co_return;
    }
    // The widget may have been destroyed while the first picker was open, so it is tested again
    // before the second one uses it.
    if (!context) co_return;
    QCoro::Task<std::optional<PickedMenuImage>> picking = pickProductMenuImage(context.data());
    const std::optional<PickedMenuImage> single = co_await std::move(picking);
    if (m_detached || !single) co_return;
    appendPhotos({*single}, remaining);
}

void ProductMenuImageImportController::removeImage(int index) {
    if (index < 0 || index >= m_photos.size()) return;
    m_photos.removeAt(index);
    // The message belongs to an analysis of the earlier set of photos, so it goes when that set
    // changes.
    m_errorMessage.reset();
    notify();
}

void ProductMenuImageImportController::setProvider(const QString &provider) {
    if (m_provider == provider) return;
    m_provider = provider;
    notify();
}

QCoro::Task<void> ProductMenuImageImportController::analyze(bool vietnamese) {
    // No await lies between this test and the line that sets m_analysing, so a second call during
    // a running analysis ends here.
    if (m_photos.isEmpty() || m_analysing) co_return;
    const auto self = shared_from_this();
    const std::optional<CatalogScope> scope = m_services.scope ? m_services.scope() : std::nullopt;
    if (!scope) {
        Q_EMIT message(pick(vietnamese, texts::menuimport::kNeedSession));
        co_return;
    }
    // The photos as they are now: a thumbnail added or removed meanwhile changes nothing of what
    // is prepared and sent.
    const QList<PickedMenuImage> photos = m_photos;
    // Copied for the same reason as the photos: setProvider() may be called during the awaits
    // below and then counts for the next analysis only.
    const QString provider = m_provider;
    m_analysing = true;
    m_errorMessage.reset();
    notify();

    std::optional<QList<QJsonObject>> items;
    std::exception_ptr failure;
    // Covers the preparation as well as the request, so a photo that cannot be prepared ends the
    // whole analysis with a message and nothing is sent.
    try {
        QList<PreparedMenuImage> prepared;
        for (const PickedMenuImage &photo : photos) {
            prepared.append(prepareMenuImageForUpload(photo, *m_services.clock));
            // Lets the window draw between two photos; each blocks it while it is prepared.
            co_await delay(std::chrono::milliseconds(0));
        }
        const std::optional<QString> service = provider.isEmpty() ? std::nullopt : std::optional<QString>(provider);
        QCoro::Task<QList<QJsonObject>> analysing = m_services.products->analyzeMenuImage(
            scope->accountKey, *scope->accountId, std::move(prepared), scope->locationId, service);
        items = co_await std::move(analysing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_detached) co_return;
    m_analysing = false;
    // Tested first because `items` holds no value after a failure and must not be dereferenced
    // then.
    if (failure) {
        m_errorMessage = MenuImageImportErrorMessages::humanize(vietnamese, failure);
    } else if (items->isEmpty()) {
        m_errorMessage = pick(vietnamese, texts::menuimport::kNoProductsFound);
    } else {
        // Replaces the earlier rows together with their edits. A failed or empty analysis does not
        // get here, so it leaves both the rows and the step as they were.
        m_rows = MenuImageImportLogic::rowsFromApiProducts(*items);
        m_step = MenuImageImportStep::review;
    }
    notify();
}

// Works from the review step only. The rows stay in m_rows until an analysis that finds products
// replaces them.
void ProductMenuImageImportController::back() {
    if (m_importing || m_step != MenuImageImportStep::review) return;
    m_step = MenuImageImportStep::upload;
    notify();
}

QCoro::Task<void> ProductMenuImageImportController::confirmImport(bool vietnamese) {
    if (!canImport()) co_return;
    // A copy of the valid rows, which the import works on; rows without a valid name are left out
    // and do not block the others.
    const QList<MenuImageImportRow> rows = validRows();
    const std::optional<CatalogScope> scope = m_services.scope ? m_services.scope() : std::nullopt;
    if (!scope) co_return;
    const auto self = shared_from_this();
    m_importing = true;
    m_importProgress = 0;
    notify();
    // The progress callback holds the controller weakly, so a callback that is kept somewhere does
    // not keep the controller alive, and one that is called late finds nothing to update.
    const std::weak_ptr<ProductMenuImageImportController> weak = self;
    const auto onProgress = [weak](int percent) {
        const auto controller = weak.lock();
        if (!controller || controller->m_detached) return;
        controller->m_importProgress = percent;
        controller->notify();
    };
    const MenuImageImportTarget target{scope->accountKey, *scope->accountId, scope->locationId, m_services.products};
    // m_units is passed as the shared pointer and not as a copy of the list, so what the import
    // adds to it is seen through units() too.
    QCoro::Task<MenuImageImportResult> importing = MenuImageImportLogic::importRows(target, vietnamese, onProgress,
                                                                                    m_units, rows);
    MenuImageImportResult result = co_await std::move(importing);
    if (m_detached) co_return;
    m_importing = false;
    m_result = std::move(result);
    m_step = MenuImageImportStep::result;
    notify();
}

// A row index out of range is ignored, as is an edit during an import. Text equal to the stored
// one ends without changed(), so a view that writes its text back on changed() does not start a
// loop.
void ProductMenuImageImportController::setRowField(int row, RowField field, const QString &text) {
    if (m_importing || row < 0 || row >= m_rows.size()) return;
    MenuImageImportRow &target = m_rows[row];
    QString &value = field == RowField::name       ? target.productName
                     : field == RowField::category ? target.categoryName
                                                   : target.note;
    if (value == text) return;
    value = text;
    notify();
}

void ProductMenuImageImportController::setPriceField(int row, int line, PriceField field, const QString &text) {
    // The order matters: the row index is checked before m_rows[row] is read for the number of its
    // price lines.
    if (m_importing || row < 0 || row >= m_rows.size() || line < 0 || line >= m_rows[row].prices.size()) return;
    MenuImagePriceRow &target = m_rows[row].prices[line];
    QString &value = field == PriceField::unitName ? target.unitName : target.price;
    if (value == text) return;
    value = text;
    notify();
}

void ProductMenuImageImportController::addPrice(int row) {
    if (m_importing || row < 0 || row >= m_rows.size()) return;
    m_rows[row].prices.append(MenuImageImportLogic::createEmptyPrice());
    notify();
}

void ProductMenuImageImportController::removePrice(int row, int line) {
    if (m_importing || row < 0 || row >= m_rows.size()) return;
    // Every row keeps at least one line.
    if (m_rows[row].prices.size() <= 1 || line < 0 || line >= m_rows[row].prices.size()) return;
    m_rows[row].prices.removeAt(line);
    notify();
}

void ProductMenuImageImportController::removeRow(int row) {
    if (m_importing || row < 0 || row >= m_rows.size()) return;
    m_rows.removeAt(row);
    notify();
}

void ProductMenuImageImportController::addRow() {
    if (m_importing) return;
    m_rows.append(MenuImageImportLogic::createEmptyRow());
    notify();
}

void ProductMenuImageImportController::cloneRow(int row) {
    if (m_importing || row < 0 || row >= m_rows.size()) return;
    // The copy goes directly below its source: cloning row 0 of three puts the copy at index 1 and
    // moves the old rows 1 and 2 to 2 and 3.
    m_rows.insert(row + 1, MenuImageImportLogic::cloneRow(m_rows[row]));
    notify();
}

} // namespace qev
