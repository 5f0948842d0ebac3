#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace qev {

class WindowManager;

// The window's own close, minimise and maximise buttons, drawn where the hidden system title bar
// had them: three coloured circles that show their symbols while the pointer is over the group.
// Each circle is a button of its own, named for screen readers, reached by Tab and pressed with
// Space or Enter. They act through a window manager of their window, so a close raises the
// window's close event and goes through the close guard like any other close.
class WindowControlButtons : public Refreshable<QWidget> {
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
    // The button of a circle (owned by this widget).
    QAbstractButton *button(Button button) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A maximise click has been carried out (it asks the window first).
    void maximizeToggled();

protected:
    void retranslate() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovered(bool hovered);
    void activate(Button button);
    QCoro::Task<void> toggleMaximized();

    QPointer<WindowManager> m_windowManager;
    bool m_hovered = false;
    QAbstractButton *m_buttons[3];
};

} // namespace qev
