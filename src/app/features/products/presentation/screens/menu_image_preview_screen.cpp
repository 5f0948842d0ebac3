/*
 * Shows one menu photo over the whole window and lets the user zoom and pan it. The page owns the
 * picked photo and decodes it once, shortly after its first show event, then hands the image to
 * the zoom view and hides the spinner. Buttons, wheel and drag all end in setTransform(), the one
 * place that changes scale and offset and holds both in range; painting then applies them to the
 * fitted photo. The spinner and zoom buttons float over the view without a layout, so the page
 * positions them itself on show and resize.
 */
#include "features/products/presentation/screens/menu_image_preview_screen.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/progress_spinner.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "localization/texts/menu_import_texts.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace qev {

namespace {

// One button press or one wheel notch multiplies the scale by this. From 1 the presses give 1.25,
// 1.5625, 1.95 and so on; the eighth would give 5.96 and is held at 5.
constexpr double kStep = 1.25;
// The side of the square buttons, also used to stack them in placeButtons(). The 20px corner
// radius in the style sheet is half of it, which makes them circles, so the two have to change
// together.
constexpr int kButton = 40;

QToolButton *roundButton(QWidget *parent, const QString &name, const QIcon &icon) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(kButton, kButton);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255, 255, 255, 225); border: none; "
                                         "border-radius: 20px; } QToolButton:focus { border: 2px solid #007AFF; }"));
    return button;
}

// The minus is the horizontal stroke alone; the plus adds a vertical one through the same centre,
// (12, 12).
QIcon signIcon(bool plus) {
    return paintedIcon(20, [plus](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, 20, 20), [plus](QPainter &p) {
            p.setPen(QPen(QColor(0x1C, 0x1C, 0x1E), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            if (plus) p.drawLine(QPointF(12, 5), QPointF(12, 19));
        });
    });
}

// A focus mark: a ring with a dot.
QIcon focusIcon() {
    return paintedIcon(20, [](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, 20, 20), [](QPainter &p) {
            p.setPen(QPen(QColor(0x1C, 0x1C, 0x1E), 2.2));
            p.drawEllipse(QPointF(12, 12), 7, 7);
            p.setBrush(QColor(0x1C, 0x1C, 0x1E));
            p.drawEllipse(QPointF(12, 12), 2, 2);
        });
    });
}

} // namespace

MenuImageZoomView::MenuImageZoomView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("menuImagePreviewView"));
    // Without tracking, Qt sends move events only while a mouse button is held, which is all that
    // dragging needs.
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
}

void MenuImageZoomView::setImage(const QImage &image) {
    m_image = image;
    update();
}

// The scale is clamped first because the pan limits depend on it. In a view 400 wide, scale 2
// allows x offsets from -400 to 0, while scale 1 allows only 0, so an unzoomed photo cannot be
// panned. std::min keeps the lower limit from rising above 0, as std::clamp requires. The limits
// follow the whole view, including the black bars beside a photo of another shape.
void MenuImageZoomView::setTransform(double scale, QPointF offset) {
    m_scale = std::clamp(scale, kMinScale, kMaxScale);
    // The photo's fitted area keeps covering the view: no pan past its edges.
    const double w = width();
    const double h = height();
    offset.setX(std::clamp(offset.x(), std::min(0.0, w - m_scale * w), 0.0));
    offset.setY(std::clamp(offset.y(), std::min(0.0, h - m_scale * h), 0.0));
    m_offset = offset;
    update();
}

// With the offset unchanged, the photo grows away from its own top left corner, not from the
// middle of the view.
void MenuImageZoomView::zoomIn() { setTransform(m_scale * kStep, m_offset); }

// From 5 the presses give 4, 3.2, 2.56, 2.05, 1.64, 1.31 and 1.05, and the eighth resets. On the
// way the offset is clamped to the shrinking range: -400 at scale 2 in a view 400 wide becomes
// -240 at 1.6.
void MenuImageZoomView::zoomOut() {
    const double next = std::clamp(m_scale / kStep, kMinScale, kMaxScale);
    if (next > kMinScale) {
        setTransform(next, m_offset);
    } else {
        resetZoom();
    }
}

void MenuImageZoomView::resetZoom() { setTransform(1.0, QPointF()); }

void MenuImageZoomView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A photo of 1000 × 500 in a view of 400 × 400 is fitted to 400 × 200 and drawn from y = 100.
    // Smaller photos are enlarged the same way.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    // QPainter applies the later call to the coordinates first, so a point is scaled and then
    // moved. In the other order the offset would be multiplied by the scale too.
    painter.translate(m_offset);
    painter.scale(m_scale, m_scale);
    painter.drawImage(target, m_image);
}

