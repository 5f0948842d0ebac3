/*
 * Keeps a stack of pages and shows the top one in a QStackedWidget. go and push hand their work to
 * perform, which runs one navigation at a time; resolve follows redirects and matches the route
 * table, then goNow replaces the stack, reusing entries that still fit, or pushNow adds one page.
 * A shell entry holds a page stack of its own inside its frame. Closed entries go through discard,
 * which removes their widgets and completes the push waiting for them. After a navigation or a
 * pop, refreshView shows the new top and emits locationChanged.
 */
#include "core/navigation/router.h"

#include "core/navigation/pop_answering.h"
#include "core/navigation/route_matcher.h"
#include "core/utils/async.h"
#include "core/utils/context_lookup.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr const char *kRouterProperty = "qevRouter";
// Set on a page the router has closed: it stays alive until its deferred delete, and a flow of
// that page ending in between must not move the router from wherever it is now.
constexpr const char *kLeftProperty = "qevRouterLeft";
}

namespace navigationdetail {

// Shared by the stack entry and the coroutine waiting for the page, so it lives until both have
// let go of it. result must be set before signal.done.
struct PageCompletion {
    asyncdetail::Completion signal;
    QVariant result;
};

// A page, or a shell frame when isShell is set; navigator then shows the entries in pages, and
// widget is the frame around it. Routes are compared by address, so route must keep pointing into
// m_config.routes.
struct StackEntry {
    const Route *route = nullptr; // null for an error page
    RouteState state;
    // Pages of a go are reused by the next go when route, matched location and query agree;
    // pushed pages and error pages have no key and are never reused.
    QString key;
    QString location; // what Router::location() says while this page is on top
    QPointer<QWidget> widget;
    std::shared_ptr<PageCompletion> completion;
    bool isShell = false;
    QPointer<QStackedWidget> navigator;
    std::vector<StackEntry> pages;
    bool taken = false; // moved into the new stack
};

namespace {
// Only the first completion counts, and a null one (a page that go built) is accepted. done is set
// before the signal, so a late waitFor returns at once instead of waiting for a signal that has
// already gone.
void complete(const std::shared_ptr<PageCompletion> &completion, const QVariant &result) {
    if (!completion || completion->signal.done) return;
    completion->result = result;
    completion->signal.done = true;
    Q_EMIT completion->signal.finished();
}

QCoro::Task<QVariant> waitFor(std::shared_ptr<PageCompletion> completion) {
    if (!completion->signal.done) co_await qCoro(&completion->signal, &asyncdetail::Completion::finished);
    QVariant result = completion->result;
    co_return result;
}

void placeIn(QStackedWidget *stack, QWidget *widget) {
    if (stack && widget && stack->indexOf(widget) < 0) stack->addWidget(widget);
}

// The page that location() and state() report: a shell itself does not count, only the last page
// inside it. The pointer is good until the stack changes.
const StackEntry *topPage(const std::vector<StackEntry> &stack) {
    if (stack.empty()) return nullptr;
    const StackEntry &top = stack.back();
    if (top.isShell) return top.pages.empty() ? nullptr : &top.pages.back();
    return &top;
}
} // namespace

} // namespace navigationdetail

using navigationdetail::PageCompletion;
using navigationdetail::StackEntry;

struct Router::Resolution {
    RouteState state;
    std::optional<RouteMatch> match;
    QString error;
};

