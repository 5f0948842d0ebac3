#pragma once

#include "core/utils/async.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace qev {

// Asked for a value that an entry does not have (still loading), or used a disposed container.
class ProviderStateError : public std::logic_error {
public:
    explicit ProviderStateError(const QString &message) : std::logic_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The state of something that loads: loading, loaded (data) or failed (error). A reload keeps the
// value it had, and a failure after a value keeps that value too, so a screen (or the route guard)
// can go on with what it knew while new data comes in.
template<typename T>
class AsyncValue {
public:
    // Loading, without a value.
    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.m_loading = false;
        v.m_value.emplace(std::move(value));
        return v;
    }
    static AsyncValue failure(std::exception_ptr error) {
        AsyncValue v;
        v.m_loading = false;
        v.m_error = std::move(error);
        return v;
    }

    // Loading again, keeping the value held so far (a failure is forgotten).
    AsyncValue reloading() const {
        AsyncValue v;
        v.m_value = m_value;
        return v;
    }
    // Failed, keeping the value held so far.
    AsyncValue failed(std::exception_ptr error) const {
        AsyncValue v;
        v.m_loading = false;
        v.m_value = m_value;
        v.m_error = std::move(error);
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return static_cast<bool>(m_error); }
    // Loading with a value from before.
    bool isReloading() const { return m_loading && m_value.has_value(); }
    // Loaded successfully (not loading, no failure).
    bool hasData() const { return !m_loading && !m_error && m_value.has_value(); }

    // The value (also the previous one while reloading or after a failure). Without one: rethrows
    // the failure, or throws ProviderStateError while still loading.
    const T &value() const {
        if (m_value) return *m_value;
        if (m_error) std::rethrow_exception(m_error);
        throw ProviderStateError(QStringLiteral("The value is still loading"));
    }
    const T *valueOrNull() const { return m_value ? &*m_value : nullptr; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    std::exception_ptr error() const { return m_error; }
    // The failure's message (what() of a std::exception), empty without one.
    QString errorText() const { return m_error ? describeException(m_error) : QString(); }

    // Picks the branch for the current state: loading (even with a previous value), failure, data.
    template<typename OnData, typename OnError, typename OnLoading>
    decltype(auto) when(OnData &&onData, OnError &&onError, OnLoading &&onLoading) const {
        if (m_loading) return std::forward<OnLoading>(onLoading)();
        if (m_error) return std::forward<OnError>(onError)(m_error);
        return std::forward<OnData>(onData)(*m_value);
    }

private:
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace qev
