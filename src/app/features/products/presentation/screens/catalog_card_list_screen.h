#pragma once

#include "common_widgets/catalog_list_screen.h"

#include <QList>

namespace qev {

class CatalogRowCard;

// A catalog list (products, discounts, toppings) whose rows are cards on the catalog's light grey:
// the cards take their compact form on mobile.
class CatalogCardListScreen : public CatalogListScreen {
    Q_OBJECT
public:
    QList<CatalogRowCard *> rowCards() const;

protected:
    // Without a background of its own the list stands on the catalog's light grey.
    CatalogCardListScreen(Settings settings, QWidget *parent = nullptr);

    // The card of one row (built anew, its click connected by the subclass).
    virtual CatalogRowCard *buildCard(qsizetype index) = 0;
    void invalidateCards() { invalidateRows(); }

private:
    QWidget *buildRow(qsizetype index) final;
    void setRowCompact(QWidget *row, bool compact) final;
};

} // namespace qev
