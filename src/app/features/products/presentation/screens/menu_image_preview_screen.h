#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointF>

#include <optional>

class QToolButton;

namespace qev {

class ProgressSpinner;

// A photo fitted whole into the view, which the user pans and zooms (wheel, drag or the
// buttons) between 1 and 5 times its fitted size. The view maps a point p of the fitted photo to
// scale × p + offset.
class MenuImageZoomView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;

    explicit MenuImageZoomView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }

    // Scales by 1.25 (held between 1 and 5), the offset staying.
    void zoomIn();
    // Scales by 1 / 1.25; back at 1 or below it resets.
    void zoomOut();
    // No zoom, no pan.
    void resetZoom();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setTransform(double scale, QPointF offset);

    QImage m_image;
    double m_scale = 1.0;
    QPointF m_offset;
    std::optional<QPointF> m_dragFrom;
};

// The full-window preview of a menu photo: a black page with a back control, the photo to pan
// and zoom, and the zoom buttons at the bottom right. The photo is read once the page shows.
class MenuImagePreviewScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit MenuImagePreviewScreen(PickedMenuImage photo, QWidget *parent = nullptr);
    MenuImageZoomView *view() const { return m_view; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    PickedMenuImage m_photo;
    bool m_read = false;
    QToolButton *m_back;
    MenuImageZoomView *m_view;
    ProgressSpinner *m_spinner;
    QToolButton *m_zoomIn;
    QToolButton *m_zoomOut;
    QToolButton *m_reset;
};

// Shows the preview over the whole window of `context`; ends when it is closed.
QCoro::Task<void> showMenuImagePreview(QWidget *context, PickedMenuImage photo);

} // namespace qev