Router::Router(RouterConfig config, QObject *parent) : QObject(parent), m_config(std::move(config)) {
    m_view = new QStackedWidget();
    m_view->setObjectName(QStringLiteral("routerView"));
    // Router::of finds the router through this property; the QPointer reads null once the router
    // is gone.
    m_view->setProperty(kRouterProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

Router::~Router() {
    std::vector<StackEntry> stack = std::move(m_stack);
    m_stack.clear();
    // The pages go at once: a later turn of the loop may not come. No page is running its own
    // code here, since the router goes with its owner (the window's root). Whoever waits for a
    // pushed page is told now, with no value.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) discard(*it, QVariant(), Removal::immediate);
    delete m_view.data();
}

QWidget *Router::view() {
    start();
    return m_view;
}

// The other navigations set m_started too, so one made before the view is first asked for takes
// the place of the initial location.
void Router::start() {
    if (m_started) return;
    m_started = true;
    go(m_config.initialLocation);
}

RouteState Router::withRouter(RouteState state) const {
    state.m_router = const_cast<Router *>(this);
    state.m_container = m_config.container;
    return state;
}

// Loops until a location needs no further redirect: the general redirect is asked first, then
// those of the matched routes from the outermost in, and a hit starts over with the new location.
// A std::exception thrown by a redirect comes back as the error text.
Router::Resolution Router::resolve(const QString &location, const QVariant &extra) const {
    RouteState state(location, extra);
    QStringList chain{state.uri()};
    int redirects = 0;
    for (;;) {
        std::optional<QString> next;
        try {
            if (m_config.redirect) next = m_config.redirect(withRouter(state));
            // A redirect to the location already being resolved counts as none. Comparing uris
            // evens out the spelling: "/login/" equals "/login".
            if (next && RouteState(*next).uri() == state.uri()) next.reset();
            if (!next) {
                std::optional<RouteMatch> match = RouteMatcher::match(m_config.routes, state.path());
                if (!match) return {state, std::nullopt, QStringLiteral("no routes for location: ") + state.uri()};
                for (const RouteMatchLevel &level : match->levels) {
                    if (!level.route->redirect) continue;
                    auto own = level.route->redirect(withRouter(RouteMatcher::stateFor(state, *match, level)));
                    if (own && RouteState(*own).uri() != state.uri()) {
                        next = own;
                        break;
                    }
                }
                if (!next) return {state, std::move(match), QString()};
            }
        } catch (const std::exception &e) {
            return {state, std::nullopt, QString::fromUtf8(e.what())};
        }
        RouteState target(*next, state.extra());
        // Checked before the target is added. With "/a" sent to "/b" and "/b" sent back, the
        // second target is already in the chain, and the text ends in "/a => /b => /a".
        const bool seen = chain.contains(target.uri());
        chain << target.uri();
        if (seen)
            return {target, std::nullopt,
                    QStringLiteral("redirect loop detected ") + chain.join(QStringLiteral(" => "))};
        // With a redirectLimit of 5, five redirects are followed and the sixth ends in an error.
        if (++redirects > m_config.redirectLimit)
            return {target, std::nullopt, QStringLiteral("too many redirects ") + chain.join(QStringLiteral(" => "))};
        state = target;
    }
}

void Router::perform(const std::function<void()> &navigation) {
    // A navigation started while another one builds its pages runs right after it.
    m_pending.push_back(navigation);
    // The outer call's loop runs the queued work, so a go or push from a page builder returns
    // before its navigation has happened. Outside a navigation it has happened by the time perform
    // returns.
    if (m_navigating) return;
    m_navigating = true;
    while (!m_pending.empty()) {
        // Copied and erased before it runs, since it may add to m_pending and move the vector's
        // storage.
        auto next = m_pending.front();
        m_pending.erase(m_pending.begin());
        next();
    }
    m_navigating = false;
}

void Router::go(const QString &location, const QVariant &extra) {
    m_started = true;
    perform([this, location, extra] { goNow(location, extra); });
}

QCoro::Task<QVariant> Router::push(const QString &location, const QVariant &extra) {
    m_started = true;
    // Made before navigating, so the returned task works even when the navigation is still queued
    // or the page has already closed again.
    auto completion = std::make_shared<PageCompletion>();
    perform([this, location, extra, completion] { pushNow(location, extra, completion); });
    return navigationdetail::waitFor(completion);
}

// Puts a ready-made widget on the outer stack, above any shell frame, without a route. It takes
// the state and location of the page beneath, so location() stays the same; having no key, it is
// closed by the next go.
QCoro::Task<QVariant> Router::pushPage(QWidget *page) {
    m_started = true;
    auto completion = std::make_shared<PageCompletion>();
    StackEntry entry;
    entry.state = state();
    entry.location = location();
    entry.widget = page;
    entry.completion = completion;
    m_stack.push_back(std::move(entry));
    refreshView();
    return navigationdetail::waitFor(completion);
}

// Falls back to a plain label when no error builder is set, or when that builder throws a
// std::exception or returns null.
QWidget *Router::buildErrorPage(RouteState state, const QString &description) {
    state.m_error = description;
    state = withRouter(state);
    if (m_config.errorBuilder) {
        try {
            if (QWidget *page = m_config.errorBuilder(state)) return page;
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("❌ Error page failed: %1").arg(QString::fromUtf8(e.what()));
        }
    }
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("routerErrorPage"));
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(QStringLiteral("Error: ") + description, page);
    text->setObjectName(QStringLiteral("routerErrorText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    return page;
}

QWidget *Router::buildPage(const Route &route, const RouteState &state) {
    // A page that fails to build shows the error page in its place instead of ending the app.
    try {
        if (QWidget *page = route.builder(withRouter(state))) return page;
        return buildErrorPage(state, QStringLiteral("no page built for location: ") + state.uri());
    } catch (const std::exception &e) {
        return buildErrorPage(state, QString::fromUtf8(e.what()));
    }
}

StackEntry Router::makeShell(const Route *shell, const RouteState &state) {
    StackEntry frame;
    frame.route = shell;
    frame.isShell = true;
    frame.state = state;
    frame.location = state.uri();
    // Made first, because the shell builder has to place it in its frame. If that builder throws
    // or returns null, the bare navigator becomes the frame and the pages still show.
    frame.navigator = new QStackedWidget();
    frame.navigator->setObjectName(QStringLiteral("shellNavigator"));
    try {
        frame.widget = shell->shellBuilder(state, frame.navigator);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ Shell failed: %1").arg(QString::fromUtf8(e.what()));
    }
    if (!frame.widget) frame.widget = frame.navigator;
    return frame;
}

// Replaces the stack with the pages of the matched chain, parents included, so pop leads to the
// parent. In a go from "/home/settings" to "/home/settings/staff", with a page at each level, the
// first two pages are kept and only the last is built.
void Router::goNow(const QString &location, const QVariant &extra) {
    Resolution resolution = resolve(location, extra);
    if (!resolution.match) {
        showError(resolution.state, resolution.error, nullptr, false);
        return;
    }
    const auto &levels = resolution.match->levels;
    size_t leaf = levels.size();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].route->isShell() && levels[i].route->builder) leaf = i;
    }
    if (leaf == levels.size()) {
        // Only routes without pages matched (a route whose own redirect gave none).
        showError(resolution.state, QStringLiteral("no page for location: ") + resolution.state.uri(), nullptr, false);
        return;
    }

    std::vector<StackEntry> old = std::move(m_stack);
    m_stack.clear();
    std::vector<StackEntry> next;
    std::vector<StackEntry> oldShellPages;
    std::vector<StackEntry> *oldPages = &old;
    std::optional<size_t> shellIndex;
    // Pages whose route and location stay are kept (with their state); the rest is closed.
    const auto reusable = [](std::vector<StackEntry> &from, size_t index, const Route *route, const QString &key) {
        return index < from.size() && !from[index].taken && from[index].route == route && from[index].key == key &&
               !key.isEmpty();
    };
    for (size_t i = 0; i <= leaf; ++i) {
        const RouteMatchLevel &level = levels[i];
        // A parent page stands for its own part of the path; the query and extra value belong
        // to the page the location names.
        const RouteState location = i == leaf ? resolution.state : RouteState(level.matchedLocation);
        const RouteState state = withRouter(RouteMatcher::stateFor(location, *resolution.match, level));
        // The extra value is not part of the key, so a go to the same location with another extra
        // keeps the page as built. A changed query affects the key of the leaf page, not of its
        // parents.
        const QString key = (level.route->isShell() ? QStringLiteral("shell:") : QString()) + state.uri();
        if (level.route->isShell()) {
            const size_t index = next.size();
            // A shell is matched by route and position, not by location, so its frame survives
            // moves between its pages.
            if (reusable(old, index, level.route, QStringLiteral("shell:"))) {
                next.push_back(std::move(old[index]));
                old[index].taken = true;
            } else {
                next.push_back(makeShell(level.route, state));
                next.back().key = QStringLiteral("shell:");
            }
            next.back().state = state;
            for (StackEntry &stale : oldShellPages) {
                if (!stale.taken) discard(stale, QVariant());
            }
            // From here on, pages are looked up in and added to this shell's own stack. A new
            // shell has no old pages, so nothing inside it is reused; the former shell's pages are
            // closed with their frame.
            oldShellPages = std::move(next.back().pages);
            next.back().pages.clear();
            oldPages = &oldShellPages;
            shellIndex = index;
            continue;
        }
        if (!level.route->builder) continue;
        std::vector<StackEntry> &target = shellIndex ? next[*shellIndex].pages : next;
        const size_t index = target.size();
        if (reusable(*oldPages, index, level.route, key)) {
            target.push_back(std::move((*oldPages)[index]));
            (*oldPages)[index].taken = true;
        } else {
            StackEntry entry;
            entry.route = level.route;
            entry.state = state;
            entry.location = state.uri();
            entry.key = key;
            entry.widget = buildPage(*level.route, state);
            target.push_back(std::move(entry));
        }
    }
    // Closing waits until the new pages are built. Pushed pages have no key, so they end up here
    // or in the next loop, and their waiters get an empty value.
    for (StackEntry &entry : oldShellPages) {
        if (!entry.taken) discard(entry, QVariant());
    }
    for (StackEntry &entry : old) {
        if (!entry.taken) discard(entry, QVariant());
    }
    m_stack = std::move(next);
    refreshView();
}

