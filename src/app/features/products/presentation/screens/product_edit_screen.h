#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/data/models/product_dto.h"
#include "features/products/presentation/controllers/product_form_values.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QToolButton;

namespace qev {

class ImagePicker;
class NetworkImageCache;
class ProductEditController;
class ProductFormView;

// The product edit form as a page over the current one; gives true when the product was saved or
// deleted, false when the form was closed with its close control. When the page is left while it
// saves, it gives true once that save has ended (part of it may have been written even when it
// failed), after showing the save's message on `context`.
QCoro::Task<std::optional<bool>> showProductEditScreen(QWidget *context, ProductDto product);

// The edit form's page: ProductFormView with "Xoá", "Lưu" and the arrow (which saves too),
// driven by its controller (shared with the requests it starts; see ProductEditController).
// Closing the page detaches the controller.
class ProductEditScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ProductEditScreen(std::shared_ptr<ProductEditController> controller, std::shared_ptr<ImagePicker> picker,
                      std::shared_ptr<NetworkImageCache> images, QWidget *parent = nullptr);
    ~ProductEditScreen() override;

    ProductEditController *controller() const { return m_controller.get(); }
    ProductFormView *form() const { return m_form; }

Q_SIGNALS:
    // The picture at the product's address was shown, or could not be.
    void pictureSettled();

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void save();
    void closePage(bool result);
    QCoro::Task<void> showAddress(QString address);
    QCoro::Task<void> deleteProduct();

    std::shared_ptr<ProductEditController> m_controller;
    std::shared_ptr<ImagePicker> m_picker;
    std::shared_ptr<NetworkImageCache> m_images;
    ProductFormView *m_form;
    QPushButton *m_delete;
    QPushButton *m_save;
    QToolButton *m_saveAgain;
    bool m_loadStarted = false;
    bool m_closed = false;
    std::optional<PickedPicture> m_shownPicture;
    std::optional<QString> m_shownAddress;
};

} // namespace qev
