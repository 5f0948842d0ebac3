/*
 * Records the requests, answers and failures of an HTTP client as JSON records, with secrets
 * masked before anything reaches the log file. Each hook first checks that the log files are
 * initialized, then fills a RecordWriter member by member and hands the finished bytes to
 * ApiLogFiles, which adds the separator between records. Bodies, query parameters, headers and
 * URLs each take their own masking path, and these share one test for secret names. A large reply
 * body is written as a bounded, cut text instead of nested JSON.
 */
#include "core/network/api_logger.h"

#include "core/network/api_log_files.h"
#include "core/utils/clock.h"
#include "core/utils/json_bytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace qev {

namespace {

// Whether `name` holds `word` (lower-case ASCII) in any letter case. Runs for every member of
// every logged body, so it avoids the general case-insensitive search.
bool holdsWord(QStringView name, std::string_view word) {
    // A word longer than the name fails the loop condition at once, so the result is false. In
    // "accessToken", "token" is found at start 6.
    const qsizetype n = static_cast<qsizetype>(word.size());
    for (qsizetype start = 0; start + n <= name.size(); ++start) {
        qsizetype i = 0;
        while (i < n) {
            char16_t c = name[start + i].unicode();
            // Folds A to Z alone; other letters are compared as they are, which is enough because
            // the words are ASCII.
            if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
            if (c != static_cast<char16_t>(word[i])) break;
            ++i;
        }
        if (i == n) return true;
    }
    return false;
}

// Matches anywhere in the name, so "newPassword" and "token_type" count as secret too.
bool isSecretName(QStringView name) { return holdsWord(name, "password") || holdsWord(name, "token"); }

// Writes one record as JSON with two-space indentation, members in the order given, masking
// secret members of bodies on the way (no copy of the body is made). Written by hand because a
// record is written for every request: the general JSON writers cost several times more.
class RecordWriter {
public:
    RecordWriter() {
        m_out.reserve(2048);
        m_out += '{';
    }

    // Writes no more of a value than about `budget` bytes (0: no bound); see cut().
    static RecordWriter bounded(qsizetype budget) {
        RecordWriter w;
        // Drops the constructor's opening brace: a bounded writer holds one bare value, written
        // through value(), not a record of members.
        w.m_out.clear();
        w.m_budget = budget;
        return w;
    }
    // The text written, cut to `limit` bytes at a character's start.
    QByteArray cut(qsizetype limit) const {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the end moves back to that
        // character's first byte. With limit 5 and a three-byte character at bytes 3 to 5, the end
        // goes 5, 4, 3 and the whole character is left out. Text within the limit is returned
        // whole.
        qsizetype end = std::min(limit, m_out.size());
        while (end > 0 && end < m_out.size() && (static_cast<unsigned char>(m_out[end]) & 0xC0) == 0x80) --end;
        return m_out.first(end);
    }
    void value(const QJsonValue &value, bool mask) { appendValue(value, 0, mask); }

    void member(QLatin1String name, const QJsonValue &value, bool mask = false) {
        m_out += m_first ? "\n  " : ",\n  ";
        m_first = false;
        appendString(name);
        m_out += ": ";
        appendValue(value, 1, mask);
    }

    // Moves the buffer out, so the writer is spent after this call.
    QByteArray finish() {
        m_out += "\n}";
        return std::move(m_out);
    }

private:
    void indent(int depth) {
        m_out += '\n';
        m_out.append(depth * 2, ' ');
    }

    // Tested between values, not inside them: one long string may run well past the budget, which
    // is why the text still has to go through cut().
    bool overBudget() const { return m_budget > 0 && m_out.size() > m_budget; }

    void appendValue(const QJsonValue &value, int depth, bool mask) {
        // The caller may already have written the key and colon, so text that ran over budget need
        // not be valid JSON.
        if (overBudget()) return;
        switch (value.type()) {
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            if (object.isEmpty()) {
                m_out += "{}";
                return;
            }
            m_out += '{';
            bool first = true;
            // QJsonObject iterates in key order, so nested members come out sorted, unlike those
            // of the record itself.
            for (auto it = object.constBegin(); it != object.constEnd() && !overBudget(); ++it) {
                if (!first) m_out += ',';
                first = false;
                indent(depth + 1);
                const QString key = it.key();
                appendString(key);
                m_out += ": ";
                // The mask replaces the whole value, even an object or array, so nothing below a
                // secret name is visited. The flag is passed down, so secrets at greater depth are
                // masked as well.
                if (mask && isSecretName(key)) appendString(ApiLogger::kMasked);
                else appendValue(it.value(), depth + 1, mask);
            }
            indent(depth);
            m_out += '}';
            return;
        }
        case QJsonValue::Array: {
            const QJsonArray array = value.toArray();
            if (array.isEmpty()) {
                m_out += "[]";
                return;
            }
            m_out += '[';
            bool first = true;
            for (const QJsonValue &item : array) {
                if (overBudget()) break;
                if (!first) m_out += ',';
                first = false;
                indent(depth + 1);
                appendValue(item, depth + 1, mask);
            }
            indent(depth);
            m_out += ']';
            return;
        }
        case QJsonValue::String: appendString(value.toString()); return;
        case QJsonValue::Bool: m_out += value.toBool() ? "true" : "false"; return;
        case QJsonValue::Double: appendNumber(value.toDouble()); return;
        // Covers both null and undefined values.
        default: m_out += "null"; return;
        }
    }

