#pragma once

#include "core/account/location.h"

#include <QAbstractButton>

namespace qev {

// One store on the store selection page: a store icon in a small rounded square, the name on at
// most three lines and, for the default store, a badge. The highlighted card is raised, framed in
// the theme's primary colour, with a filled icon square and its name in that colour. Clicking it
// chooses the store; taking the keyboard focus makes it the highlighted one. It is a button to
// screen readers, named by the store and its badge, which they can press.
class StoreCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit StoreCard(int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    const Location &location() const { return m_location; }
    void setLocation(const Location &location);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Narrow windows: a smaller icon, type and paddings, so four cards still show their names.
    void setCompact(bool compact);

    // The name as the card draws it at its width: up to three lines, the last one cut with an
    // ellipsis only when the name goes on, so stores whose names differ at the end stay apart.
    QStringList nameLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(int position);
    void focused(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont nameFont() const;
    QFont badgeFont() const;

    int m_position;
    Location m_location;
    bool m_highlighted = false;
    bool m_compact = false;
};

} // namespace qev
