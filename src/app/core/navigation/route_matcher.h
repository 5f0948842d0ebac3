#pragma once

#include "core/navigation/route.h"

#include <optional>
#include <vector>

namespace qev {

// One level of a match: a route (or shell route) and the path matched up to it.
struct RouteMatchLevel {
    const Route *route = nullptr;
    QString matchedLocation;
    QString fullPath; // pattern up to this route
};

struct RouteMatch {
    std::vector<RouteMatchLevel> levels;
    QHash<QString, QString> pathParameters;
    QString fullPath;
};

// Finds the chain of routes that matches a path. Siblings are tried in table order, depth
// first, and a route whose children cannot complete the path gives way to the next sibling.
class RouteMatcher {
public:
    static std::optional<RouteMatch> match(const std::vector<Route> &routes, const QString &path);
    // The state of `location` for the given level of a match.
    static RouteState stateFor(const RouteState &location, const RouteMatch &match, const RouteMatchLevel &level);
};

} // namespace qev