    void appendNumber(double v) {
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(v)) {
            m_out += "null";
        } else if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) {
            // Whole numbers below 2^53 are written as plain integers, so 5.0 gives "5" and no
            // exponent appears; the bound also keeps the cast within qint64. Others take the
            // shortest text that reads back the same.
            m_out += QByteArray::number(static_cast<qint64>(v));
        } else {
            m_out += QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
        }
    }

    void appendString(QStringView text) {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        // Escaping works on the UTF-8 bytes: those of non-ASCII characters are all 0x80 or above,
        // so they cannot be mistaken for a quote, backslash or control character and pass through
        // unchanged.
        const QByteArray utf8 = text.toUtf8();
        qsizetype plainFrom = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            // Copies the run of plain bytes before the escaped one in a single append. For a"b
            // this writes a, then the escaped quote; the append after the loop adds b.
            m_out.append(utf8.constData() + plainFrom, i - plainFrom);
            plainFrom = i + 1;
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            default:
                m_out += "\\u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xF];
            }
        }
        m_out.append(utf8.constData() + plainFrom, utf8.size() - plainFrom);
        m_out += '"';
    }
    void appendString(QLatin1String text) { appendString(QString(text)); }

    QByteArray m_out;
    bool m_first = true;
    qsizetype m_budget = 0;
};

// Writes a reply's body as "<name>", masked; a body larger than the request's log limit is
// written as the first `logBodyLimit` bytes of its masked text (a string), followed by
// `sizeName`, the body's size in bytes as received.
void bodyMembers(RecordWriter &record, QLatin1String name, QLatin1String sizeName, const ApiResponse &response) {
    // The limit is compared with the size as received, not with the indented text, so a body just
    // within it may take more room in the log.
    const qsizetype limit = response.request.logBodyLimit;
    // A row list left undecoded is decoded here as far as the log shows it.
    const auto shown = [&response](qsizetype bytes) {
        if (!response.undecodedRows) return response.data;
        // A bound of 0 stands for the whole body. If the bytes do not parse to an object, the
        // response's data is shown as it stands.
        const QByteArray head = bytes > 0 ? json::withFirstRows(response.rawBody, *response.undecodedRows, bytes)
                                          : response.rawBody;
        const QJsonDocument doc = QJsonDocument::fromJson(head);
        return doc.isObject() ? QJsonValue(doc.object()) : response.data;
    };
    if (limit <= 0 || response.rawBody.size() <= limit) {
        record.member(name, shown(0), true);
        return;
    }
    // The limit is above zero here; a budget of 0 would mean unbounded. For a limit of 1000 and a
    // body of 5000 bytes, up to about 2000 bytes of rows are decoded, at most 1000 bytes of text
    // are kept and the size member says 5000.
    RecordWriter text = RecordWriter::bounded(limit);
    // Twice the bound: masking may shorten what the rows hold.
    text.value(shown(2 * limit), true);
    // Masking was done while the text was written, and must be: once the body is a string, its
    // member names can no longer be told apart.
    record.member(name, QString::fromUtf8(text.cut(limit)));
    record.member(sizeName, double(response.rawBody.size()));
}

QString timestamp(const ApiLogFiles &files) {
    return files.clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The URL with the values of secret query parameters masked.
QString maskedUrl(const QUrl &url) {
    if (!url.hasQuery()) return url.toString(QUrl::FullyEncoded);
    QUrlQuery query(url);
    // Items stay percent-encoded so that an encoded "&" or "=" inside a value is not taken for a
    // separator when the query is put together again.
    auto items = query.queryItems(QUrl::FullyEncoded);
    bool changed = false;
    for (auto &[name, value] : items) {
        // The name is decoded for the test, so "%74oken" is recognised as "token".
        if (isSecretName(QUrl::fromPercentEncoding(name.toUtf8()))) {
            value = ApiLogger::kMasked;
            changed = true;
        }
    }
    // Without a secret the original URL is written, not a rebuilt query.
    if (!changed) return url.toString(QUrl::FullyEncoded);
    QUrl copy(url);
    QUrlQuery masked;
    masked.setQueryItems(items);
    copy.setQuery(masked.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded);
}

QJsonObject requestHeaders(const HttpHeaders &headers) {
    QJsonObject out;
    for (const auto &[name, value] : headers.fields()) {
        const QString key = QString::fromLatin1(name);
        // Names keep their letter case here, and a repeated name would keep its last value.
        out.insert(key, ApiLogger::isSecretHeader(name) ? ApiLogger::kMasked : QString::fromUtf8(value));
    }
    return out;
}

QJsonObject responseHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers) {
    QJsonObject out;
    for (const auto &[name, value] : headers) {
        const QString key = QString::fromLatin1(name).toLower();
        // A secret header becomes a single string, not an array, however many times it occurs.
        if (ApiLogger::isSecretHeader(name)) {
            out.insert(key, ApiLogger::kMasked);
            continue;
        }
        // A name not seen before yields an empty array, so repeated headers collect in order: two
        // "Vary" fields give "vary" with two values.
        QJsonArray values = out.value(key).toArray();
        values.append(QString::fromUtf8(value));
        out.insert(key, values);
    }
    return out;
}

