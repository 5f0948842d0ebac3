#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

namespace qev {

// Numbers the loads of one list (a catalog list, a picker), so that when loads overlap only the
// newest one's outcome is applied: a search for an old text that answers late must not replace
// the rows of a newer search, nor its failure show over them. The list is loading while its
// newest load runs.
class LatestLoad {
public:
    using Ticket = quint64;

    // A load newer than every earlier one; the list is loading.
    Ticket begin() {
        m_loading = true;
        return ++m_latest;
    }
    // Ends the load of `ticket`: true when its outcome is to be applied (no newer load began or
    // was abandoned since), and the list then stops loading.
    bool finish(Ticket ticket) {
        if (ticket != m_latest) return false;
        m_loading = false;
        return true;
    }
    // The outcomes of the running loads are no longer wanted (the list was set without loading).
    void abandon() {
        ++m_latest;
        m_loading = false;
    }
    bool isLoading() const { return m_loading; }

private:
    Ticket m_latest = 0;
    bool m_loading = false;
};

// How one load ended: its value or its failure.
template<typename T>
struct LoadOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

// Waits for `load`, begun as `ticket` of the list that `owner` keeps in `loads`, and hands its
// outcome to `apply` only when the owner is still alive and the load is still the newest;
// completes when the load has ended either way. Neither the owner nor `loads` is touched after
// the owner is gone.
//
//     const LatestLoad::Ticket ticket = m_loads.begin();
//     return applyIfLatest<Rows>(this, m_loads, ticket, source->search(...), [this](auto outcome) {...});
template<typename T, typename Owner>
QCoro::Task<void> applyIfLatest(Owner *owner, LatestLoad &loads, LatestLoad::Ticket ticket, QCoro::Task<T> load,
                                std::function<void(LoadOutcome<T>)> apply) {
    const QPointer<Owner> guard(owner);
    LoadOutcome<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(load));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    if (!guard || !loads.finish(ticket)) co_return;
    apply(std::move(outcome));
}

} // namespace qev
