#pragma once

// Ownership and lifetimes of what belongs to a window.
//
// Ownership: every QObject of a window has one owner that deletes it: its QObject parent (the
// window owns its root, the root owns the provider container and the router, the router owns
// the pages) or, for a provider entry's value, the window's provider container; objects are let
// go with deleteLater (or with their owner), never parked in a process-wide list, and a class
// whose owner is not its parent says who owns it in its class comment.
//
// Lifetimes: a coroutine that belongs to a page or a window takes what it needs before its first
// co_await, and after every co_await it goes on only while a LifetimeGuard on its owner says the
// owner is alive; when the owner is gone, the coroutine ends there.
//
// Why: closing a window deletes its root, its container, its router and every page at once, in
// the middle of whatever they wait for. The wait still ends (a reply comes, a time limit passes,
// a dialog closes) and resumes the coroutine, whose `this` and references into the window are
// then dangling.
//
// How a flow of a page is written:
//
//   QCoro::Task<void> SomePage::save() {
//       const LifetimeGuard alive(this);
//       // Before the first co_await: the services (std::shared_ptr: they stay valid for as long
//       // as this frame holds them, also after the window went), the texts, the field values.
//       const auto service = ProviderContainer::of(this).read(someServiceProvider);
//       const SaveRequest request = requestFromFields();
//       QString failure;
//       try {
//           co_await service->save(request);
//       } catch (...) {
//           failure = failureText(std::current_exception()); // nothing of the page here
//       }
//       if (!alive) co_return;
//       ... now the page, its container, router and window may be used ...
//   }
//
// The guard is read in the coroutine itself, never inside a member function of the owner
// (`if (!stillShown(alive))`): calling a member of an object that is gone is already undefined,
// whatever the function then reads, and the sanitizer run stops on it. Further checks of the page
// come after the guard's: `if (!alive || !stillShown()) co_return;`.
//
// Work that must go on after the window is gone (signing out on close) lives in an object that
// outlives the window, and holds copies and std::shared_ptr, never the page or the window.

#include <QObject>
#include <QPointer>

namespace qev {

// Tells whether the owner of a coroutine (a page, a window's root) still exists.
class LifetimeGuard {
public:
    explicit LifetimeGuard(const QObject *owner) : m_owner(owner) {}

    bool alive() const { return !m_owner.isNull(); }
    explicit operator bool() const { return alive(); }

private:
    QPointer<const QObject> m_owner;
};

} // namespace qev
