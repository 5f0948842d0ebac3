/*
 * Splits a location into a normalised path and a query, then joins them into the uri by which the
 * router compares locations. RouteState's constructor does this once, and the getters work from
 * its results. For example "home/?a=1#top" gives path "/home", query "a=1" and uri "/home?a=1".
 */
#include "core/navigation/route.h"

#include <QUrl>

namespace qev {

namespace {
QString normalisedPath(QString path) {
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}
} // namespace

RouteState::RouteState(const QString &location, QVariant extra) : m_extra(std::move(extra)) {
    QString path = location;
    QString query;
    // A fragment means nothing to the router; it is dropped.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) path.truncate(hash);
    // Searched after the fragment is cut, so a "?" inside the fragment starts no query.
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        query = path.mid(mark + 1);
        path.truncate(mark);
    }
    m_path = normalisedPath(path);
    m_query = QUrlQuery(query);
    const QString encodedQuery = m_query.toString(QUrl::FullyEncoded);
    m_uri = encodedQuery.isEmpty() ? m_path : m_path + QLatin1Char('?') + encodedQuery;
    m_matchedLocation = m_path;
}

std::optional<QString> RouteState::queryParameter(const QString &name) const {
    if (!m_query.hasQueryItem(name)) return std::nullopt;
    return m_query.queryItemValue(name, QUrl::FullyDecoded);
}

QHash<QString, QString> RouteState::queryParameters() const {
    QHash<QString, QString> result;
    for (const auto &[key, value] : m_query.queryItems(QUrl::FullyDecoded)) {
        // The first value of a repeated name wins: "a=1&a=2" gives "1".
        if (!result.contains(key)) result.insert(key, value);
    }
    return result;
}

// Only names and values are encoded, so path must already be: ("q", "a&b") on "/p" gives
// "/p?q=a%26b".
QString buildLocation(const QString &path, const QList<std::pair<QString, QString>> &query) {
    if (query.isEmpty()) return path;
    QStringList parts;
    for (const auto &[key, value] : query) {
        parts << QString::fromUtf8(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                     QString::fromUtf8(QUrl::toPercentEncoding(value));
    }
    return path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

} // namespace qev
