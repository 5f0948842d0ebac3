#pragma once

#include "common_widgets/ui_refresh.h"
#include "common_widgets/width_class.h"

#include <QColor>
#include <QPixmap>

#include <functional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace qev {
class FailureLine;
}

namespace qev::saleshistory {

// A failed load's page for a tab's body: `message` (the failure's words) over a "Thử lại" /
// "Retry" button (RetryButton) named `retryName` that runs `retry`.
QWidget *salesHistoryFailurePage(QLabel *message, const QString &retryName, QWidget *parent,
                                 std::function<void()> retry);

// A tab's line for a failure over what it still shows, named by `prefix` (FailureLine), added to
// `column` with the tab's margins; it takes no room while hidden.
FailureLine *addSalesHistoryFailureLine(QBoxLayout *column, const QString &prefix, QWidget *parent);

// The sales history's forms, by the window's width class.
enum class SalesHistoryDeviceType { mobile, tablet, desktop };

struct SalesHistoryViewport {
    // Desktop from 1200 logical pixels of window width, tablet from 768, mobile below; asked on
    // each layout, so a resize switches the form at once.
    static SalesHistoryDeviceType of(const QWidget *context);
    static SalesHistoryDeviceType fromWidthClass(WidthClass widthClass);
};

// Fills the page with `background` and centres the content surface: at most 1240 logical pixels
// wide on desktop and 980 on tablet, with side margins of 28 and 20 (none on mobile, where it
// fills the width). The frame owns its child.
class SalesHistoryPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShadowRoom = 8;

    SalesHistoryPageFrame(QWidget *child, QWidget *parent = nullptr);

    void setBackground(const QColor &background);
    void setDeviceType(SalesHistoryDeviceType type);
    QWidget *child() const { return m_child; }
    int sideMargin() const;
    int maximumContentWidth() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int room() const;
    void placeChild();

    QWidget *m_child;
    QColor m_background;
    SalesHistoryDeviceType m_type = SalesHistoryDeviceType::mobile;
};

// The hub's page on a card of the theme's surface colour: rounded corners of 28 (desktop) or 24
// (tablet), a soft shadow and room above and below the page (24 and 28 on desktop, 16 and 20 on
// tablet); on mobile square corners, no shadow and no room. The surface owns its child.
class SalesHistoryContentSurface : public Refreshable<QWidget> {
    Q_OBJECT
public:
    SalesHistoryContentSurface(QWidget *child, QWidget *parent = nullptr);

    void setDeviceType(SalesHistoryDeviceType type);
    double cornerRadius() const;
    QWidget *child() const { return m_child; }

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    QVBoxLayout *m_layout;
    SalesHistoryDeviceType m_type = SalesHistoryDeviceType::mobile;
    // The card with its shadow as last drawn, for its size: the shadow's many layers are blended
    // once per size, theme and kind of device, not on every repaint.
    QPixmap m_card;
};

// A one-pixel rule between rows; its colour is the palette's window colour, set by the owner's
// theme.
QWidget *salesHistoryDivider(QWidget *parent);

} // namespace qev::saleshistory
