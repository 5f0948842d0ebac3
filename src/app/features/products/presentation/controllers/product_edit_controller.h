#pragma once

#include "features/pos/data/models/product_dto.h"
#include "features/products/presentation/controllers/product_form_values.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace qev {

class PendingSave;

// The state and requests of the product edit form for one product: the load of what the form
// shows beside the product as the list gave it (picture, unit rows, toppings, menus and the links
// between them), the save and the delete.
//
// Shared by the form and by the requests it started (see ProductCreateController): a save goes on
// after the form closed and shows nothing there, but ends its pendingSave() with the message the
// form would have shown, for whoever opened the form; a load that ends after that changes
// nothing. The form calls detach() when it goes.
//
// Saving writes back the product's units, topping links and menu links as the form shows them, so
// it is refused until the load has read them all: a product whose links could not be read would
// otherwise lose them.
class ProductEditController : public QObject, public std::enable_shared_from_this<ProductEditController> {
    Q_OBJECT
public:
    using Input = ProductFormInput;

    ProductEditController(ProductFormServices services, ProductDto product);

    const ProductDto &product() const { return m_product; }
    // The name, description and price rows the form opens with.
    QString initialName() const;
    QString initialDescription() const;
    QList<PriceRowValue> initialRows() const;

    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const QList<SwitchItem> &toppings() const { return m_toppings; }
    const QList<SwitchItem> &menus() const { return m_menus; }
    const QList<QJsonObject> &unitRows() const { return m_unitRows; }
    const std::optional<QString> &pictureAddress() const { return m_pictureAddress; }
    const std::optional<PickedPicture> &picture() const { return m_picture; }
    bool saving() const { return m_saving; }
    bool deleting() const { return m_deleting; }
    bool busy() const { return m_saving || m_deleting; }
    // The save running now (null when none runs); it ends with the save.
    std::shared_ptr<PendingSave> pendingSave() const { return m_pendingSave; }

    void setToppingSelected(int index, bool on);
    void setMenuSelected(int index, bool on);
    // A picked file; one without bytes changes nothing.
    void setPicture(PickedPicture picture);
    // Drops the picture picked in the form; the stored picture stays (nothing removes it on the
    // back office).
    void removePickedPicture();

    QCoro::Task<void> load();
    QCoro::Task<void> save(Input input);
    // Asks `confirm` (the question's text) before deleting; anything but yes deletes nothing.
    QCoro::Task<void> deleteProduct(QString currentName, std::function<QCoro::Task<bool>(QString)> confirm);
    void detach() { m_detached = true; }

    // The picture's address under the current environment's base (see the form's description).
    std::optional<QString> logoUrl(const std::optional<QString> &address) const;

Q_SIGNALS:
    void changed();
    void message(const QString &text);
    void closeRequested(bool result);
    // The load replaced the price rows.
    void rowsReplaced(const QList<PriceRowValue> &rows);

private:
    QList<PriceRowValue> rowsFromUnitProducts(const QList<QJsonObject> &unitRows) const;
    QJsonObject updateRecord(const Input &input, const ProductFormScope &scope) const;
    void setFlag(bool &flag, bool on);

    ProductFormServices m_services;
    ProductDto m_product;
    bool m_detached = false;

    bool m_loading = false;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    QList<SwitchItem> m_toppings;
    QList<SwitchItem> m_menus;
    QList<QJsonObject> m_unitRows;
    std::optional<QString> m_pictureAddress;
    std::optional<PickedPicture> m_picture;
    bool m_saving = false;
    bool m_deleting = false;
    std::shared_ptr<PendingSave> m_pendingSave;
};

namespace productedit {
// `address` under `base`: kept as it is when blank base, or when it is a "data:" or "blob:"
// address; else its path (any http(s) origin and leading slashes dropped) after the base without
// its trailing slashes and one "/". None for a blank address.
std::optional<QString> logoUrl(const std::optional<QString> &address, const QString &base);
} // namespace productedit

} // namespace qev
