#pragma once

#include "core/providers/async_value.h"
#include "core/utils/lifetime_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace qev {

// A controller holding one immutable state value. Every setState replaces the value and emits
// stateChanged, even when the new value equals the old one; entries and widgets that watch the
// notifier's entry are told then.
class NotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotifierBase() override;

Q_SIGNALS:
    void stateChanged();
};

template<typename S>
class Notifier : public NotifierBase {
public:
    using State = S;

    const S &state() const { return m_state; }

protected:
    explicit Notifier(S initial = S{}, QObject *parent = nullptr) : NotifierBase(parent), m_state(std::move(initial)) {}

    void setState(S next) {
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    S m_state;
};

// A notifier whose state loads: AsyncValue<S>, loading at first.
template<typename S>
class AsyncNotifier : public Notifier<AsyncValue<S>> {
protected:
    explicit AsyncNotifier(QObject *parent = nullptr) : Notifier<AsyncValue<S>>(AsyncValue<S>::loading(), parent) {}

    // Runs one load: the state is loading (keeping the value it had) until the task ends, then
    // holds its value, or its failure next to the previous value. Nothing happens after the
    // notifier is gone.
    QCoro::Task<void> load(QCoro::Task<S> task) {
        const LifetimeGuard alive(this);
        this->setState(this->state().reloading());
        std::exception_ptr error;
        try {
            S value = co_await std::move(task);
            if (!alive) co_return;
            this->setState(AsyncValue<S>::data(std::move(value)));
            co_return;
        } catch (...) {
            error = std::current_exception();
        }
        if (alive) this->setState(this->state().failed(error));
    }

    void setData(S value) { this->setState(AsyncValue<S>::data(std::move(value))); }
};

} // namespace qev
