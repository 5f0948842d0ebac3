/*
 * Answers HTTP requests from a route table, recording them and playing armed faults on the way.
 * Each connection parses its own requests and hands them to `handle`, which numbers and records
 * the request, emits `requestReceived`, then plays a matching fault or runs the route. Stalled
 * requests wait in a list until `releaseStalled` answers them. Routes, faults, requests and
 * connections share one `Private`, which must outlive the connections because they call back into
 * it.
 */
#include "backoffice/fake_back_office.h"

#include "backoffice/fake_fault.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_http_connection.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <optional>

namespace qev {

namespace {

struct Route {
    QByteArray method;
    QString path;
    bool prefix = false;
    FakeBackOffice::Handler handler;
};

// A spent fault (`remaining` 0) stays in the list, so `faultHits` can still count what it played.
struct ArmedFault {
    QByteArray method;
    QString pattern;
    FakeFault fault;
    int remaining = 1; // < 0: until cleared
    int hits = 0;
};

struct Stalled {
    QPointer<FakeHttpConnection> connection;
    FakeRequest request;
    std::optional<FakeReply> committed; // the route already ran and gave this answer
};

// `pattern` is an exact path, or a prefix when it ends with "*".
bool pathMatches(const QString &pattern, const QString &path) {
    if (pattern.endsWith(u'*')) return path.startsWith(QStringView(pattern).chopped(1));
    return pattern == path;
}

bool methodMatches(const QByteArray &pattern, const QByteArray &method) {
    return pattern == "*" || pattern.toUpper() == method;
}

// Splits before decoding, so an encoded slash stays inside its segment: "a%2Fb//c" gives "a/b" and
// "c", the empty part being dropped.
QStringList decodedSegments(const QString &encodedPath) {
    QStringList segments;
    for (const QString &segment : encodedPath.split(u'/', Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(segment.toLatin1()));
    return segments;
}

} // namespace

struct FakeBackOffice::Private {
    FakeBackOffice *q = nullptr;
    QTcpServer server;
    FakeState state;
    QList<Route> routes;
    QList<ArmedFault> faults;
    QList<FakeRequest> requests;
    QList<Stalled> stalled;
    QList<QPointer<FakeHttpConnection>> connections;
    int sequence = 0;

    // An exact route returns at once and so beats any prefix, whatever the registration order.
    // Among prefixes the longer wins: for "/a/b/7", "/a/b/" replaces "/a/". The pointer leads into
    // `routes` and holds only until a route is added.
    const Route *findRoute(const FakeRequest &request) const {
        const Route *best = nullptr;
        for (const Route &r : routes) {
            if (r.method != request.method) continue;
            if (!r.prefix) {
                if (r.path == request.path) return &r;
            } else if (request.path.startsWith(r.path) &&
                       (!best || !best->prefix || r.path.size() > best->path.size())) {
                best = &r;
            }
        }
        return best;
    }

    // Looks the route up at the time of the call, so a stalled request gets the handler registered
    // when it is released.
    FakeReply answer(const FakeRequest &request) const {
        if (const Route *r = findRoute(request)) {
            // A broken handler shows up as a 500 in the failing test rather than ending the run.
            try {
                return r->handler(request);
            } catch (const std::exception &e) {
                return FakeReply::failure(500, "Fake handler failed: " + QString::fromUtf8(e.what()));
            }
        }
        return FakeReply::failure(404, "Not found: " + QString::fromLatin1(request.method) + ' ' + request.path);
    }

    // Walks from newest to oldest and uses up one play. With failAlways armed first and failNext
    // for 2 after it, two matching requests get the newer fault and the third falls back to the
    // older one.
    std::optional<FakeFault> takeFault(const FakeRequest &request) {
        for (qsizetype i = faults.size() - 1; i >= 0; --i) {
            ArmedFault &f = faults[i];
            if (f.remaining == 0 || !methodMatches(f.method, request.method) || !pathMatches(f.pattern, request.path))
                continue;
            f.hits += 1;
            if (f.remaining > 0) f.remaining -= 1;
            return f.fault;
        }
        return std::nullopt;
    }

