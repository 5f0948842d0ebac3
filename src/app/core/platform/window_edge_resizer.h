#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace qev {

class WindowManager;

// Lets the user resize a window without the system's frame from a thin band along its edges and
// corners: over the band the pointer takes the matching resize cursor, and a press there hands
// the resize to the window system. It watches the window's native window, so the band works over
// whatever widget reaches the edge, and it takes the band's presses from that widget. Nothing
// happens while the window is maximised or full screen.
//
// Owned by the window manager that made it (tests: by the test).
class WindowEdgeResizer : public QObject {
    Q_OBJECT
public:
    // How far from an edge, in pixels, a press resizes.
    static constexpr int kBand = 6;
    // How far along an edge from a corner the band resizes both ways.
    static constexpr int kCorner = 16;

    // Resizes `window` through `manager` (neither owned).
    WindowEdgeResizer(QWidget *window, WindowManager *manager, QObject *parent = nullptr);
    ~WindowEdgeResizer() override;

    // The edges a point of a window of `size` resizes (none inside, away from the band).
    static Qt::Edges edgesAt(QSize size, QPointF point);
    static Qt::CursorShape cursorFor(Qt::Edges edges);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchNativeWindow();
    Qt::Edges activeEdgesAt(QPointF point) const;
    void showCursor(Qt::Edges edges);

    QPointer<QWidget> m_window;
    QPointer<WindowManager> m_manager;
    QPointer<QWindow> m_native;
    bool m_cursorShown = false;
};

} // namespace qev
