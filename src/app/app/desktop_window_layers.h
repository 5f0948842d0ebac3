#pragma once

#include <QPointer>
#include <QWidget>

namespace qev {

// A layer of the root that shows one child, filling it, unchanged.
class ChildLayer : public QWidget {
    Q_OBJECT
public:
    explicit ChildLayer(QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // Shows `child` in place of the one before (which is taken out, not deleted: the router owns
    // its view).
    void setChild(QWidget *child);

private:
    QPointer<QWidget> m_child;
};

// Keeps the window's own chrome in step with the app's look. On the desktops this build runs on,
// the system draws the title bar, so the layer shows its child unchanged.
class DesktopWindowChromeSync : public ChildLayer {
    Q_OBJECT
public:
    using ChildLayer::ChildLayer;
};

// Draws the window caption over the content where the title bar is hidden; shows its child
// unchanged here.
class DesktopWindowCaptionOverlay : public ChildLayer {
    Q_OBJECT
public:
    using ChildLayer::ChildLayer;
};

} // namespace qev
