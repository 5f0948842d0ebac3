/*
 * Turns a pull cursor into JSON and back; the object form is parsed from the byte form, so one
 * member list serves both.
 */
#include "core/offline/sync_state_cursor.h"

#include "core/offline/offline_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonDocument>

namespace qev {

SyncStateCursor SyncStateCursor::fromJson(const QJsonObject &json) {
    // Braced initialisers run left to right, so with several bad members the error is about the
    // first listed.
    return SyncStateCursor{json::requiredText(json, QStringLiteral("accountId")),
                           json::requiredText(json, QStringLiteral("entity")),
                           offlinejson::requiredInteger(json, QStringLiteral("lastPulledAt"))};
}

QByteArray SyncStateCursor::toJsonBytes() const {
    return JsonWriter::orderedObject(
        {{u"accountId", accountId}, {u"entity", entity}, {u"lastPulledAt", QJsonValue(lastPulledAt)}});
}

QJsonObject SyncStateCursor::toJson() const { return QJsonDocument::fromJson(toJsonBytes()).object(); }

} // namespace qev
