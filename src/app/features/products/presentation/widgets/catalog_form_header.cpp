/*
 * Lays a control, a title and a second control out in one grid row whose two side columns share a
 * minimum width, so that the stretching middle column stays centred.
 */
#include "features/products/presentation/widgets/catalog_form_header.h"

#include "common_widgets/elided_label.h"

#include <QGridLayout>

#include <algorithm>

namespace qev {

CatalogFormHeader::CatalogFormHeader(QWidget *leading, QWidget *trailing, int titlePixelSize, QWidget *parent)
    : QWidget(parent), m_leading(leading), m_trailing(trailing) {
    m_row = new QGridLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setHorizontalSpacing(8);
    m_title = new ElidedLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPixelSize(titlePixelSize);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_row->addWidget(m_leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_row->addWidget(m_title, 0, 1);
    m_row->addWidget(m_trailing, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    m_row->setColumnStretch(1, 1);
    balance();
}

void CatalogFormHeader::setTitle(const QString &title) {
    m_title->setText(title);
    balance();
}

// Takes the larger of size hint and minimum size for each control, so one 40 wide and one 90 wide
// both get columns of 90. It has to run again whenever a control's hint changes.
void CatalogFormHeader::balance() {
    const auto width = [](const QWidget *w) { return w->sizeHint().expandedTo(w->minimumSize()).width(); };
    const int side = std::max(width(m_leading), width(m_trailing));
    m_row->setColumnMinimumWidth(0, side);
    m_row->setColumnMinimumWidth(2, side);
}

} // namespace qev
