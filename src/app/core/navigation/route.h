#pragma once

#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace qev {

class Router;
class ProviderContainer;

// Where a navigation goes and what a page is built with: the location split into path and
// query, the parameters of the matched route and any extra value passed along.
class RouteState {
public:
    RouteState() = default;
    // A state for `location` ("/path?query"), not yet matched against the route table.
    explicit RouteState(const QString &location, QVariant extra = {});

    QString uri() const { return m_uri; }
    // The path without the query; "/" when empty, never with a trailing "/".
    QString path() const { return m_path; }
    QString query() const { return m_query.toString(QUrl::FullyEncoded); }
    // The part of the path matched up to the route being built ("/home/settings" for the
    // settings page of "/home/settings/staff").
    QString matchedLocation() const { return m_matchedLocation; }
    // The pattern of the matched route ("/home/settings/staff/:userId").
    QString fullPath() const { return m_fullPath; }
    QVariant extra() const { return m_extra; }

    // A path parameter, or an empty text when the route has none of that name.
    QString pathParameter(const QString &name) const { return m_pathParameters.value(name); }
    QHash<QString, QString> pathParameters() const { return m_pathParameters; }
    // A query parameter (decoded), or none when the location lacks it.
    std::optional<QString> queryParameter(const QString &name) const;
    QHash<QString, QString> queryParameters() const;

    // Set on the state given to the error page: what went wrong.
    std::optional<QString> error() const { return m_error; }

    // The router that built the page, and the container it was given (null without one).
    Router *router() const { return m_router; }
    ProviderContainer *container() const { return m_container; }

private:
    friend class Router;
    friend class RouteMatcher;
    QString m_uri;
    QString m_path;
    QUrlQuery m_query;
    QString m_matchedLocation;
    QString m_fullPath;
    QHash<QString, QString> m_pathParameters;
    QVariant m_extra;
    std::optional<QString> m_error;
    Router *m_router = nullptr;
    ProviderContainer *m_container = nullptr;
};

// Builds a page; the router takes ownership of the widget.
using PageBuilder = std::function<QWidget *(const RouteState &)>;
// Builds the frame of a shell route around `navigator`, the widget that shows the shell's own
// page stack; the frame must place it in its layout.
using ShellBuilder = std::function<QWidget *(const RouteState &, QWidget *navigator)>;
// Gives another location to go to, or none to stay. May throw; the error page then shows.
using RouteRedirect = std::function<std::optional<QString>(const RouteState &)>;

// One entry of the route table. `path` is the route's own part: absolute ("/products") at the top
// level and directly under a shell route, relative ("all", ":toppingId", ":categoryId/edit")
// below another route. A route without a builder only redirects or groups its children.
struct Route {
    QString path = {};
    PageBuilder builder = {};
    std::vector<Route> routes = {};
    RouteRedirect redirect = {};
    // Set for a shell route (made with Route::shell): no path of its own; the pages of its
    // routes are shown inside the frame it builds, in a page stack of their own. Shell routes
    // sit at the top level of the table.
    ShellBuilder shellBuilder = {};

    static Route shell(ShellBuilder builder, std::vector<Route> routes) {
        Route r;
        r.shellBuilder = std::move(builder);
        r.routes = std::move(routes);
        return r;
    }
    bool isShell() const { return static_cast<bool>(shellBuilder); }
};

// Builds a location from a path and query parameters, encoding the values.
QString buildLocation(const QString &path, const QList<std::pair<QString, QString>> &query = {});

} // namespace qev
