/*
 * Builds the photo-choosing step of the menu import and paints its thumbnails. A provider choice
 * or a photo removal goes straight to the controller, while requests to add or preview a photo
 * leave as signals for the owner to answer. render() is the way back: it copies the controller's
 * state into the widgets and rebuilds the thumbnails when the photo list differs from the one
 * shown. Nothing here subscribes to the controller, so whoever changes it has to see that render()
 * runs afterwards.
 */
#include "features/products/presentation/widgets/menu_import_upload_step.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/products/presentation/controllers/product_menu_image_import_controller.h"
#include "localization/texts/menu_import_texts.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// How far the remove button sticks out above and to the right of the picture. The widget is
// therefore 96 + 8 = 104 pixels on a side, with the picture in its lower left.
constexpr int kOverlap = 8;

struct ProviderChoice {
    const char *value;
    LocalizedText label;
};
// An entry's index is also its button's id and its place in m_providerButtons. render() pairs
// button, value and label by that index, so the constructor has to create the buttons in this
// order.
const ProviderChoice kProviders[] = {{"", texts::menuimport::kProviderAutomatic},
                                     {"gemini", texts::menuimport::kProviderGemini},
                                     {"openai", texts::menuimport::kProviderOpenAi}};

// The photo decoded small enough for its thumbnail: a large photo is scaled while it is decoded.
QImage thumbnailOf(const PickedMenuImage &photo) {
    // The reader works on the buffer through a pointer, so the buffer is declared first and
    // outlives it.
    QBuffer buffer;
    buffer.setData(photo.readBytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    constexpr int side = MenuImageThumb::kSide * 2;
    // The shorter side is brought down to 192 pixels, twice the drawn size: a 4000 × 3000 photo is
    // decoded as 256 × 192. The target is square, so an orientation that swaps width and height
    // does not upset the result. A smaller photo, or one whose size cannot be told before
    // decoding, is read at its own size.
    if (size.isValid() && std::min(size.width(), size.height()) > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    // A photo that cannot be decoded gives a null image, for which paintEvent() draws the
    // broken-picture icon.
    return reader.read();
}

} // namespace

// The photo is decoded here, on the calling thread, and only the reduced picture is kept. Creating
// a thumbnail is thus the costly part, and repainting it is cheap.
MenuImageThumb::MenuImageThumb(const PickedMenuImage &photo, QWidget *parent)
    : QAbstractButton(parent), m_picture(thumbnailOf(photo)) {
    setCursor(Qt::PointingHandCursor);
    m_remove = new QToolButton(this);
    m_remove->setFixedSize(22, 22);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setIcon(catalogIcon(CatalogIcon::close, Qt::white, 14));
    m_remove->setIconSize(QSize(14, 14));
    m_remove->setStyleSheet(QStringLiteral("QToolButton { background: #FF3B30; border: none; border-radius: 11px; }"));
    // Flush with the widget's top right corner: x = 96 + 8 - 22 = 82, so the button ends at 104,
    // the full width given by sizeHint().
    m_remove->move(kSide + kOverlap - 22, 0);
}

QSize MenuImageThumb::sizeHint() const { return QSize(kSide + kOverlap, kSide + kOverlap); }

// Paints the picture clipped to a rounded square that starts 8 pixels down, leaving the strip
// above and to the right for the overhanging remove button. The background is filled first and
// shows through transparent pictures and behind the broken-picture icon.
void MenuImageThumb::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, kOverlap, kSide, kSide);
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    painter.setClipPath(clip);
    const AppColors colors = AppThemeData(this).colors();
    painter.fillRect(box, colors.surfaceVariant);
    if (!m_picture.isNull()) {
        // Filled and cropped: the picture's middle.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centred on the box, with the clip cutting off the excess. A 256 × 192 picture is scaled
        // to 128 × 96 and drawn from x = 48 - 64 = -16, so 16 pixels are lost on the left and on
        // the right.
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, m_picture);
    } else {
        paintCatalogIcon(painter, CatalogIcon::brokenImage, box.adjusted(30, 30, -30, -30), colors.onSurfaceVariant);
    }
    if (hasFocus()) {
        // The ring is drawn without the clip, which would shave its corners. The inset of 1 keeps
        // the 2 pixel stroke inside the picture's square.
        painter.setClipping(false);
        painter.setPen(QPen(colors.primary, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    }
}

// Creates the widgets once and leaves texts, colours and states to the closing render(). The
// controller is used from that call on, so it must be valid here and outlive the step.
MenuImportUploadStep::MenuImportUploadStep(ProductMenuImageImportController *controller, QWidget *parent)
    : Refreshable<QWidget>(parent), m_controller(controller) {
    setObjectName(QStringLiteral("menuImportUploadStep"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_intro = new QLabel(this);
    m_intro->setObjectName(QStringLiteral("menuImportIntro"));
    m_intro->setWordWrap(true);
    layout->addWidget(m_intro);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("menuImportProviderHeading"));
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);
    m_providers = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kProviders)); ++i) {
        auto *button = new QRadioButton(this);
        const QString value = QString::fromLatin1(kProviders[i].value);
        button->setObjectName(QStringLiteral("menuImportProvider_") +
                              (value.isEmpty() ? QStringLiteral("auto") : value));
        m_providers->addButton(button, i);
        m_providerButtons << button;
        layout->addWidget(button);
        // Changing the choice makes two buttons emit toggled, the one switched off and the one
        // switched on. Only the latter may set the provider, or the old value could be written
        // back.
        connect(button, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on) m_controller->setProvider(value);
        });
    }
    m_choose = new QPushButton(this);
    m_choose->setObjectName(QStringLiteral("menuImportChoosePhotos"));
    m_choose->setMinimumHeight(40);
    layout->addWidget(m_choose);
    connect(m_choose, &QPushButton::clicked, this, &MenuImportUploadStep::addPhotosRequested);

    m_thumbBox = new QWidget(this);
    m_thumbBox->setObjectName(QStringLiteral("menuImportThumbs"));
    m_thumbLayout = new WrapLayout(m_thumbBox, 8);
    m_addTile = new QPushButton(QStringLiteral("+"), m_thumbBox);
    m_addTile->setObjectName(QStringLiteral("menuImportAddTile"));
    m_addTile->setFixedSize(MenuImageThumb::kSide, MenuImageThumb::kSide);
    QFont plus = m_addTile->font();
    plus.setPixelSize(32);
    m_addTile->setFont(plus);
    connect(m_addTile, &QPushButton::clicked, this, &MenuImportUploadStep::addPhotosRequested);
    m_thumbLayout->addWidget(m_addTile);
    layout->addWidget(m_thumbBox);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("menuImportError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_error);
    layout->addStretch(1);
    render();
}

