#pragma once

#include "features/settings/data/settings_session_payload.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

class HaveroApi;

// The back-office writes of the store setup screens (favourite menus, areas, tables) and the
// menu editor's own reads, for one session payload. Every request goes through the account's
// client; ids are put into paths as one checked segment.
//
// Replies are read through reply:: (reply_reader.h). A write counts as done when the client
// accepts the reply (2xx) and its body is empty or JSON that does not refuse: a body with
// "success" false is refused, and a 2xx body that is not JSON is unreadable, so neither is ever
// taken for "saved". A list read must be an object whose "data" is a list; anything else fails
// rather than reading as empty, so an editor never shows, or writes back, a list it did not get.
// Every failure is a described AppException (back_office_failure.h).
class StoreSetupRemoteDataSource {
public:
    StoreSetupRemoteDataSource(std::shared_ptr<HaveroApi> client, SettingsSessionPayload payload);

    const SettingsSessionPayload &payload() const { return m_payload; }

    // Favourite menus. Groups and items come back as the back office sent them (objects only, in
    // the order received).
    QCoro::Task<QList<QJsonObject>> loadFavourites() const;
    QCoro::Task<QList<QJsonObject>> loadFavouriteItems(QString favouriteId) const;
    QCoro::Task<void> createFavourite(QString name) const;
    // PUT of `group` (as loaded, with the changes already made) followed by `items`.
    QCoro::Task<void> updateFavourite(QString favouriteId, QJsonObject group, QList<QJsonObject> items) const;
    QCoro::Task<void> deleteFavourite(QString favouriteId) const;

    // Areas and tables.
    QCoro::Task<void> createArea(QString name) const;
    QCoro::Task<void> renameArea(QString areaId, QString name) const;
    QCoro::Task<void> deleteArea(QString areaId) const;
    QCoro::Task<void> createTable(QString name, QString areaId) const;
    // Renames the table and puts it in `areaId` (its own area, or another one).
    QCoro::Task<void> saveTable(QString tableId, QString name, QString areaId) const;
    QCoro::Task<void> deleteTable(QString tableId) const;

private:
    std::shared_ptr<HaveroApi> m_client;
    SettingsSessionPayload m_payload;
};

// Text of a JSON id or position as the back office sends it (a number written in decimal).
QString storeSetupText(const QJsonValue &value);

} // namespace qev
