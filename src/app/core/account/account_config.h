#pragma once

#include "core/account/location.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// The configuration of one signed-in account. A change builds a new value.
struct AccountConfig {
    QString accountKey = {};
    QString domain = {};
    QString mail = {};
    QString name = {};
    QString orderFullname = {};
    QString baseUrl = {};
    QString env = {};
    std::optional<qint64> accountId = std::nullopt;
    std::optional<QString> accountNo = std::nullopt;
    std::optional<qint64> locationId = std::nullopt; // the chosen store; absent until one is chosen
    std::optional<QString> locationName = std::nullopt;
    std::optional<QList<Location>> locations = std::nullopt;
    std::optional<QJsonObject> systemParameters = std::nullopt; // the chosen store's parameters by code
    std::optional<QString> userType = std::nullopt;

    // Staff work in the store the back office gives them; "1" is the owner.
    bool isStaffUser() const { return userType && *userType != QLatin1String("1"); }

    QString toString() const;

    bool operator==(const AccountConfig &) const = default;
};

} // namespace qev
