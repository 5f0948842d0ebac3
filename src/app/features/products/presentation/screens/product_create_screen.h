#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/controllers/product_form_values.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QToolButton;

namespace qev {

class ImagePicker;
class ProductCreateController;
class ProductFormView;

// The product create form in a modal dialog that a click outside does not close; gives true when
// it was closed by a save with "Lưu", false when closed with its close control (also after
// products were added with save-and-continue). Closed while a save runs, it gives true once that
// save has ended, after showing the save's message on `context`.
QCoro::Task<std::optional<bool>> showProductCreateScreen(QWidget *context);

// Shows `screen` (the dialog takes it) in the large modal frame of the product forms, which a click
// outside does not close; gives the bool the screen closed with, none when it closed without one.
QCoro::Task<std::optional<bool>> showProductFormDialog(QWidget *context, QWidget *screen);

// The create form's page: ProductFormView with "Làm lại", "Lưu" and the save-and-continue arrow,
// driven by its controller (which it shares with the requests it starts; see
// ProductCreateController). Closing the page detaches the controller.
class ProductCreateScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ProductCreateScreen(std::shared_ptr<ProductCreateController> controller, std::shared_ptr<ImagePicker> picker,
                        QWidget *parent = nullptr);
    ~ProductCreateScreen() override;

    ProductCreateController *controller() const { return m_controller.get(); }
    ProductFormView *form() const { return m_form; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void save(bool saveAndContinue);

    std::shared_ptr<ProductCreateController> m_controller;
    std::shared_ptr<ImagePicker> m_picker;
    ProductFormView *m_form;
    QPushButton *m_reset;
    QPushButton *m_save;
    QToolButton *m_saveAndContinue;
    bool m_loadsStarted = false;
    std::optional<PickedPicture> m_shownPicture;
};

} // namespace qev
