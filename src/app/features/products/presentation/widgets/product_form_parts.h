#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/controllers/product_form_values.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/products/presentation/widgets/price_row_editor.h"
#include "features/products/presentation/widgets/product_picture_preview.h"
#include "features/products/presentation/widgets/product_switch_section.h"
#include "localization/app_localizations.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ImagePicker;
class ProgressSpinner;

// The parts the product create and edit forms share: the header, the picture area, the name and
// description, the price rows and the topping and menu switches, laid out by ProductFormView.

// The form itself, without its footer buttons and without what they do.
class ProductFormView : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Options {
        LocalizedText title;
        // The first field's hint on every price row.
        LocalizedText sizeHint;
        // The remove control of a default row is enabled (and does nothing).
        bool removableDefaultRows = false;
    };

    explicit ProductFormView(Options options, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *pickButton() const { return m_pick; }
    QToolButton *removePictureButton() const { return m_removePicture; }
    ProductPicturePreview *preview() const { return m_preview; }
    QHBoxLayout *footer() const { return m_footer; }
    ProductSwitchSection *toppingSection() const { return m_toppings; }
    ProductSwitchSection *menuSection() const { return m_menus; }

    // The notice under the header (hidden when empty).
    void setNotice(const QString &text);
    void setPictureFileName(const QString &fileName);
    // The remove control on the picture (shown only for a picture picked in the form).
    void setPictureRemovable(bool on);

    QList<PriceRowValue> rows() const;
    void setRows(const QList<PriceRowValue> &rows);
    void addRow();
    QList<PriceRowEditor *> rowEditors() const { return m_rowEditors; }
    // Everything the user types or picks, footer apart.
    void setInputsReadOnly(bool on);
    // Clears name and description and leaves one empty default row.
    void clearInputs();

Q_SIGNALS:
    void closeClicked();
    void pickClicked();
    void removePictureClicked();

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void removeRow(PriceRowEditor *row);

    Options m_options;
    bool m_readOnly = false;
    ElidedLabel *m_title;
    QToolButton *m_close;
    QWidget *m_header;
    QLabel *m_notice;
    QScrollArea *m_scroll;
    QWidget *m_top;
    QBoxLayout *m_topLayout;
    QWidget *m_left;
    ProductPicturePreview *m_preview;
    QToolButton *m_removePicture;
    QPushButton *m_pick;
    ElidedLabel *m_fileName;
    QLabel *m_nameLabel;
    QLabel *m_descriptionLabel;
    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    QLabel *m_priceTitle;
    QPushButton *m_addRow;
    QVBoxLayout *m_rowsLayout;
    QList<PriceRowEditor *> m_rowEditors;
    ProductSwitchSection *m_toppings;
    ProductSwitchSection *m_menus;
    QHBoxLayout *m_footer;
    QWidget *m_footerBar;
};

// The footer's "Lưu" beside the box of its drop-down arrow, in the theme's primary colour (save and continue in the
// create form, save again in the edit form).
struct SaveButtons {
    QPushButton *save;
    QToolButton *arrow;
};
SaveButtons addSaveButtons(QHBoxLayout *footer, QWidget *parent, const QString &arrowName);

// The form as the whole of `screen`.
ProductFormView *installProductForm(QWidget *screen, ProductFormView::Options options);
// An outlined footer button ("Làm lại", "Xoá"), in the theme's error colour when `danger`.
QPushButton *addOutlinedButton(ProductFormView *form, const QString &objectName, bool danger);
// A message of the forms: a plain snack bar for 4 seconds.
void showProductFormMessage(QWidget *context, const QString &text);
// "Chọn ảnh": one png, jpg, jpeg or gif file, handed to `apply` while `form` is still there. A
// cancel or an empty file changes nothing; a second pick while one is open is ignored.
QCoro::Task<void> pickProductPicture(QWidget *form, std::shared_ptr<ImagePicker> picker,
                                     std::function<void(PickedPicture)> apply);

} // namespace qev
