#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// What the store information form holds, each text as typed.
struct StoreInfoFields {
    QString name;
    QString address;
    QString phone;
    QString mobile;
    QString email;
    QString facebook;
    QString zalo;
    QString website;
    QString thankMessage;
    QString note;
    QString supplyMessage;
};

// The location record the form sends: the store id, the trimmed texts (null when empty), the
// loaded record's other keys that travel back unchanged (null when it had none), and its logo:
// kept, or null after a removal (then "logo_image_content" null too) or when a new one was
// uploaded first.
QJsonObject storeLocationPayload(qint64 locationId, const QJsonObject &loaded, const StoreInfoFields &fields,
                                 bool logoRemoved, bool logoPicked);

// The store's parameters after a save: each store, contact and receipt code set to its trimmed
// text (empty when empty), and the three logo codes to `logoUrl`. A row entry keeps its other keys
// and gets the value as "param_value"; a plain entry becomes the text; other codes stay.
QJsonObject updatedStoreParameters(const std::optional<QJsonObject> &parameters, const StoreInfoFields &fields,
                                   const QString &logoUrl);

// The address a logo path is fetched from: "blob:" and "data:" addresses as they are, any other
// path (an absolute address of any host included) moved onto `baseUrl` with one "/" between them;
// empty for an empty path.
QString storeLogoUrl(const QString &baseUrl, const QString &path);

} // namespace qev
