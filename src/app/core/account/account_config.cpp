/*
 * Builds the diagnostic text of an account configuration, with absent optionals written as "null".
 */
#include "core/account/account_config.h"

#include <QStringList>

namespace qev {

namespace {
QString text(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }
QString number(const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("null"); }
} // namespace

QString AccountConfig::toString() const {
    // Stores and system parameters appear as counts, not contents. The first `arg` call fills %1
    // to %9 and the next %10 to %13, so a new field must keep the values in marker order.
    return QStringLiteral("AccountConfig(accountKey: %1, domain: %2, mail: %3, name: %4, baseUrl: %5, env: %6, "
                          "accountId: %7, accountNo: %8, locationId: %9, locationName: %10, locations: %11, "
                          "systemParameters: %12, userType: %13)")
        .arg(accountKey, domain, mail, name, baseUrl, env, number(accountId), text(accountNo), number(locationId))
        .arg(text(locationName), locations ? QString::number(locations->size()) : QStringLiteral("null"),
             systemParameters ? QString::number(systemParameters->size()) + QStringLiteral(" codes")
                              : QStringLiteral("null"),
             text(userType));
}

} // namespace qev