void MenuImageZoomView::wheelEvent(QWheelEvent *event) {
    if (m_image.isNull()) return;
    // Qt reports 120 for a usual wheel notch: 120 gives 1.25, -120 gives 0.8, and the finer deltas
    // of a touchpad give proportionally small steps.
    const double factor = std::pow(kStep, event->angleDelta().y() / 120.0);
    const double next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    // The point under the pointer stays where it is.
    const QPointF at = event->position();
    // This undoes the view's mapping to find the photo point under the pointer. With the pointer
    // at 300, offset -100 and scale 2 it is 200; at scale 2.5 the new offset is 300 - 500 = -200.
    // `next` is clamped beforehand, since an offset computed for a larger scale than the one
    // applied would make the photo slide at the zoom limit. Near an edge the pan limits win over
    // the fixed point.
    const QPointF content = (at - m_offset) / m_scale;
    setTransform(next, at - content * next);
    event->accept();
}

void MenuImageZoomView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Keeps the pointer's distance from the offset, so a move only has to subtract it. A press at
    // 300 with offset -100 stores 400; moving to 250 gives offset -150.
    m_dragFrom = event->position() - m_offset;
    setCursor(Qt::ClosedHandCursor);
}

void MenuImageZoomView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragFrom) return;
    setTransform(m_scale, event->position() - *m_dragFrom);
}

void MenuImageZoomView::mouseReleaseEvent(QMouseEvent *) {
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

MenuImagePreviewScreen::MenuImagePreviewScreen(PickedMenuImage photo, QWidget *parent)
    : Refreshable<QWidget>(parent), m_photo(std::move(photo)) {
    setObjectName(QStringLiteral("menuImagePreview"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("menuImagePreviewBar"));
    bar->setFixedHeight(52);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("menuImagePreviewBack"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"
                                         "QToolButton:focus { border: 2px solid white; }"));
    connect(m_back, &QToolButton::clicked, this, [this] { closeModal(this); });
    barLayout->addWidget(m_back);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    m_view = new MenuImageZoomView(this);
    layout->addWidget(m_view, 1);
    m_spinner = new ProgressSpinner(36, m_view);
    m_spinner->setColor(Qt::white);
    m_spinner->resize(m_spinner->sizeHint());
    m_zoomIn = roundButton(m_view, QStringLiteral("menuImagePreviewZoomIn"), signIcon(true));
    m_zoomOut = roundButton(m_view, QStringLiteral("menuImagePreviewZoomOut"), signIcon(false));
    m_reset = roundButton(m_view, QStringLiteral("menuImagePreviewReset"), focusIcon());
    connect(m_zoomIn, &QToolButton::clicked, m_view, &MenuImageZoomView::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, m_view, &MenuImageZoomView::zoomOut);
    connect(m_reset, &QToolButton::clicked, m_view, &MenuImageZoomView::resetZoom);
    // Needs all four buttons to exist, so it comes last.
    retranslate();
}

void MenuImagePreviewScreen::retranslate() {
    setAccessibleName(localizedText(this, texts::menuimport::kViewPhoto));
    m_back->setAccessibleName(localizedText(this, texts::menuimport::kBack));
    m_zoomIn->setAccessibleName(localizedText(this, texts::menuimport::kZoomIn));
    m_zoomOut->setAccessibleName(localizedText(this, texts::menuimport::kZoomOut));
    m_reset->setAccessibleName(localizedText(this, texts::menuimport::kResetZoom));
    for (QToolButton *button : {m_back, m_zoomIn, m_zoomOut, m_reset}) button->setToolTip(button->accessibleName());
}

void MenuImagePreviewScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    placeButtons();
    // Show events come again, for instance after the page was hidden, but the photo is read only
    // for the first.
    if (m_read) return;
    m_read = true;
    // Read after the page is on screen, so the spinner shows while a large photo decodes.
    QTimer::singleShot(0, this, [this] {
        QBuffer buffer;
        buffer.setData(m_photo.readBytes());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Applies the orientation stored in the photo's metadata; without it, many phone photos
        // would lie on their side.
        reader.setAutoTransform(true);
        // A photo that cannot be decoded gives a null image: the view stays black, ignores the
        // wheel, and the spinner still goes away.
        m_view->setImage(reader.read());
        m_spinner->hide();
    });
}

void MenuImagePreviewScreen::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    placeButtons();
}

// Stacks the buttons upwards from the bottom right corner, the reset button lowest. In a view of
// 400 × 600 they stand at x = 344 and y = 544, 494 and 444.
void MenuImagePreviewScreen::placeButtons() {
    const QSize area = m_view->size();
    m_spinner->move((area.width() - m_spinner->width()) / 2, (area.height() - m_spinner->height()) / 2);
    const int x = area.width() - kButton - 16;
    int y = area.height() - 16 - kButton;
    for (QToolButton *button : {m_reset, m_zoomOut, m_zoomIn}) {
        button->move(x, y);
        y -= kButton + 10;
    }
}

QCoro::Task<void> showMenuImagePreview(QWidget *context, PickedMenuImage photo) {
    DialogOptions options;
    options.widthFactor = 1.0;
    options.heightFactor = 1.0;
    options.maxWidth = 100000;
    options.insets = QMargins(0, 0, 0, 0);
    options.padding = 0;
    options.barrierOpacity = 1.0;
    QCoro::Task<QVariant> shown = showDialog(context, new MenuImagePreviewScreen(std::move(photo)), options);
    co_await std::move(shown);
}

} // namespace qev
