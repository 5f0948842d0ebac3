#pragma once

#include "common_widgets/ui_refresh.h"

#include <QPointer>
#include <QWidget>

namespace qev {

// The sign-in page's frame: fills the window with the page background and centres its child
// within 1360 (desktop) or 920 (tablet) logical pixels, with 32 or 24 on each side; on mobile the
// child takes the whole width.
class LoginPageFrame : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit LoginPageFrame(QWidget *parent = nullptr);

    // Shows `child` in place of the one before (which is handed back to the caller's care).
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_child;
};

} // namespace qev
