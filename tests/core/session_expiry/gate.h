/*
 * Suspends callers of pass() while closed and resumes them when open() emits its signal; the flag
 * is read once on entry, so close() holds later callers only.
 */
#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

namespace qev {

// Holds a coroutine until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    explicit Gate(bool open = false) : m_open(open) {}
    void open() {
        m_open = true;
        Q_EMIT opened();
    }
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }
    QCoro::Task<void> pass() {
        if (!m_open) co_await qCoro(this, &Gate::opened);
    }
Q_SIGNALS:
    void opened();

private:
    bool m_open;
};

} // namespace qev