    void handle(FakeHttpConnection *connection, FakeRequest &request) {
        request.sequence = ++sequence;
        if (const Route *r = findRoute(request); r && r->prefix)
            request.rest = decodedSegments(request.path.mid(r->path.size()));
        // Recorded before the signal, so a slot already finds the request in `requests()`, with
        // `rest` filled in for prefix routes.
        requests.append(request);
        QPointer<FakeHttpConnection> guard(connection);
        Q_EMIT q->requestReceived(request.method, request.path);
        if (!guard) return;

        // Taken after the signal, so a slot can still arm a fault for this very request.
        const std::optional<FakeFault> fault = takeFault(request);
        if (!fault) {
            connection->send(answer(request));
            return;
        }
        switch (fault->kind) {
        case FakeFault::Kind::Reply: connection->send(fault->reply); break;
        case FakeFault::Kind::Truncated: connection->sendTruncated(fault->reply, fault->sentBytes); break;
        case FakeFault::Kind::Stall: stalled.append({guard, request, std::nullopt}); break;
        case FakeFault::Kind::Drop: connection->drop(); break;
        case FakeFault::Kind::DropAfterCommit:
            answer(request);
            if (guard) guard->drop();
            break;
        // The route runs now and its answer is kept for the release. A plain stall keeps none, so
        // its route runs, and changes state, only when released.
        case FakeFault::Kind::StallAfterCommit: stalled.append({guard, request, answer(request)}); break;
        case FakeFault::Kind::ReplyAfterCommit:
            answer(request);
            if (guard) guard->send(fault->reply);
            break;
        }
    }

