#pragma once

#include "features/pos/data/models/catalog_picker_item.h"
#include "features/products/presentation/controllers/product_form_values.h"
#include "features/products/presentation/utils/catalog_lookups.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>

namespace qev {

class PendingSave;

// The state and requests of the product create form: the lookups and their defaults, the topping
// and menu switches, the picked picture, and the save (units, product, picture, toppings, menus).
//
// Shared by the form and by the requests it started: a save that is running when the form closes
// goes on with its remaining requests in order and shows nothing, and a load that ends after the
// form closed changes nothing. The form calls detach() when it goes. A running save's
// pendingSave() ends with the message the form would have shown, for whoever opened the form.
//
// Once the back office has created the product and named it, the controller keeps its id and
// what was to follow (picture, toppings, menus). When one of those fails, the form turns
// read-only ("finishing") and saving again runs only the calls that failed or did not run yet;
// reset() gives up on that product and starts a new one. A product the back office added without
// naming it cannot be finished: the save ends as an addition whose message says which of the
// chosen picture, toppings and menus were not attached. Units created by a save join the unit
// lookup, so saving again never creates them twice.
class ProductCreateController : public QObject, public std::enable_shared_from_this<ProductCreateController> {
    Q_OBJECT
public:
    using Input = ProductFormInput;

    explicit ProductCreateController(ProductFormServices services);

    // What the lookups left the form to say: nothing, no store in the session, a store without
    // units, or a failed lookup.
    enum class Notice { none, noSession, noUnits, lookupFailed };

    bool lookupsLoading() const { return m_lookupsLoading; }
    Notice notice() const { return m_notice; }
    // The notice as the shop reads it, in Vietnamese or in English; empty for none.
    QString noticeText(bool vietnamese) const;
    bool toppingsLoading() const { return m_toppingsLoading; }
    const std::optional<QString> &toppingError() const { return m_toppingError; }
    const QList<SwitchItem> &toppings() const { return m_toppings; }
    const QList<SwitchItem> &menus() const { return m_menus; }
    const QList<CatalogPickerItem> &units() const { return m_units; }
    const std::optional<PickedPicture> &picture() const { return m_picture; }
    bool saving() const { return m_saving; }
    // The save running now (null when none runs); it ends with the save, true once the product
    // is complete.
    std::shared_ptr<PendingSave> pendingSave() const { return m_pendingSave; }
    // A product was created, but some of its picture, topping and menu calls failed.
    bool finishing() const { return m_created.has_value(); }
    // Why the last of those calls failed, as the user reads it.
    const QString &finishingReason() const { return m_finishingReason; }
    // Saving is possible: the lookups have ended and no save runs.
    bool canSave() const { return !m_lookupsLoading && !m_saving; }
    // Values the form sends without showing them.
    const std::optional<QString> &defaultUnitId() const { return m_defaultUnitId; }
    const std::optional<QString> &defaultCategoryId() const { return m_defaultCategoryId; }
    const std::optional<QString> &defaultTaxCategoryId() const { return m_defaultTaxCategoryId; }
    const QString &taxPercentText() const { return m_taxPercent; }
    const QString &minStockText() const { return m_minStock; }
    const QString &maxStockText() const { return m_maxStock; }

    void setToppingSelected(int index, bool on);
    void setMenuSelected(int index, bool on);
    // A picked file; one without bytes changes nothing.
    void setPicture(PickedPicture picture);

    QCoro::Task<void> loadMeta();
    QCoro::Task<void> loadExtraData();
    // "Lưu" (saveAndContinue off) and the arrow (on). Messages follow `vietnamese` where they have
    // two forms.
    QCoro::Task<void> save(Input input, bool saveAndContinue, bool vietnamese);
    // "Làm lại": the hidden values again from the parameters and lookups, no picture, and no
    // product being finished; the form clears its own fields on resetRequested.
    void reset();
    // The form has closed.
    void detach() { m_detached = true; }

Q_SIGNALS:
    void changed();
    void message(const QString &text);
    void closeRequested(bool result);
    void resetRequested();

private:
    // The calls that follow a named product, and which of them are done.
    struct Created {
        QString productId;
        std::optional<PickedPicture> picture;
        QStringList toppingIds;
        QStringList menuIds;
        bool pictureDone = false;
        bool toppingsDone = false;
        bool menusDone = false;
    };

    void applyParameters();
    void pickDefaults();
    void setSaving(bool on);
    std::shared_ptr<PendingSave> beginPendingSave();
    // Ends `pending` (and lets it go when it is the running one).
    void endPendingSave(const std::shared_ptr<PendingSave> &pending, bool created, const QString &message);
    QCoro::Task<void> runFollowUps(ProductFormScope scope);
    // The product is complete, or as complete as it can be: says `message`, then resets or closes.
    void finishSave(bool saveAndContinue, const QString &message);
    QStringList selectedIds(const QList<SwitchItem> &items) const;

    ProductFormServices m_services;
    bool m_detached = false;

    QList<CatalogPickerItem> m_units;
    QList<CatalogPickerItem> m_categories;
    QList<CatalogPickerItem> m_taxCategories;
    bool m_lookupsLoading = true;
    Notice m_notice = Notice::none;
    std::exception_ptr m_lookupFailure;

    QList<SwitchItem> m_toppings;
    QList<SwitchItem> m_menus;
    bool m_toppingsLoading = false;
    std::optional<QString> m_toppingError;

    std::optional<QString> m_defaultUnitId;
    std::optional<QString> m_defaultCategoryId;
    std::optional<QString> m_defaultTaxCategoryId;
    QString m_taxPercent = QStringLiteral("0");
    QString m_minStock = QStringLiteral("0");
    QString m_maxStock = QStringLiteral("0");
    QString m_priceBigSale = QStringLiteral("0");

    std::optional<PickedPicture> m_picture;
    bool m_saving = false;
    std::shared_ptr<PendingSave> m_pendingSave;
    std::optional<Created> m_created;
    QString m_finishingReason;
};

namespace productcreate {
// The menu switches: every category with a non-blank id, in order, none selected.
QList<SwitchItem> menusFromCategories(const QList<CatalogPickerItem> &categories);
// The message of a product the back office added without naming its id, which leaves the chosen
// picture, toppings and menus unattached; empty when none was chosen (nothing was lost).
QString addedWithoutIdMessage(bool vietnamese, bool picture, bool toppings, bool menus);
} // namespace productcreate

} // namespace qev
