/*
 * Walks the route table depth first and returns the chain of routes whose patterns together use up
 * the segments of a path. Search keeps the chain so far and its path parameters, and undoes both
 * when a branch fails. match packs the successful chain, and stateFor combines a location with one
 * level of it. Levels point into the table, so the table must stay unchanged while a match is in
 * use.
 */
#include "core/navigation/route_matcher.h"

#include <QStringList>
#include <QUrl>

namespace qev {

namespace {

// The root path gives an empty list, so a route "/" matches without using a segment and its
// children start at position 0.
QStringList segmentsOf(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

QString locationOf(const QStringList &segments, qsizetype count) {
    return QLatin1Char('/') + QStringList(segments.mid(0, count)).join(QLatin1Char('/'));
}

QString joinPattern(const QString &parent, const QString &own) {
    if (own.startsWith(QLatin1Char('/'))) return own;
    if (parent.isEmpty() || parent == QLatin1String("/")) return QLatin1Char('/') + own;
    return parent + QLatin1Char('/') + own;
}

struct Search {
    const QStringList &segments;
    std::vector<RouteMatchLevel> levels;
    QHash<QString, QString> parameters;

    // Tries the routes from segments[position] on. On success levels and parameters hold the
    // answer; on failure both are as they were before the call.
    bool within(const std::vector<Route> &routes, qsizetype position, const QString &parentPattern) {
        for (const Route &route : routes) {
            if (route.isShell()) {
                // A shell uses no segment: its children start at the same position and inherit the
                // parent's pattern.
                levels.push_back({&route, locationOf(segments, position), parentPattern});
                if (within(route.routes, position, parentPattern)) return true;
                levels.pop_back();
                continue;
            }
            // An absolute path starts from the root; it only makes sense where nothing has been
            // matched yet (the top level, or directly under a shell route).
            const bool absolute = route.path.startsWith(QLatin1Char('/'));
            if (absolute && position != 0) continue;
            const QStringList pattern = segmentsOf(route.path);
            if (position + pattern.size() > segments.size()) continue;
            QHash<QString, QString> found;
            bool matches = true;
            for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
                const QString &part = pattern[i];
                const QString &actual = segments[position + i];
                if (part.startsWith(QLatin1Char(':'))) {
                    // Decoded after the split, so an id holding "%2F" stays one segment.
                    found.insert(part.mid(1), QUrl::fromPercentEncoding(actual.toUtf8()));
                } else {
                    matches = part == actual;
                }
            }
            if (!matches) continue;
            const qsizetype next = position + pattern.size();
            const QString pattern_ = joinPattern(parentPattern, route.path);
            const QHash<QString, QString> saved = parameters;
            parameters.insert(found);
            levels.push_back({&route, locationOf(segments, next), pattern_});
            // A route that only groups cannot end a match itself; its children still get a try,
            // even with no segments left.
            if (next == segments.size() && (route.builder || route.redirect)) return true;
            if (within(route.routes, next, pattern_)) return true;
            levels.pop_back();
            parameters = saved;
        }
        return false;
    }
};

} // namespace

std::optional<RouteMatch> RouteMatcher::match(const std::vector<Route> &routes, const QString &path) {
    const QStringList segments = segmentsOf(path);
    Search search{segments, {}, {}};
    if (!search.within(routes, 0, QString())) return std::nullopt;
    RouteMatch result;
    result.levels = std::move(search.levels);
    result.pathParameters = std::move(search.parameters);
    result.fullPath = result.levels.empty() ? QString() : result.levels.back().fullPath;
    return result;
}

RouteState RouteMatcher::stateFor(const RouteState &location, const RouteMatch &match, const RouteMatchLevel &level) {
    RouteState state = location;
    state.m_matchedLocation = level.matchedLocation;
    state.m_fullPath = level.fullPath;
    state.m_pathParameters = match.pathParameters;
    return state;
}

} // namespace qev
