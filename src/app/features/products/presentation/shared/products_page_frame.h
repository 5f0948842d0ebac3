#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

namespace qev {

// The frame of a catalog page: fills its space with the theme's page background and centres the
// child, at most 1180 wide with 28 at each side on desktop, 960 and 20 on tablet, the whole width
// on mobile. It follows the window's width class as the window is resized.
class ProductsPageFrame : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `child`.
    explicit ProductsPageFrame(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_child;
    QHBoxLayout *m_layout;
};

} // namespace qev
