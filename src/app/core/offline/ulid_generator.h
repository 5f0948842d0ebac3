#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace qev {

class Clock;

// Makes outbox event ids: 20 characters over "0123456789ABCDEFGHJKMNPQRSTVWXYZ", ten for the
// time in milliseconds (lowest five bits first, so ids do not sort by time) and ten random ones.
// Ids made in the same millisecond count up from the previous random part, so one generator
// never repeats an id; share one generator across an application instance.
class UlidGenerator {
public:
    static constexpr QStringView alphabet = u"0123456789ABCDEFGHJKMNPQRSTVWXYZ";

    // `randomValue` gives a value from 0 to 31; by default the system's secure generator.
    explicit UlidGenerator(std::shared_ptr<const Clock> clock = nullptr, std::function<int()> randomValue = nullptr);

    QString generate();

private:
    std::shared_ptr<const Clock> m_clock;
    std::function<int()> m_randomValue;
    qint64 m_lastTime = -1;
    std::array<int, 10> m_lastRandom{};
};

} // namespace qev