// Replaces all thumbnails with new ones for the controller's current photos. Starting afresh keeps
// the index held by each remove button equal to the photo's place in the list; after a removal,
// reused thumbnails would point one too far.
void MenuImportUploadStep::rebuildThumbs() {
    for (MenuImageThumb *thumb : m_thumbs) {
        m_thumbLayout->removeWidget(thumb);
        thumb->hide();
        // Deletion is deferred because a rebuild may be reached from a click on one of these
        // thumbnails' own remove buttons. Hiding it first keeps the old thumbnail from showing
        // until it is gone.
        thumb->deleteLater();
    }
    m_thumbs.clear();
    // Taken out here and added again after the loop, so that the add tile stays behind the last
    // photo.
    m_thumbLayout->removeWidget(m_addTile);
    m_shownPhotos = m_controller->photos();
    for (int i = 0; i < m_shownPhotos.size(); ++i) {
        auto *thumb = new MenuImageThumb(m_shownPhotos[i], m_thumbBox);
        thumb->setObjectName(QStringLiteral("menuImportThumb_%1").arg(i));
        thumb->removeButton()->setObjectName(QStringLiteral("menuImportRemovePhoto_%1").arg(i));
        // The handler holds its own copy, so the preview does not depend on m_shownPhotos, which
        // the next rebuild overwrites.
        const PickedMenuImage photo = m_shownPhotos[i];
        connect(thumb, &QAbstractButton::clicked, this, [this, photo] { Q_EMIT previewRequested(photo); });
        connect(thumb->removeButton(), &QToolButton::clicked, this, [this, i] { m_controller->removeImage(i); });
        m_thumbLayout->addWidget(thumb);
        m_thumbs << thumb;
        // A child created while its parent is already visible stays hidden until it is shown.
        thumb->show();
    }
    m_thumbLayout->addWidget(m_addTile);
}

