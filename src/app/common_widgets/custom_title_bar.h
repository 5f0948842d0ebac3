#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace qev {

class WindowControlButtons;
class WindowManager;

// Makes a bar the window's own title bar: the window buttons at its left edge, then the bar's
// content. Dragging anywhere on it that is not a button moves the window; a double click there
// maximises the window or gives it back its size.
class CustomTitleBar : public QWidget {
    Q_OBJECT
public:
    CustomTitleBar(QWidget *content, const QColor &background, QWidget *parent = nullptr);

    WindowControlButtons *windowButtons() const { return m_buttons; }
    QWidget *content() const { return m_content; }
    void setBackground(const QColor &background);
    // The window manager to move the window with (not owned); by default the window buttons' one.
    void setWindowManager(WindowManager *windowManager);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    WindowControlButtons *m_buttons;
    QWidget *m_content;
    QColor m_background;
    // Where a press that may become a drag began (global), while the button is held.
    std::optional<QPointF> m_pressAt;
};

} // namespace qev
