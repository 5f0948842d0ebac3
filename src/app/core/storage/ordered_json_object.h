#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace qev {

// A JSON object kept as its members' texts in their order, for stored objects whose members
// must keep their place when one of them changes (QJsonObject sorts its keys).
class OrderedJsonObject {
public:
    // Fails with std::runtime_error, saying why, when `text` is not a JSON object.
    static OrderedJsonObject parse(const QByteArray &text);

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // Sets a member from its JSON text: a present key keeps its place, a new one goes last.
    void setRaw(const QString &key, const QByteArray &jsonText);
    void set(const QString &key, const QJsonValue &value);
    // Returns whether the key was there.
    bool remove(const QString &key);

    QByteArray toJson() const;

private:
    int indexOf(const QString &key) const;

    QList<std::pair<QString, QByteArray>> m_members;
};

// The elements of a JSON list as their texts, in order, so that elements passed through keep
// every byte. Fails with std::runtime_error, saying why, when `text` is not a JSON list.
QList<QByteArray> jsonListElements(const QByteArray &text);

} // namespace qev
