#pragma once

#include <QAbstractButton>

namespace qev {

// One product of the product list, drawn as a card: a product icon tile; the name (trimmed, "-"
// when empty) on at most two lines with an ellipsis, with small pills for the code and the unit
// below it when they are not blank; at the right the price in bold in the primary colour over a
// chevron. A click, Space or Enter opens the product. Compact on mobile (radius 14, not 16).
class ProductCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Fields {
        QString name;
        QString code;
        QString unit;
        QString price; // formatted
    };

    explicit ProductCard(Fields fields, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    // The name as shown: trimmed, "-" when empty.
    QString shownName() const;
    void setCompact(bool compact);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Geometry;
    Geometry geometryFor(int width) const;
    QFont nameFont() const;
    QFont pillFont() const;
    QFont priceFont() const;

    Fields m_fields;
    bool m_compact = false;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

} // namespace qev
