/*
 * Draws a picture box with rounded corners that shows a picture, a photo icon or a broken-image
 * icon. The setters store the image together with the state it belongs to and ask for a repaint,
 * and paintEvent() chooses what to draw from that state alone. The box loads nothing itself: its
 * owner hands in the image or reports that there is none.
 */
#include "features/products/presentation/widgets/product_picture_preview.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/platform/image_picker.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/utils/product_number_reading.h"
#include "features/products/presentation/widgets/product_form_style.h"
#include "localization/texts/product_form_texts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace qev {

using namespace productform;

namespace {

const QColor kPictureGround = QColor::fromRgb(0xBD, 0xBD, 0xBD);

} // namespace

ProductPicturePreview::ProductPicturePreview(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productPicturePreview"));
    setFixedHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A null image counts as broken, so the image state implies a picture with a size to scale.
void ProductPicturePreview::setImage(const QImage &image) {
    m_image = image;
    m_shown = image.isNull() ? Shown::broken : Shown::image;
    update();
}

// Drops the earlier picture too, so no stale image is held behind the icon.
void ProductPicturePreview::setBroken() {
    m_image = QImage();
    m_shown = Shown::broken;
    update();
}

void ProductPicturePreview::clear() {
    m_image = QImage();
    m_shown = Shown::none;
    update();
}

void ProductPicturePreview::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    // Set before the ground is filled, so ground and picture both get the rounded corners.
    p.setClipPath(clip);
    p.fillRect(rect(), kPictureGround);
    if (m_shown == Shown::image) {
        // Scaled to cover the box, centred.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // The offsets turn negative where the picture overhangs. A 400 x 300 picture in a box 240
        // x 120 is scaled to 240 x 180 and starts at (120 - 180) / 2 = -30, so 30 pixels are cut
        // at the top and at the bottom.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        p.drawImage(target, m_image);
        return;
    }
    const QRectF icon(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
    paintCatalogIcon(p, m_shown == Shown::broken ? CatalogIcon::brokenImage : CatalogIcon::photo, icon,
                     QColor(255, 255, 255, 200));
}

} // namespace qev
