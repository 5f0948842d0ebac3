#pragma once

#include "common_widgets/catalog_icons.h"

#include <QAbstractButton>
#include <QList>

namespace qev {

// One row of a catalog list, drawn as a card: an icon tile; the name (trimmed, "-" when empty) on
// at most two lines with an ellipsis, with small chips (an icon and a short text) below it for the
// chips that are not blank; at the right the row's value in bold in the primary colour over a
// chevron. A click, Space or Enter opens the row. Compact on mobile (radius 14, not 16).
class CatalogRowCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Chip {
        CatalogIcon icon = CatalogIcon::code;
        QString text;
    };
    struct Content {
        CatalogIcon tileIcon = CatalogIcon::box;
        QString name;
        QList<Chip> chips;
        QString trailing; // formatted
    };

    explicit CatalogRowCard(Content content, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // For a change of language.
    void setContent(Content content);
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
    bool hasChips() const;
    QFont nameFont() const;
    QFont chipFont() const;
    QFont trailingFont() const;

    Content m_content;
    bool m_compact = false;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

} // namespace qev
