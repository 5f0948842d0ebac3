/*
 * Fills a catalog row from one product's fields; the base copies them first, since the member then
 * takes them by move.
 */
#include "features/products/presentation/widgets/product_card.h"

namespace qev {

ProductCard::ProductCard(Fields fields, QWidget *parent)
    : CatalogRowCard({CatalogIcon::box,
                      fields.name,
                      {{CatalogIcon::code, fields.code}, {CatalogIcon::ruler, fields.unit}},
                      fields.price},
                     parent),
      m_fields(std::move(fields)) {}

} // namespace qev
