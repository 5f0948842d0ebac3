/*
 * Builds the locations of single customers and groups by adding an id segment to the section's
 * base paths.
 */
#include "features/customers/presentation/shared/customer_routes.h"

#include "core/navigation/location_segment.h"

namespace qev {

namespace customerroutes {

QString groupEdit(const QString &categoryId) {
    return groups + QLatin1Char('/') + locationSegment(categoryId) + QStringLiteral("/edit");
}

// The id 42 gives "/customers/all/42", which edit() extends to "/customers/all/42/edit".
QString detail(const QString &customerId) { return all + QLatin1Char('/') + locationSegment(customerId); }

QString edit(const QString &customerId) { return detail(customerId) + QStringLiteral("/edit"); }

} // namespace customerroutes

} // namespace qev
