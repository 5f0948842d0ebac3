#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

namespace qev::json {

// Reads JSON text straight from its bytes, one value at a time, for replies too large to decode
// whole into a QJsonDocument first. It is strict: every read gives false on text it does not
// take, whether malformed or only outside what it takes on (a key with escapes, an escaped
// surrogate, invalid UTF-8, a number QJsonDocument would read otherwise, deep nesting). A caller
// then leaves the whole text to QJsonDocument, which has the last word on what it holds; what
// this reader does take, it reads to the same values QJsonDocument would.
class ByteReader {
public:
    enum class Kind { none, string, number, literal, object, array };
    enum class Step { item, end, bad };

    explicit ByteReader(QByteArrayView text) : m_text(text) {}

    // The kind of the value at the cursor, blanks skipped; none at the end or before a stray byte.
    Kind next();
    // Consumes the `{` or `[` at the cursor.
    bool beginObject() { return open('{'); }
    bool beginArray() { return open('['); }
    // Inside the object or array last begun: `item` when a member or element follows (a comma
    // before it consumed), `end` once its closing bracket is consumed.
    Step step(bool objectLevel, bool &first);
    // A member's key, which must be plain (no escapes), and the colon after it.
    bool readKey(QByteArrayView *key);
    bool readString(QString *out);
    // A text without escapes, as its UTF-8 bytes; false, reading nothing, for any other value.
    bool readPlainString(QByteArrayView *bytes);
    // A number as QJsonDocument keeps it: a whole number that fits in 64 bits as an integer, any
    // other as a double.
    struct Number {
        bool whole = false;
        qint64 integer = 0;
        double real = 0;
    };
    bool readNumber(Number *out);
    bool readNumber(QJsonValue *out);
    // true, false or null.
    bool readLiteral(QJsonValue *out);
    // Any value, checked as strictly; `span` is its text.
    bool skipValue(QByteArrayView *span = nullptr);
    // Only blanks are left.
    bool atEnd();
    qsizetype position() const { return m_at; }
    void seek(qsizetype at) { m_at = at; }

private:
    bool open(char bracket);
    void skipBlanks();
    bool scanString(qsizetype *end, bool *plain);
    bool skipValueAt(int depth);

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Where the list of rows of a back-office reply sits in its text: the array at "data" of the
// top-level object, or at "data"."data" when "data" is an object. [begin, end) spans the array's
// brackets. Nothing when the text has no such array, or when the way to it is unclear (a repeated
// "data", text that does not read). Only the way to the list is read: the rows are not checked.
std::optional<std::pair<qsizetype, qsizetype>> rowListSpan(QByteArrayView text);

// The text with the row list at `span` holding only its first rows, as many as start within its
// first `bytes` bytes (at least one): a reply's head, for a log that shows the first of it.
QByteArray withFirstRows(QByteArrayView text, std::pair<qsizetype, qsizetype> span, qsizetype bytes);

} // namespace qev::json
