#pragma once

#include "backoffice/fake_reply.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

struct FakeRequest;
class FakeState;

// Product and customer writes as the sync pulls see them: every change the catalog and customer
// endpoints make is recorded in FakeSyncData with the time of the change.
namespace syncrecords {

// Records the row (its id member as text) as changed now.
void recordChange(FakeState &state, int accountId, const QString &entity, QJsonObject row);
// Records the row as deleted now.
void recordDeletion(FakeState &state, int accountId, const QString &entity, QJsonObject row);
// A PUT or DELETE of a record only the pulls know (one an earlier outbox push created): applies it
// and gives the reply; nothing when no such record exists or it was deleted.
std::optional<FakeReply> writeKnownRecord(FakeState &state, int accountId, const QString &entity,
                                          const FakeRequest &request);

} // namespace syncrecords

} // namespace qev
