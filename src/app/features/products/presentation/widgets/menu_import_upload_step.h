#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qev {

class ProductMenuImageImportController;
class WrapLayout;

// A menu photo as a 96 × 96 thumbnail (filled and cropped, rounded corners); a click asks for
// the preview. Its remove control overlaps the top right corner.
class MenuImageThumb : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 96;
    MenuImageThumb(const PickedMenuImage &photo, QWidget *parent = nullptr);
    QToolButton *removeButton() const { return m_remove; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QToolButton *m_remove;
};

// The wizard's first step: the AI provider, the photos as thumbnails with their add and remove
// controls, and the message of the last analysis. Edits go to the controller; the step shows
// its state again on render().
class MenuImportUploadStep : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit MenuImportUploadStep(ProductMenuImageImportController *controller, QWidget *parent = nullptr);
    void render();
    QList<MenuImageThumb *> thumbs() const { return m_thumbs; }

Q_SIGNALS:
    void addPhotosRequested();
    void previewRequested(const PickedMenuImage &photo);

protected:
    void retranslate() override { render(); }
    void applyTheme() override { render(); }

private:
    void rebuildThumbs();

    ProductMenuImageImportController *m_controller;
    QLabel *m_intro;
    QLabel *m_heading;
    QButtonGroup *m_providers;
    QList<QRadioButton *> m_providerButtons;
    QPushButton *m_choose;
    QWidget *m_thumbBox;
    WrapLayout *m_thumbLayout;
    QPushButton *m_addTile;
    QList<MenuImageThumb *> m_thumbs;
    QList<PickedMenuImage> m_shownPhotos;
    QLabel *m_error;
};

} // namespace qev
