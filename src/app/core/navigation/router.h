#pragma once

#include "core/navigation/route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QStackedWidget;

namespace qev {

namespace navigationdetail {
struct StackEntry;
struct PageCompletion;
} // namespace navigationdetail

struct RouterConfig {
    std::vector<Route> routes;
    // Consulted before the route's own redirects on every navigation (go, push, the start
    // location); a location it gives is entered in turn and consulted again.
    RouteRedirect redirect;
    // More redirects than this in one navigation show the error page.
    int redirectLimit = 5;
    QString initialLocation = QStringLiteral("/");
    // Builds the page shown when a navigation fails (state.error() says why); a plain page with
    // the centred text "Error: " and the description when unset.
    PageBuilder errorBuilder;
    // Handed to page builders through RouteState::container().
    ProviderContainer *container = nullptr;
};

// Maps locations to pages and keeps the page stacks: the root stack, and inside a shell route's
// frame the shell's own stack. `go` replaces the stacks with one page per level of the location
// (so going back from a nested page shows its parent), `push` puts one page on top and completes
// when it closes, `pop` closes the top page. Pages are shown in view(), which the app's root
// places in its layout.
//
// A router is owned by its QObject parent (the window's root, one router per window); its view and
// every page belong to it and are deleted with it, also when the view sits in another widget.
// Closed pages are deleted with deleteLater (the page may be the one whose button navigated).
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(RouterConfig config, QObject *parent = nullptr);
    ~Router() override;

    // The widget showing the current page; it goes with the router. The first call enters the
    // initial location.
    QWidget *view();
    // Enters the initial location, once. view() does this too.
    void start();

    void go(const QString &location, const QVariant &extra = {});
    // Puts the location's page on top; completes with the value the page is popped with (none
    // when it is closed otherwise, or the router goes away).
    QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {});
    // Puts a page that has no route of its own over everything (the location stays); completes
    // like push. The router takes ownership of `page`.
    QCoro::Task<QVariant> pushPage(QWidget *page);
    // Closes the top page with `result` (a PopAnswering page gives its own); false when there is
    // nothing to close.
    bool pop(const QVariant &result = {});
    bool canPop() const;

    // The location of the top page.
    QString location() const;
    RouteState state() const;
    // Every page of the stacks, bottom first, shells given by their pages (for tests and tools).
    QStringList stackLocations() const;

    // The router of the page (or overlay opened from it) that `object` belongs to; null if none.
    static Router *of(const QObject *object);
    // True when `object` belongs to a page the router has already closed (hidden, not yet deleted).
    static bool wasLeft(const QObject *object);

Q_SIGNALS:
    // After every change of the page stacks.
    void locationChanged(const QString &location);

private:
    struct Resolution;
    Resolution resolve(const QString &location, const QVariant &extra) const;
    void perform(const std::function<void()> &navigation);
    void goNow(const QString &location, const QVariant &extra);
    void pushNow(const QString &location, const QVariant &extra,
                 std::shared_ptr<navigationdetail::PageCompletion> completion);
    void showError(const RouteState &state, const QString &description,
                   std::shared_ptr<navigationdetail::PageCompletion> completion, bool asPush);
    QWidget *buildPage(const Route &route, const RouteState &state);
    navigationdetail::StackEntry makeShell(const Route *shell, const RouteState &state);
    QWidget *buildErrorPage(RouteState state, const QString &description);
    void refreshView();
    enum class Removal { deferred, immediate };
    void discard(navigationdetail::StackEntry &entry, const QVariant &result, Removal removal = Removal::deferred);
    RouteState withRouter(RouteState state) const;

    RouterConfig m_config;
    QPointer<QStackedWidget> m_view;
    std::vector<navigationdetail::StackEntry> m_stack;
    bool m_started = false;
    bool m_navigating = false;
    std::vector<std::function<void()>> m_pending;
};

// Goes back when there is a page to go back to, otherwise goes to `fallback`.
void popOrGo(Router &router, const QString &fallback);
// The same for the router that `context` belongs to; does nothing without one, or when the page
// of `context` was already closed (a flow that ends after its page went leaves the router alone).
void popOrGo(const QObject *context, const QString &fallback);
// Puts `location` on top in the router that `context` belongs to, without waiting for its page to
// close (a hub's way); nothing without a router or from a closed page.
void pushWithoutWaiting(const QObject *context, const QString &location);
// Replaces the current location in the router of `context` (a menu's way); nothing without one or
// from a closed page.
void goFrom(const QObject *context, const QString &location);

} // namespace qev
