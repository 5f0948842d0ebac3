/*
 * Keeps room inside a line edit for an icon on the left and a button on the right. One method
 * places the button and sets the text margins to match, and runs again whenever the icon, button,
 * size or style changes. The icon is not a widget but is painted over the finished field.
 */
#include "common_widgets/icon_line_edit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qev {

namespace {
constexpr int kGap = 8;
} // namespace

IconLineEdit::IconLineEdit(QWidget *parent) : QLineEdit(parent) {}

void IconLineEdit::setLeadingIcon(const QIcon &icon, int size) {
    m_leading = icon;
    m_leadingSize = size;
    placeSides();
    update();
}

void IconLineEdit::setTrailingButton(QAbstractButton *button) {
    m_trailing = button;
    button->setParent(this);
    button->show();
    placeSides();
}

// The style's contents rectangle, before the text margins are taken off, so the icon and button
// sit in the room those margins free.
QRect IconLineEdit::innerRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// An icon of size 20 gives a left margin of 28. The button may be up to 8 taller than the inner
// area but never taller than the field. QRect::right() is one less than the true edge, hence the +
// 1. The margins are set only when they differ, which avoids needless layout work.
void IconLineEdit::placeSides() {
    const QRect inner = innerRect();
    const int left = m_leadingSize > 0 ? m_leadingSize + kGap : 0;
    int right = 0;
    if (m_trailing) {
        const QSize size = m_trailing->sizeHint().boundedTo(QSize(inner.height() + 8, height()));
        m_trailing->setGeometry(inner.right() + 1 - size.width(), (height() - size.height()) / 2, size.width(),
                                size.height());
        right = size.width() + 4;
    }
    const QMargins margins = textMargins();
    if (margins.left() != left || margins.right() != right)
        setTextMargins(left, margins.top(), right, margins.bottom());
}

// The base class paints first, since its background would otherwise cover the icon.
void IconLineEdit::paintEvent(QPaintEvent *event) {
    QLineEdit::paintEvent(event);
    if (m_leading.isNull() || m_leadingSize <= 0) return;
    const QRect inner = innerRect();
    QPainter p(this);
    const QRect box(inner.left(), inner.top() + (inner.height() - m_leadingSize) / 2, m_leadingSize, m_leadingSize);
    m_leading.paint(&p, box, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void IconLineEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    placeSides();
}

void IconLineEdit::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    // A style sheet changes the padding the sides sit in.
    if (event->type() == QEvent::StyleChange) placeSides();
}

} // namespace qev
