#include "features/authentication/presentation/widgets/login_layout.h"

#include "common_widgets/accessibility.h"
#include "localization/texts/sign_in_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qev {

LoginLayout::LoginLayout(QWidget *content, int verticalPadding, QWidget *parent)
    : QScrollArea(parent), m_content(content), m_column(new QWidget) {
    setObjectName(QStringLiteral("loginLayout"));
    nameForReaders(this, texts::signin::kTitle);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from field to field; the area only follows the focus (it scrolls a field into view).
    setFocusPolicy(Qt::NoFocus);
    // The page background shows through: neither the area nor its viewport fills itself. (No
    // style sheet of its own: Qt styles a widget with one again, with all it holds, at every move.)
    viewport()->setAutoFillBackground(false);

    auto *rows = new QVBoxLayout(m_column);
    rows->setContentsMargins(24, verticalPadding, 24, verticalPadding);
    rows->setSpacing(0);
    rows->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    content->setMaximumWidth(kMaxContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    row->addWidget(content, 100);
    row->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);
    setWidget(m_column);
    // setWidget gives the column a background of its own; the page's shows through instead.
    m_column->setAutoFillBackground(false);
}

void LoginLayout::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // The area sets its scroll bars from the column's old size before it fits the column to the
    // new one, and puts them right only on a layout request handled later: a frame drawn in
    // between shows a scroll bar the column does not need (a maximised window's first frame did,
    // and was drawn again). Done again now, with the column at its new size, they are right first.
    QEvent request(QEvent::LayoutRequest);
    QScrollArea::event(&request);
}

QWidget *LoginLayout::takeContent() {
    QWidget *content = m_content;
    if (content) content->setParent(nullptr);
    m_content = nullptr;
    return content;
}

} // namespace qev