    void accept() {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto *connection = new FakeHttpConnection(
                socket, [this](FakeHttpConnection *c, FakeRequest &r) { handle(c, r); }, q);
            connections.append(connection);
            // Deletion is deferred because the connection emits `closed` itself and must survive
            // its own signal.
            QObject::connect(connection, &FakeHttpConnection::closed, connection, [this, connection] {
                connections.removeAll(connection);
                connection->deleteLater();
            });
        }
    }
};

FakeBackOffice::FakeBackOffice(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {
    d->q = this;
    connect(&d->server, &QTcpServer::newConnection, this, [this] { d->accept(); });
    for (const FakeFeature &feature : fakefeatures::all())
        if (feature.install) feature.install(*this);
}

// A connection's destructor detaches from its socket before aborting it, so `closed` is not
// emitted and the list does not change while it is walked.
FakeBackOffice::~FakeBackOffice() {
    d->server.close();
    // Connections go first: they call back into d while open.
    for (const QPointer<FakeHttpConnection> &c : std::as_const(d->connections)) delete c.data();
}

bool FakeBackOffice::listen(quint16 port) { return d->server.listen(QHostAddress::LocalHost, port); }

quint16 FakeBackOffice::port() const { return d->server.serverPort(); }

QUrl FakeBackOffice::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

// `pathAndQuery` must start with "/", as it is appended right after the port. Strict parsing gives
// an invalid URL for malformed text instead of repairing it.
QUrl FakeBackOffice::url(const QString &pathAndQuery) const {
    return QUrl(baseUrl().toString() + pathAndQuery, QUrl::StrictMode);
}

QString FakeBackOffice::errorString() const { return d->server.errorString(); }

FakeState &FakeBackOffice::state() { return d->state; }

void FakeBackOffice::route(const QByteArray &method, const QString &path, Handler handler) {
    const QByteArray m = method.toUpper();
    for (Route &r : d->routes) {
        // An exact path and a prefix with the same text are separate routes, so neither replaces
        // the other.
        if (r.method == m && r.path == path && !r.prefix) {
            r.handler = std::move(handler);
            return;
        }
    }
    d->routes.append({m, path, false, std::move(handler)});
}

bool FakeBackOffice::hasRoute(const QByteArray &method, const QString &path) const {
    const QByteArray m = method.toUpper();
    return std::any_of(d->routes.cbegin(), d->routes.cend(),
                       [&](const Route &r) { return r.method == m && r.path == path && !r.prefix; });
}

void FakeBackOffice::routePrefix(const QByteArray &method, const QString &prefix, Handler handler) {
    const QByteArray m = method.toUpper();
    for (Route &r : d->routes) {
        if (r.method == m && r.path == prefix && r.prefix) {
            r.handler = std::move(handler);
            return;
        }
    }
    d->routes.append({m, prefix, true, std::move(handler)});
}

namespace {
// The token is looked up on each request, not at registration. `state` is held by reference and
// must outlive the route.
FakeBackOffice::Handler withUser(FakeState &state, FakeBackOffice::UserHandler handler) {
    return [&state, handler = std::move(handler)](const FakeRequest &request) {
        FakeUser *user = state.userForToken(request.bearerToken());
        if (!user) return FakeReply::failure(401, QStringLiteral("Invalid token"));
        return handler(request, *user);
    };
}
} // namespace

void FakeBackOffice::authRoute(const QByteArray &method, const QString &path, UserHandler handler) {
    route(method, path, withUser(d->state, std::move(handler)));
}

void FakeBackOffice::authRoutePrefix(const QByteArray &method, const QString &prefix, UserHandler handler) {
    routePrefix(method, prefix, withUser(d->state, std::move(handler)));
}

void FakeBackOffice::failNext(const QByteArray &method, const QString &path, const FakeFault &fault, int times) {
    // A negative count would mean "until cleared" in `takeFault`, so it arms nothing here, like 0.
    if (times <= 0) return;
    d->faults.append({method, path, fault, times, 0});
}

void FakeBackOffice::failAlways(const QByteArray &method, const QString &path, const FakeFault &fault) {
    d->faults.append({method, path, fault, -1, 0});
}

void FakeBackOffice::clearFaults() { d->faults.clear(); }

int FakeBackOffice::faultHits(const QByteArray &method, const QString &path) const {
    int hits = 0;
    for (const ArmedFault &f : d->faults)
        if (f.method.toUpper() == method.toUpper() && f.pattern == path) hits += f.hits;
    return hits;
}

// A client that gave up is not counted, though its entry stays in the list until the next release.
int FakeBackOffice::stalledCount() const {
    int count = 0;
    for (const Stalled &s : d->stalled)
        if (s.connection && s.connection->isOpen()) count += 1;
    return count;
}

void FakeBackOffice::releaseStalled() {
    // The list is emptied first, so a request that stalls during the loop would join a fresh one.
    // Faults are not consulted again. An entry whose connection has closed is discarded, and its
    // route never runs if it had not run before stalling.
    const QList<Stalled> stalled = std::exchange(d->stalled, {});
    for (const Stalled &s : stalled)
        if (s.connection && s.connection->isOpen())
            s.connection->send(s.committed ? *s.committed : d->answer(s.request));
}

QList<FakeRequest> FakeBackOffice::requests() const { return d->requests; }

QList<FakeRequest> FakeBackOffice::requestsTo(const QByteArray &method, const QString &path) const {
    QList<FakeRequest> result;
    for (const FakeRequest &r : d->requests)
        if (methodMatches(method, r.method) && pathMatches(path, r.path)) result.append(r);
    return result;
}

FakeRequest FakeBackOffice::lastRequest() const {
    return d->requests.isEmpty() ? FakeRequest{} : d->requests.constLast();
}

// `sequence` is not reset, so later requests go on from the last number.
void FakeBackOffice::clearRequests() { d->requests.clear(); }

} // namespace qev
