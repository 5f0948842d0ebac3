#pragma once

#include "core/account/account_session.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace qev {

class ApiConstants;
class ProductRemoteDataSource;
class ToppingRemoteDataSource;

// One price row of a product form as typed: the size, its code and its selling price. The first
// row is the default row; a row loaded from the back office names the product unit row it came
// from.
struct PriceRowValue {
    QString sizeName;
    QString code;
    QString price;
    bool isDefault = false;
    std::optional<QString> productUnitId = std::nullopt;
    // Whether the size name may be typed into (the edit form shows a loaded default size fixed).
    bool sizeEditable = true;

    bool operator==(const PriceRowValue &) const = default;
};

// What the user typed into a form when saving.
struct ProductFormInput {
    QString name;
    QString description;
    QList<PriceRowValue> rows;
};

// One topping or menu that the product can be linked to, and whether it is.
struct SwitchItem {
    QString id;
    QString name;
    bool selected = false;

    SwitchItem withSelected(bool on) const { return SwitchItem{id, name, on}; }
    bool operator==(const SwitchItem &) const = default;
};

// A picture picked for the product.
struct PickedPicture {
    QByteArray bytes;
    QString fileName;

    bool operator==(const PickedPicture &) const = default;
};

// The signed-in account and store that every request of a form names.
struct ProductFormScope {
    QString accountKey;
    qint64 accountId = 0;
    qint64 locationId = 0;

    // All three, or none when one is missing.
    static std::optional<ProductFormScope> of(const std::optional<AccountSession> &session);
};

// What the product forms work with, read from the app instance of the widget they open from.
struct ProductFormServices {
    std::shared_ptr<ProductRemoteDataSource> products;
    std::shared_ptr<ToppingRemoteDataSource> toppings;
    std::shared_ptr<const ApiConstants> constants;
    // The current session, read anew at each step.
    std::function<std::optional<AccountSession>()> session;

    static ProductFormServices of(const QObject *context);
};

} // namespace qev
