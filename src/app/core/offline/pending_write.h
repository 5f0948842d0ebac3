#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace qev {

// One change to a record: a new value, or its removal.
struct PendingWrite {
    QString store;
    QString key;
    bool deleted = false;
    QJsonObject value;
    QByteArray json; // the value as it goes into the file, members in its writer's order
    // False when only `json` is set: a single write whose text was checked but not parsed (no
    // one reads its parsed value unless the store is indexed, and then the database parses it).
    bool valueKnown = true;
};

// Changes of a running transaction that its own reads must see, by record key, for one store.
using PendingOverlay = QHash<QString, const PendingWrite *>;

} // namespace qev