// Brings every widget in line with the controller and the current language and theme. It can run
// at any time and as often as needed, since it writes nothing to the controller.
void MenuImportUploadStep::render() {
    const ProductMenuImageImportController &c = *m_controller;
    m_intro->setText(localizedText(this, texts::menuimport::kUploadIntro));
    m_heading->setText(localizedText(this, texts::menuimport::kProviderHeading));
    for (int i = 0; i < m_providerButtons.size(); ++i) {
        QRadioButton *button = m_providerButtons[i];
        button->setText(localizedText(this, kProviders[i].label));
        const bool chosen = c.provider() == QString::fromLatin1(kProviders[i].value);
        if (button->isChecked() != chosen) {
            // Without the blocker, checking the button would call setProvider() from within a
            // render. The group is exclusive, so checking the chosen button also clears the
            // previous one, whose toggled(false) the handler ignores.
            const QSignalBlocker blocker(button);
            button->setChecked(chosen);
        }
        button->setEnabled(!c.analysing());
    }
    const AppColors colors = ThemeGroupedX::theme(this).colors();
    m_choose->setIcon(catalogIcon(CatalogIcon::photo, colors.primary, 20));
    m_choose->setText(localizedText(this, texts::menuimport::kChoosePhotos));
    m_choose->setEnabled(!c.analysing());
    // Comparing first spares decoding every photo again on a mere theme or language change. It has
    // to come before the loop below, which names the thumbnails just built, counting from 1.
    if (c.photos() != m_shownPhotos) rebuildThumbs();
    for (int i = 0; i < m_thumbs.size(); ++i) {
        m_thumbs[i]->setAccessibleName(localizedText(this, texts::menuimport::kViewPhoto) +
                                       QStringLiteral(" %1").arg(i + 1));
        m_thumbs[i]->removeButton()->setAccessibleName(localizedText(this, texts::menuimport::kRemovePhoto) +
                                                       QStringLiteral(" %1").arg(i + 1));
        m_thumbs[i]->removeButton()->setToolTip(m_thumbs[i]->removeButton()->accessibleName());
    }
    // The add tile sits in this box, so without photos only the choose button offers to add one.
    // With photos, the tile stays until the limit is reached.
    m_thumbBox->setVisible(!c.photos().isEmpty());
    m_addTile->setVisible(c.photos().size() < ProductMenuImageImportController::kPhotoLimit);
    m_addTile->setEnabled(!c.analysing());
    m_addTile->setAccessibleName(localizedText(this, texts::menuimport::kAddPhoto));
    m_addTile->setStyleSheet(
        QStringLiteral("QPushButton#menuImportAddTile { color: %1; background: transparent; "
                       "border: 1px solid %2; border-radius: 8px; }"
                       "QPushButton#menuImportAddTile:focus { border: 2px solid %1; }"
                       "QPushButton#menuImportAddTile:disabled { color: %3; border-color: %3; }")
            .arg(cssColor(colors.primary), cssColor(colors.border), cssColor(colors.textDisabled)));
    m_error->setVisible(c.errorMessage().has_value());
    m_error->setText(c.errorMessage().value_or(QString()));
    m_error->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(colors.error)));
}

} // namespace qev
