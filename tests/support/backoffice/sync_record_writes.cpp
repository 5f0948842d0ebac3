/*
 * Turns catalog and customer writes into the records that the sync pulls read. A change or
 * deletion is stamped with the data's own clock and stored through FakeSyncData::put, while a PUT
 * or DELETE of a record already held edits its row in place. A deleted row stays stored with
 * "deleted" set to true, and from then on writeKnownRecord treats it as absent.
 */
#include "backoffice/sync_record_writes.h"

#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/sync_fake_data.h"

namespace qev {

namespace syncrecords {
namespace {
// A numeric id 42 becomes "42"; a value that is neither number nor string gives an empty text.
QString idText(const QJsonValue &id) { return id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString(); }
} // namespace

void recordChange(FakeState &state, int accountId, const QString &entity, QJsonObject row) {
    FakeSyncData &data = state.feature<FakeSyncData>();
    const QString idMember = FakeSyncData::idMember(entity);
    row.insert(idMember, idText(row.value(idMember)));
    data.put(accountId, entity, row, data.now().toSecsSinceEpoch());
}

void recordDeletion(FakeState &state, int accountId, const QString &entity, QJsonObject row) {
    row.insert("deleted", true);
    recordChange(state, accountId, entity, std::move(row));
}

std::optional<FakeReply> writeKnownRecord(FakeState &state, int accountId, const QString &entity,
                                          const FakeRequest &request) {
    FakeSyncData &data = state.feature<FakeSyncData>();
    auto &records = data.account(accountId).records[entity];
    // Only a `rest` of exactly one element can name a record; none or several end in nullopt.
    const auto it = request.rest.size() == 1 ? records.find(request.rest.first()) : records.end();
    if (it == records.end() || it->row.value("deleted").toBool()) return std::nullopt;
    if (request.method == "PUT") {
        if (!request.json.isObject()) return FakeReply::failure(400, QStringLiteral("Invalid body"));
        const QString idMember = FakeSyncData::idMember(entity);
        const QJsonObject changes = request.jsonObject();
        // The id member is skipped so that the row keeps matching the key it is stored under.
        for (auto c = changes.begin(); c != changes.end(); ++c)
            if (c.key() != idMember) it->row.insert(c.key(), c.value());
    } else {
        it->row.insert("deleted", true);
    }
    it->updatedAt = data.now().toSecsSinceEpoch();
    // This edit bypasses put, so the order cached by byUpdateTime has to be invalidated here.
    ++data.account(accountId).generation;
    return FakeReply::success(it->row);
}

} // namespace syncrecords

} // namespace qev
