/*
 * Turns what was typed in the store information form into the data a save works with, and resolves
 * the address of the logo. One function builds a request record from the fields and the loaded
 * location; another writes the same fields into a copy of the store's parameters. Nothing is kept
 * between calls and the arguments stay unchanged.
 */
#include "features/settings/domain/store_info_record.h"

#include "core/account/system_parameter_codes.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"

#include <QStringList>

#include <utility>

namespace qev {

namespace {

// Blank text becomes a JSON null: "  " gives null, while " 12 A " gives "12 A".
QJsonValue textOrNull(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// Inserting an undefined value into a QJsonObject drops the key, so a missing one is turned into
// null to keep it in the payload.
QJsonValue kept(const QJsonObject &loaded, const char *key) {
    const QJsonValue value = loaded.value(QLatin1String(key));
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace

QJsonObject storeLocationPayload(qint64 locationId, const QJsonObject &loaded, const StoreInfoFields &fields,
                                 bool logoRemoved, bool logoPicked) {
    // The name is trimmed but does not pass through textOrNull, so a blank one goes out as an
    // empty text, not null.
    QJsonObject payload{
        {"location_id", locationId},
        {"location_name", fields.name.trimmed()},
        {"location_type", kept(loaded, "location_type")},
        {"address", textOrNull(fields.address)},
        {"email", textOrNull(fields.email)},
        {"mobile", textOrNull(fields.mobile)},
        {"mobile_ext1", kept(loaded, "mobile_ext1")},
        {"mobile_ext2", kept(loaded, "mobile_ext2")},
        {"phone", textOrNull(fields.phone)},
        {"phone_ext1", kept(loaded, "phone_ext1")},
        {"phone_ext2", kept(loaded, "phone_ext2")},
        {"logo_image_path", kept(loaded, "logo_image_path")},
        {"facebook", textOrNull(fields.facebook)},
        {"zalo", textOrNull(fields.zalo)},
        {"website", textOrNull(fields.website)},
        {"thank_message", textOrNull(fields.thankMessage)},
        {"note", textOrNull(fields.note)},
        {"supply_message", textOrNull(fields.supplyMessage)},
    };
    // Replaces the path kept above. With both flags set only this line applies: the path is null
    // and no "logo_image_content" key is added.
    if (logoPicked || logoRemoved) payload.insert(QStringLiteral("logo_image_path"), QJsonValue::Null);
    if (logoRemoved && !logoPicked) payload.insert(QStringLiteral("logo_image_content"), QJsonValue::Null);
    return payload;
}

QJsonObject updatedStoreParameters(const std::optional<QJsonObject> &parameters, const StoreInfoFields &fields,
                                   const QString &logoUrl) {
    QJsonObject result = parameters.value_or(QJsonObject());
    const auto set = [&result](const QString &code, const QString &value) {
        const QJsonValue entry = result.value(code);
        if (entry.isObject()) {
            // `row` is a copy, so it must be inserted again for the change to reach `result`.
            QJsonObject row = entry.toObject();
            row.insert(QStringLiteral("param_value"), value);
            result.insert(code, row);
        } else {
            result.insert(code, value);
        }
    };
    using namespace paramcode;
    const std::pair<QStringList, QString> values[] = {
        {{sellLocationName, sellStoreName}, fields.name},
        {{sellLocationAddress, sellStoreAddress}, fields.address},
        {{sellLocationPhone, sellStorePhone}, fields.phone},
        {{sellLocationMobile, sellStoreMobile}, fields.mobile},
        {{sellLocationEmail, sellStoreEmail}, fields.email},
        {{sellLocationWebsite, sellStoreWebsite}, fields.website},
        {{sellLocationFacebook, sellStoreFacebook}, fields.facebook},
        {{sellLocationZalo, sellStoreZalo}, fields.zalo},
        {{sellThankMessage}, fields.thankMessage},
        {{sellNote}, fields.note},
        {{sellSupplyMessage}, fields.supplyMessage},
    };
    // A typed " Shop " lands as "Shop" under both the location code and the store code, so the two
    // agree.
    for (const auto &[codes, value] : values)
        for (const QString &code : codes) set(code, value.trimmed());
    for (const QString &code : {sellLogoImagePath, sellLocationLogo, sellStoreLogo}) set(code, logoUrl);
    return result;
}

QString storeLogoUrl(const QString &baseUrl, const QString &path) {
    // The trim only decides emptiness; a path with text in it is passed on untrimmed.
    if (path.trimmed().isEmpty()) return QString();
    return ReceiptModelBuilder::resolveLogoUrl(baseUrl, QJsonObject{{QStringLiteral("logo_image_path"), path}},
                                               std::nullopt);
}

} // namespace qev