// Adds only the page the location names. Unlike goNow it builds no parent pages, so pop returns to
// whatever was on top before.
void Router::pushNow(const QString &location, const QVariant &extra, std::shared_ptr<PageCompletion> completion) {
    Resolution resolution = resolve(location, extra);
    if (!resolution.match) {
        showError(resolution.state, resolution.error, std::move(completion), true);
        return;
    }
    const auto &levels = resolution.match->levels;
    std::optional<size_t> leaf;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].route->isShell() && levels[i].route->builder) leaf = i;
    }
    if (!leaf) {
        showError(resolution.state, QStringLiteral("no page for location: ") + resolution.state.uri(),
                  std::move(completion), true);
        return;
    }
    const Route *shell = nullptr;
    for (size_t i = 0; i < *leaf; ++i) {
        if (levels[i].route->isShell()) shell = levels[i].route;
    }
    const RouteState state = withRouter(RouteMatcher::stateFor(resolution.state, *resolution.match, levels[*leaf]));
    StackEntry page;
    page.route = levels[*leaf].route;
    page.state = state;
    page.location = state.uri();
    page.completion = completion;
    page.widget = buildPage(*page.route, state);
    // With the same shell on top, the page joins the frame on show. Otherwise a new frame holding
    // this one page is pushed, and a pop with just that page in it takes the frame off whole.
    if (shell && !m_stack.empty() && m_stack.back().isShell && m_stack.back().route == shell) {
        m_stack.back().pages.push_back(std::move(page));
    } else if (shell) {
        StackEntry frame = makeShell(shell, state);
        frame.pages.push_back(std::move(page));
        m_stack.push_back(std::move(frame));
    } else {
        m_stack.push_back(std::move(page));
    }
    refreshView();
}

