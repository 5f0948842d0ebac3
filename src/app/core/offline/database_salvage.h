#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qev {

// A line of a damaged database file whose write could not be kept: the line itself was
// unreadable, or it belonged to a commit of several lines of which another was unreadable.
struct LostLine {
    int lineNumber = 0;
    QString store; // empty when the damage hides it
    QString key;   // empty when the damage hides it
    QString reason;

    QString describe() const;
};

// What an open did with a damaged file: the copy of the file as it was, and what could not be
// kept. The file itself then holds every whole commit that could be read.
struct DatabaseRecovery {
    QString damagedCopyPath;
    QList<LostLine> lostLines;
    // Kept records whose later lines were lost, rewritten by the salvage policy ("store/key").
    QStringList setAside;
    // Stores emptied because of the damage (see SalvagePolicy::clearedStores).
    QStringList clearedStores;

    // Lost lines that may have held a write of `store` (those of unknown store included).
    QList<LostLine> linesThatMayHold(const QString &store) const;
    // One line for the console: the file, the copy and what was lost.
    QString summary(const QString &path) const;
};

// What the owner of a database wants done when an open has to salvage a damaged file. Both
// steps land in the same rewrite of the file as the salvage itself, so a crash can never leave a
// salvaged file without them.
struct SalvagePolicy {
    // Stores emptied on salvage: records that only make sense together with others that may be
    // gone (pull cursors must not claim documents that were lost).
    QStringList clearedStores;
    // For a kept record whose last line was lost: the value to keep instead (given the store, the
    // key, the kept older value and the reason), or none to keep the older value as it is.
    std::function<std::optional<QByteArray>(const QString &store, const QString &key, const QJsonObject &kept,
                                            const QString &reason)>
        staleRecord;
};

} // namespace qev
