#pragma once

// FakeBackOffice: an HTTP/1.1 server on 127.0.0.1 that plays the back office, in-process for the
// tests and in the demo-backoffice program. It routes by method and path, records every request
// for assertions and can play faults (error replies, bad bodies, stalls, dropped connections).
//
// How a feature adds its endpoints (one file per feature area, so features never collide):
//  - Data several features share (users, stores, tokens) lives in FakeState (fake_state.h). A
//    feature's own data goes in a struct in its own header, reached with
//    `fake.state().feature<MyFeatureData>()`, created empty on first use.
//  - install_<area>_routes.cpp defines `void install<Area>Routes(FakeBackOffice &fake)`, which
//    registers handlers with route()/routePrefix(), or authRoute()/authRoutePrefix() for
//    endpoints that need a signed-in user (Bearer token issued at sign-in; 401 otherwise), and
//    ends with `QEV_FAKE_FEATURE(<area>, install<Area>Routes, seed<Area>Demo)` (fake_feature.h;
//    the seed function, or nullptr, adds the area's demo data after the core demo data).
//    Every FakeBackOffice installs every registered area; nothing else needs to be edited.
//  - Replies use the shapes the back office really sends (numbers as text, nested "data",
//    "success" false); where clients must cope with several, add a switch to FakeReplyVariants.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace qev {

struct FakeFault;
struct FakeReply;
struct FakeRequest;
struct FakeUser;
class FakeState;

class FakeBackOffice : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const FakeRequest &)>;
    // The user is the one the request's Bearer token was issued to. The reference stays valid
    // while FakeState::users is not resized.
    using UserHandler = std::function<FakeReply(const FakeRequest &, FakeUser &)>;

    explicit FakeBackOffice(QObject *parent = nullptr);
    ~FakeBackOffice() override;

    // Listens on 127.0.0.1; port 0 lets the system choose one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;                        // http://127.0.0.1:<port>
    QUrl url(const QString &pathAndQuery) const; // baseUrl() with the path (and query) given
    QString errorString() const;

    FakeState &state();

    // Routes match the method and either the exact path as sent or, for prefix routes, its
    // start; the longest matching prefix wins and the handler finds the percent-decoded
    // segments after the prefix in FakeRequest::rest. Registering a route again replaces it.
    // Unknown routes answer 404 with a JSON body.
    void route(const QByteArray &method, const QString &path, Handler handler);
    void routePrefix(const QByteArray &method, const QString &prefix, Handler handler);
    void authRoute(const QByteArray &method, const QString &path, UserHandler handler);
    void authRoutePrefix(const QByteArray &method, const QString &prefix, UserHandler handler);
    // Whether an exact route for `method` and `path` is registered (by an area installed before).
    bool hasRoute(const QByteArray &method, const QString &path) const;

    // Faults. `path` is an exact path, or a prefix when it ends with "*" ("*" alone: every
    // path); `method` "*" means any method. A fault armed `times` times plays on the next
    // matching requests and is then gone; failAlways keeps playing until clearFaults().
    // The newest matching fault plays first.
    void failNext(const QByteArray &method, const QString &path, const FakeFault &fault, int times = 1);
    void failAlways(const QByteArray &method, const QString &path, const FakeFault &fault);
    void clearFaults();
    int faultHits(const QByteArray &method, const QString &path) const; // how often it played

    // Stalled requests wait until released (then their routes answer, or give the answer they
    // committed to before stalling) or the server is gone.
    int stalledCount() const;
    void releaseStalled();

    // Every request received, oldest first (with the same path rules as faults).
    QList<FakeRequest> requests() const;
    QList<FakeRequest> requestsTo(const QByteArray &method, const QString &path) const;
    FakeRequest lastRequest() const; // an empty request when there is none
    void clearRequests();

Q_SIGNALS:
    // Emitted for every request once it is recorded, before it is answered.
    void requestReceived(const QByteArray &method, const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qev
