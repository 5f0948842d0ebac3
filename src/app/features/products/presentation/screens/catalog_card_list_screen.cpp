/*
 * Fits card rows into the generic list. `buildRow()` is final and returns only what `buildCard()`
 * made, which is what the unchecked casts from QWidget to CatalogRowCard rely on.
 */
#include "features/products/presentation/screens/catalog_card_list_screen.h"

#include "features/products/presentation/widgets/catalog_row_card.h"

namespace qev {

CatalogCardListScreen::CatalogCardListScreen(Settings settings, QWidget *parent)
    : CatalogListScreen(std::move(settings), parent) {}

QList<CatalogRowCard *> CatalogCardListScreen::rowCards() const {
    QList<CatalogRowCard *> cards;
    for (QWidget *row : rowWidgets()) cards << static_cast<CatalogRowCard *>(row);
    return cards;
}

QWidget *CatalogCardListScreen::buildRow(qsizetype index) { return buildCard(index); }

void CatalogCardListScreen::setRowCompact(QWidget *row, bool compact) {
    static_cast<CatalogRowCard *>(row)->setCompact(compact);
}

} // namespace qev