void Router::showError(const RouteState &state, const QString &description, std::shared_ptr<PageCompletion> completion,
                       bool asPush) {
    StackEntry entry;
    entry.state = withRouter(state);
    entry.state.m_error = description;
    entry.location = entry.state.uri();
    entry.completion = std::move(completion);
    entry.widget = buildErrorPage(state, description);
    // An error reached by go replaces the whole stack; one reached by push lies on top of it.
    if (!asPush) {
        std::vector<StackEntry> old = std::move(m_stack);
        m_stack.clear();
        for (StackEntry &e : old) discard(e, QVariant());
    }
    m_stack.push_back(std::move(entry));
    refreshView();
}

void Router::discard(StackEntry &entry, const QVariant &result, Removal removal) {
    // A shell's pages go before their frame, top page first. Only the top page gets result, so
    // closing a pushed frame with one page hands the value to the push that opened it; pages below
    // complete with an empty value.
    for (size_t i = entry.pages.size(); i-- > 0;) {
        discard(entry.pages[i], i + 1 == entry.pages.size() ? result : QVariant(), removal);
    }
    entry.pages.clear();
    const auto remove = [removal](QWidget *widget) {
        if (!widget) return;
        if (auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget())) stack->removeWidget(widget);
        widget->hide();
        widget->setProperty(kLeftProperty, QVariant::fromValue(QPointer<QObject>(widget)));
        // Deferred while navigating: the page may be the one whose button started it.
        if (removal == Removal::immediate) {
            delete widget;
        } else {
            widget->deleteLater();
        }
    };
    remove(entry.widget);
    // Read only now: deleting a shell's frame deletes its navigator with it.
    remove(entry.navigator);
    entry.widget = nullptr;
    entry.navigator = nullptr;
    navigationdetail::complete(entry.completion, result);
}

