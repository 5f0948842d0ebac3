#pragma once

#include <QAbstractButton>

namespace qev {

// One entry that leads to a catalog list: its label and a chevron at the right, the whole row
// reacting to a click, Space or Enter. Drawn in one of three looks: an entry of the hub on tablet
// (rounded 18, semi-bold label) or on mobile (square, full width, medium label), or a tile of the
// desktop menu panel, which is selected when its list is shown (a 12 % primary background, bold
// label and primary chevron) or plain (no background, medium label, disabled-colour chevron).
class CatalogNavRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { tabletEntry, mobileEntry, desktopTile };

    CatalogNavRow(Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    int rowHeight() const;

    Look m_look;
    bool m_selected = false;
    bool m_hovered = false;
};

} // namespace qev
