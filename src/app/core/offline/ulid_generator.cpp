/*
 * Builds each id from the clock's time and ten values remembered between calls. That state is
 * changed without a lock, so calls on one generator must not overlap.
 */
#include "core/offline/ulid_generator.h"

#include "core/utils/clock.h"

#include <QRandomGenerator>

namespace qev {

UlidGenerator::UlidGenerator(std::shared_ptr<const Clock> clock, std::function<int()> randomValue)
    : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_randomValue(randomValue ? std::move(randomValue)
                                : [] { return int(QRandomGenerator::system()->bounded(32)); }) {}

QString UlidGenerator::generate() {
    const qint64 t = m_clock->nowMs();
    QString id;
    id.reserve(20);
    // Five bits per character, lowest first: t = 33 gives "11" and then eight zeros.
    for (int k = 0; k < 10; ++k) id += alphabet[(t >> (5 * k)) & 31];

    if (t == m_lastTime) {
        // Adds one in base 32 from the last value: an ending of 4, 31 becomes 5, 0.
        for (int i = 9; i >= 0; --i) {
            if (++m_lastRandom[size_t(i)] < 32) break;
            m_lastRandom[size_t(i)] = 0; // carries into the value before; a carry out of the first is dropped
        }
    } else {
        for (int &v : m_lastRandom) v = m_randomValue() & 31;
        m_lastTime = t;
    }
    for (int v : m_lastRandom) id += alphabet[v];
    return id;
}

} // namespace qev
