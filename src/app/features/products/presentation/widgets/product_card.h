#pragma once

#include "features/products/presentation/widgets/catalog_row_card.h"

namespace qev {

// One product of the product list: the product icon tile; the name, with a chip for the code and
// one for the unit when they are not blank; the price at the right.
class ProductCard : public CatalogRowCard {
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

private:
    Fields m_fields;
};

} // namespace qev
