#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace qev {

class WindowManager;

// The window's own close, minimise and maximise buttons, drawn where the hidden system title bar
// had them: three coloured circles that show their symbols while the pointer is over the group.
// They act through a window manager of their window, so a close raises the window's close event
// and goes through the close guard like any other close.
class WindowControlButtons : public QWidget {
    Q_OBJECT
public:
    enum class Button { close, minimize, maximize };

    static constexpr int kDiameter = 12;
    static constexpr int kSpacing = 8;

    explicit WindowControlButtons(QWidget *parent = nullptr);

    // The window manager to act through (not owned); by default one over this widget's window.
    void setWindowManager(WindowManager *windowManager);
    WindowManager *windowManager();

    bool isHovered() const { return m_hovered; }
    // Where a circle is, in this widget's coordinates.
    QRect buttonRect(Button button) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A maximise click has been carried out (it asks the window first).
    void maximizeToggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<Button> buttonAt(const QPoint &point) const;
    void activate(Button button);
    QCoro::Task<void> toggleMaximized();

    QPointer<WindowManager> m_windowManager;
    bool m_hovered = false;
    std::optional<Button> m_pressed;
};

} // namespace qev
