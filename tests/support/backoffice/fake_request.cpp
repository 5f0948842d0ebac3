/*
 * Turns the raw parts of a received request into the fields that routes and assertions read.
 * completeRequest() does the work once target, headers and body are set: it splits the target into
 * path, segments and query, then parses the body as JSON or as multipart parts. The lookup methods
 * search those results and give an empty value or null when nothing matches. Header lookups rely
 * on the stored names being lower-cased already.
 */
#include "backoffice/fake_request.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace qev {

bool FakeRequest::hasQuery(const QString &key) const {
    for (const auto &item : query)
        if (item.first == key) return true;
    return false;
}

QString FakeRequest::queryValue(const QString &key) const {
    for (const auto &item : query)
        if (item.first == key) return item.second;
    return {};
}

QByteArray FakeRequest::header(const QByteArray &name) const { return headers.value(name.toLower()); }

QString FakeRequest::bearerToken() const {
    const QByteArray value = header("authorization").trimmed();
    // The scheme name matches in any letter case, and its seven characters include the space, so
    // "bearer abc" gives "abc" and a lone "Bearer" gives nothing.
    if (value.size() < 7 || value.left(7).toLower() != "bearer ") return {};
    return QString::fromUtf8(value.mid(7).trimmed());
}

const FakeMultipartPart *FakeRequest::part(const QString &name) const {
    for (const auto &p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

namespace fakehttp {
namespace {

// The value of `key` in a header such as `form-data; name="file"; filename="a b.png"`.
QByteArray headerParameter(const QByteArray &header, const QByteArray &key) {
    qsizetype i = 0;
    const qsizetype n = header.size();
    while (i < n) {
        const qsizetype semi = header.indexOf(';', i);
        // Text before the first semicolon, such as form-data, is skipped because parameters start
        // after it.
        if (semi < 0) return {};
        i = semi + 1;
        while (i < n && header[i] == ' ') ++i;
        const qsizetype eq = header.indexOf('=', i);
        if (eq < 0) return {};
        const QByteArray name = header.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray value;
        if (i < n && header[i] == '"') {
            ++i;
            while (i < n && header[i] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (header[i] == '\\' && i + 1 < n) ++i;
                value += header[i++];
            }
            ++i; // closing quote
        } else {
            const qsizetype end = header.indexOf(';', i);
            value = header.mid(i, end < 0 ? -1 : end - i).trimmed();
            // Stops on the semicolon itself, since the next round searches for one from here.
            i = end < 0 ? n : end;
        }
        if (name == key) return value;
    }
    return {};
}

QJsonValue parseJson(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Undefined marks a body that is not JSON, which is what isJson() tests.
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

QList<FakeMultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body) {
    QList<FakeMultipartPart> parts;
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) return parts;
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty()) return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") break; // closing delimiter
        if (body.mid(pos, 2) == "\r\n") pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0) break;
        // The line break before the delimiter belongs to the delimiter, not to the data. A part
        // with no delimiter after it is dropped.
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headEnd + 4);
        if (next < 0) break;
        FakeMultipartPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes
        // off.
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const QByteArray disposition = part.headers.value("content-disposition");
        part.name = QString::fromUtf8(headerParameter(disposition, "name"));
        part.fileName = QString::fromUtf8(headerParameter(disposition, "filename"));
        part.contentType = part.headers.value("content-type");
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Skips the line break so that pos stands on the next delimiter, as the loop expects.
        pos = next + 2;
    }
    return parts;
}

void completeRequest(FakeRequest &request) {
    const qsizetype q = request.target.indexOf('?');
    request.path = QString::fromLatin1(q < 0 ? request.target : request.target.left(q));
    request.segments.clear();
    // Splits before decoding, so an encoded slash stays inside its segment: /a%2Fb/c gives "a/b"
    // and "c".
    for (const QString &segment : request.path.split(u'/', Qt::SkipEmptyParts))
        request.segments.append(QUrl::fromPercentEncoding(segment.toLatin1()));
    request.query.clear();
    if (q >= 0) {
        const QUrlQuery query(QString::fromLatin1(request.target.mid(q + 1)));
        request.query = query.queryItems(QUrl::FullyDecoded);
    }
    const QByteArray contentType = request.header("content-type").toLower();
    request.json = QJsonValue(QJsonValue::Undefined);
    // A body sent without a content type is tried as JSON too.
    if (!request.body.isEmpty() && (contentType.isEmpty() || contentType.contains("json")))
        request.json = parseJson(request.body);
    // Takes the header as sent, not the lower-cased copy, because the boundary must match the body
    // letter for letter.
    request.parts = parseMultipart(request.header("content-type"), request.body);
}

} // namespace fakehttp

} // namespace qev
