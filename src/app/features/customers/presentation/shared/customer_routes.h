#pragma once

#include <QString>

namespace qev {

// The locations of the customers section. Ids go in as one path segment whatever they hold.
namespace customerroutes {
inline const QString customers = QStringLiteral("/customers");
inline const QString all = QStringLiteral("/customers/all");
inline const QString groups = QStringLiteral("/customers/groups");
inline const QString newGroup = QStringLiteral("/customers/groups/new");

QString groupEdit(const QString &categoryId);
QString detail(const QString &customerId);
// The edit page of the customer whose detail page is at `detail(customerId)`.
QString edit(const QString &customerId);
} // namespace customerroutes

} // namespace qev
