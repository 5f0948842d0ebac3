/*
 * Cuts the text of a JSON object or list into the texts of its members, so that a value nobody
 * changes is written back byte for byte. Both parsing functions let QJsonDocument reject bad text
 * first and then walk the bytes with the skip helpers, which count on that check and report no
 * errors themselves. An object's members are kept as key and text pairs in one list, whose order
 * toJson follows.
 */
#include "core/storage/ordered_json_object.h"

#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace qev {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

qsizetype skipBlanks(const QByteArray &text, qsizetype i) {
    while (i < text.size() && isBlank(text.at(i))) ++i;
    return i;
}

// End (one past the closing quote) of the string starting at `i`.
qsizetype skipString(const QByteArray &text, qsizetype i) {
    // A backslash takes the next byte with it, so an escaped quote does not end the string: "a\"b"
    // is 8 bytes with its quotes, and from 0 the scan steps over the bytes at 2 and 3 together.
    for (++i; i < text.size(); ++i) {
        if (text.at(i) == '\\') ++i;
        else if (text.at(i) == '"') return i + 1;
    }
    return i;
}

// End of the value starting at `i`: the first "," or "}" outside any nesting.
qsizetype skipValue(const QByteArray &text, qsizetype i) {
    // One counter serves both kinds of bracket because the text is already known to be well
    // formed. In [1,2],3 the first comma is met at depth 1 and passed; the scan stops at index 5.
    int depth = 0;
    while (i < text.size()) {
        const char c = text.at(i);
        // Strings are jumped whole, so brackets and commas inside them do not count.
        if (c == '"') {
            i = skipString(text, i);
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            // This bracket closes the enclosing object or list. It is not consumed, as the
            // caller's loop ends on it.
            if (depth == 0) return i;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
        ++i;
    }
    return i;
}

} // namespace

OrderedJsonObject OrderedJsonObject::parse(const QByteArray &text) {
    // Qt's parser checks the text; the scan below then only has to find the members' bounds.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        throw std::runtime_error(
            QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset).toStdString());
    }
    if (!doc.isObject()) throw std::runtime_error("the text is not a JSON object");

    OrderedJsonObject object;
    qsizetype i = skipBlanks(text, 0) + 1; // past "{"
    while (true) {
        i = skipBlanks(text, i);
        if (i >= text.size() || text.at(i) == '}') break;
        const qsizetype keyEnd = skipString(text, i);
        // QJsonDocument takes only an object or a list at the top level, so the quoted key is
        // wrapped in a list to have its escapes decoded.
        const QString key = QJsonDocument::fromJson('[' + text.mid(i, keyEnd - i) + ']').array().at(0).toString();
        i = skipBlanks(text, keyEnd) + 1; // past ":"
        const qsizetype valueStart = skipBlanks(text, i);
        i = skipValue(text, valueStart);
        // A key that occurs twice keeps its first place and takes the last text.
        object.setRaw(key, text.mid(valueStart, i - valueStart).trimmed());
        if (i < text.size() && text.at(i) == ',') ++i;
    }
    return object;
}

QList<QByteArray> jsonListElements(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        throw std::runtime_error(
            QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset).toStdString());
    }
    if (!doc.isArray()) throw std::runtime_error("the text is not a JSON list");

    QList<QByteArray> elements;
    qsizetype i = skipBlanks(text, 0) + 1; // past "["
    while (true) {
        i = skipBlanks(text, i);
        if (i >= text.size() || text.at(i) == ']') break;
        const qsizetype start = i;
        i = skipValue(text, start);
        elements.append(text.mid(start, i - start).trimmed());
        if (i < text.size() && text.at(i) == ',') ++i;
    }
    return elements;
}

int OrderedJsonObject::indexOf(const QString &key) const {
    for (int i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).first == key) return i;
    }
    return -1;
}

// The text is stored unchecked and toJson copies it as it is, so it must be one valid JSON value.
void OrderedJsonObject::setRaw(const QString &key, const QByteArray &jsonText) {
    const int i = indexOf(key);
    if (i >= 0) m_members[i].second = jsonText;
    else m_members.append({key, jsonText});
}

void OrderedJsonObject::set(const QString &key, const QJsonValue &value) { setRaw(key, JsonWriter::compact(value)); }

bool OrderedJsonObject::remove(const QString &key) {
    const int i = indexOf(key);
    if (i < 0) return false;
    m_members.removeAt(i);
    return true;
}

QByteArray OrderedJsonObject::toJson() const {
    QByteArray out = "{";
    for (int i = 0; i < m_members.size(); ++i) {
        if (i > 0) out += ',';
        JsonWriter::appendString(out, m_members.at(i).first);
        out += ':';
        out += m_members.at(i).second;
    }
    out += '}';
    return out;
}

} // namespace qev