QJsonValue orNull(const std::optional<QJsonValue> &value) { return value ? *value : QJsonValue(QJsonValue::Null); }

} // namespace

// A null pointer selects the process-wide files.
ApiLogger::ApiLogger(std::shared_ptr<ApiLogFiles> files) : m_files(files ? std::move(files) : ApiLogFiles::shared()) {}

// Prepares the shared files, not those given to a constructor; a logger with its own files records
// nothing until these are initialized themselves.
void ApiLogger::initialize() { ApiLogFiles::shared()->initialize(); }

void ApiLogger::clearOldLogs() { ApiLogFiles::shared()->clearOldLogs(); }

// Compares without regard to letter case, and the name test also catches headers such as
// "X-Access-Token".
bool ApiLogger::isSecretHeader(const QByteArray &name) {
    const QString lower = QString::fromLatin1(name).toLower();
    return lower == QLatin1String("authorization") || lower == QLatin1String("cookie") ||
           lower == QLatin1String("set-cookie") || isSecretName(lower);
}

void ApiLogger::onRequest(ApiRequest &request) {
    if (!m_files->isInitialized()) return;
    // A multipart body has no JSON form; such a request is not recorded.
    if (request.multipart) return;
    RecordWriter record;
    record.member(QLatin1String("type"), QStringLiteral("request"));
    record.member(QLatin1String("timestamp"), timestamp(*m_files));
    record.member(QLatin1String("method"), QString::fromLatin1(request.method));
    record.member(QLatin1String("url"), maskedUrl(request.url));
    record.member(QLatin1String("headers"), requestHeaders(request.headers));
    // Body and query parameters are masked by member name; a request without a body is recorded
    // with null.
    record.member(QLatin1String("body"), orNull(request.json), true);
    record.member(QLatin1String("queryParameters"), request.queryParameters, true);
    m_files->appendRecord(record.finish());
}

std::optional<ApiFailure> ApiLogger::onResponse(ApiResponse &response) {
    if (!m_files->isInitialized()) return std::nullopt;
    // Measured on the steady clock, so a change of the system time does not distort the duration.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               response.request.startedAt);
    RecordWriter record;
    record.member(QLatin1String("type"), QStringLiteral("response"));
    record.member(QLatin1String("timestamp"), timestamp(*m_files));
    record.member(QLatin1String("method"), QString::fromLatin1(response.request.method));
    record.member(QLatin1String("url"), maskedUrl(response.request.url));
    record.member(QLatin1String("statusCode"), response.statusCode);
    record.member(QLatin1String("statusMessage"), response.statusMessage);
    record.member(QLatin1String("headers"), responseHeaders(response.headers));
    bodyMembers(record, QLatin1String("data"), QLatin1String("dataSize"), response);
    record.member(QLatin1String("duration"), QString(QString::number(elapsed.count()) + QStringLiteral("ms")));
    m_files->appendRecord(record.finish());
    // No failure is returned, so logging does not stop the answer from reaching later
    // interceptors.
    return std::nullopt;
}

void ApiLogger::onError(const ApiFailure &failure) {
    if (!m_files->isInitialized()) return;
    const auto &response = failure.response();
    RecordWriter record;
    record.member(QLatin1String("type"), QStringLiteral("error"));
    record.member(QLatin1String("timestamp"), timestamp(*m_files));
    record.member(QLatin1String("method"), QString::fromLatin1(failure.request().method));
    record.member(QLatin1String("url"), maskedUrl(failure.request().url));
    record.member(QLatin1String("errorType"), apiFailureTypeName(failure.type()));
    record.member(QLatin1String("errorMessage"),
                  failure.message() ? QJsonValue(*failure.message()) : QJsonValue(QJsonValue::Null));
    // Stays null when no answer arrived, as with a connection error.
    record.member(QLatin1String("statusCode"),
                  response ? QJsonValue(response->statusCode) : QJsonValue(QJsonValue::Null));
    // The member is written in either case, so error records keep the same shape; the size member
    // appears just for a cut body.
    if (response) bodyMembers(record, QLatin1String("responseData"), QLatin1String("responseDataSize"), *response);
    else record.member(QLatin1String("responseData"), QJsonValue(QJsonValue::Null));
    m_files->appendRecord(record.finish());
}

} // namespace qev
