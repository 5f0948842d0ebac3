#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>

namespace qev {

class FakeState;
struct FakeLocation;

// The stores' location records (`fake.state().feature<FakeStoreLocations>()`): what
// GET /api/location/<id> answers. A store without a record of its own answers one made from its
// FakeLocation (id, name, address). The logo route GET /uploads/<path> serves `logoPng` to a
// signed-in user.
struct FakeStoreLocations {
    QHash<int, QJsonObject> records;    // store id -> record as the back office keeps it
    QHash<QString, QByteArray> uploads; // "/uploads/..." -> the bytes uploaded there

    static QByteArray logoPng(); // a 1 x 1 PNG
    QJsonObject recordOf(const FakeState &state, const FakeLocation &location) const;
};

} // namespace qev
