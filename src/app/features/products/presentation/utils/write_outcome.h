#pragma once

#include <QCoro/QCoroTask>

namespace qev {

// Whether a write to the back office went through. The catalog forms tell the user the same
// whatever made a write fail, so the failure itself is not needed.
inline QCoro::Task<bool> succeeds(QCoro::Task<void> write) {
    try {
        co_await std::move(write);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace qev
