#pragma once

#include "common_widgets/ui_refresh.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;

namespace qev {

class CatalogNavRow;

// The entry the desktop menu panel shows as selected.
enum class DesktopProductsSection { all, toppings, discounts };

// The catalog on desktop: one page with a menu panel 280 wide at the left ("All products",
// "Topping", "Discount"), a gap of 16, and the selected list filling the rest, clipped to rounded
// corners. A tile replaces the current location with its list (no history entry), also the
// selected one.
class DesktopProductsSplitLayout : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 280;
    static constexpr int kGap = 16;

    // Takes ownership of `child`.
    DesktopProductsSplitLayout(DesktopProductsSection section, QWidget *child, QWidget *parent = nullptr);

    DesktopProductsSection section() const { return m_section; }
    QWidget *child() const { return m_child; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesktopProductsSection m_section;
    QWidget *m_child;
    QWidget *m_childHolder;
    QFrame *m_panel;
    QLabel *m_heading;
    QList<CatalogNavRow *> m_tiles;
};

} // namespace qev