void Router::refreshView() {
    if (!m_view) return;
    for (StackEntry &entry : m_stack) {
        navigationdetail::placeIn(m_view, entry.widget);
        if (!entry.isShell) continue;
        for (StackEntry &page : entry.pages) navigationdetail::placeIn(entry.navigator, page.widget);
        if (!entry.pages.empty() && entry.pages.back().widget)
            entry.navigator->setCurrentWidget(entry.pages.back().widget);
    }
    if (!m_stack.empty() && m_stack.back().widget) m_view->setCurrentWidget(m_stack.back().widget);
    Q_EMIT locationChanged(location());
}

// While the top shell holds more than one page, its last page goes; otherwise the whole top entry
// goes. When neither would leave something to show, the stack stays as it is and false is
// returned.
bool Router::pop(const QVariant &result) {
    if (m_stack.empty()) return false;
    StackEntry &top = m_stack.back();
    StackEntry closed;
    if (top.isShell && top.pages.size() > 1) {
        closed = std::move(top.pages.back());
        top.pages.pop_back();
    } else if (m_stack.size() > 1) {
        closed = std::move(m_stack.back());
        m_stack.pop_back();
    } else {
        qWarning().noquote() << QStringLiteral("Nothing to pop at %1").arg(location());
        return false;
    }
    QVariant answer = result;
    if (auto *page = dynamic_cast<PopAnswering *>(closed.widget.data())) answer = page->answerPop(result);
    discard(closed, answer);
    refreshView();
    return true;
}

bool Router::canPop() const {
    if (m_stack.empty()) return false;
    const StackEntry &top = m_stack.back();
    // Must match the conditions in pop: popOrGo relies on it to choose between popping and going.
    return (top.isShell && top.pages.size() > 1) || m_stack.size() > 1;
}

QString Router::location() const {
    const StackEntry *top = navigationdetail::topPage(m_stack);
    return top ? top->location : m_config.initialLocation;
}

RouteState Router::state() const {
    const StackEntry *top = navigationdetail::topPage(m_stack);
    return top ? top->state : withRouter(RouteState(m_config.initialLocation));
}

QStringList Router::stackLocations() const {
    QStringList result;
    for (const StackEntry &entry : m_stack) {
        if (!entry.isShell) {
            result << entry.location;
            continue;
        }
        for (const StackEntry &page : entry.pages) result << page.location;
    }
    return result;
}

Router *Router::of(const QObject *object) {
    return qobject_cast<Router *>(contextlookup::findInContext(object, kRouterProperty));
}

bool Router::wasLeft(const QObject *object) { return contextlookup::findInContext(object, kLeftProperty) != nullptr; }

namespace {
// The router a flow of `context` may still move: none once its page was closed.
Router *routerOfShown(const QObject *context) { return Router::wasLeft(context) ? nullptr : Router::of(context); }
} // namespace

void popOrGo(Router &router, const QString &fallback) {
    if (router.canPop()) {
        router.pop();
    } else {
        router.go(fallback);
    }
}

// Does nothing once the page of context was closed, or when no router is found.
void popOrGo(const QObject *context, const QString &fallback) {
    if (Router *router = routerOfShown(context)) popOrGo(*router, fallback);
}

void pushWithoutWaiting(const QObject *context, const QString &location) {
    Router *router = routerOfShown(context);
    if (!router) return;
    // The task is passed as a parameter, so it lives in the coroutine's frame; a captured one
    // would go with the temporary lambda while the coroutine still waits.
    startDetached(
        [](QCoro::Task<QVariant> page) -> QCoro::Task<void> { co_await std::move(page); }(router->push(location)),
        QStringLiteral("Opening ") + location);
}

void goFrom(const QObject *context, const QString &location) {
    if (Router *router = routerOfShown(context)) router->go(location);
}

} // namespace qev
