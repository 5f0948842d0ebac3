#pragma once

#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace qev {

// The frame of a catalog page (the products, customers and staff sections): fills its space with
// the background colour and centres the child, at most 1180 wide with 28 at each side on desktop,
// 960 and 20 on tablet, the whole width on mobile. It follows the window's width class as the
// window is resized. Without a background colour it stands on the theme's page background.
class CatalogPageFrame : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDesktopMaxWidth = 1180;
    static constexpr int kTabletMaxWidth = 960;

    // Takes ownership of `child`.
    CatalogPageFrame(QWidget *child, std::optional<QColor> background, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QColor background() const;

protected:
    void applyTheme() override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_child;
    std::optional<QColor> m_background;
    QColor m_themeBackground;
    QHBoxLayout *m_layout;
};

// The products section's name for it.
using ProductsPageFrame = CatalogPageFrame;

} // namespace qev
