/*
 * Reads a date-time text from left to right through a small cursor and gives nothing at the first
 * piece that does not fit. The date comes first and may stand alone; the clock time after it may
 * stop at the hour, the minute, the second or the fraction. Day and time are each checked before
 * the zone is looked at, and what follows the time decides between local time, UTC and an offset
 * turned into UTC.
 */
#include "core/utils/iso_date_time.h"

namespace qev {

namespace {

// A failed take() or digits() leaves the cursor where it was, so one separator can be tried and
// then another. The text is held by reference and must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    // The null character given at the end matches no separator, so take() needs no end check of
    // its own.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    bool take(QChar c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }
    // Exactly `count` digits, as a number.
    std::optional<int> digits(int count) {
        if (m_pos + count > m_text.size()) return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = m_text.at(m_pos + i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        m_pos += count;
        return value;
    }
    // One or more digits as milliseconds (further digits dropped).
    std::optional<int> fractionMs() {
        int ms = 0;
        int seen = 0;
        while (!atEnd() && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('9')) {
            if (seen < 3) ms = ms * 10 + (peek().unicode() - '0');
            ++seen;
            ++m_pos;
        }
        if (seen == 0) return std::nullopt;
        // Short fractions are filled up to three places: "5" is 500 ms and "05" is 50 ms, while
        // "1234567" has already been cut to 123.
        for (int i = seen; i < 3; ++i) ms *= 10;
        return ms;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &raw) {
    const QString text = raw.trimmed();
    Scanner s(text);
    const auto year = s.digits(4);
    if (!year || !s.take(QLatin1Char('-'))) return std::nullopt;
    const auto month = s.digits(2);
    if (!month || !s.take(QLatin1Char('-'))) return std::nullopt;
    const auto day = s.digits(2);
    if (!day) return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid()) return std::nullopt;
    if (s.atEnd()) {
        // Midnight of a day whose midnight a daylight-saving change skips does not exist either.
        const QDateTime midnight(date, QTime(0, 0));
        if (!midnight.isValid()) return std::nullopt;
        return midnight;
    }

    if (!s.take(QLatin1Char('T')) && !s.take(QLatin1Char(' '))) return std::nullopt;
    const auto hour = s.digits(2);
    if (!hour) return std::nullopt;
    int minute = 0;
    int second = 0;
    int ms = 0;
    // Each finer part is read only after its separator, so "14" means 14:00, while "14:" is
    // refused for want of digits.
    if (s.take(QLatin1Char(':'))) {
        const auto m = s.digits(2);
        if (!m) return std::nullopt;
        minute = *m;
        if (s.take(QLatin1Char(':'))) {
            const auto sec = s.digits(2);
            if (!sec) return std::nullopt;
            second = *sec;
            if (s.take(QLatin1Char('.')) || s.take(QLatin1Char(','))) {
                const auto f = s.fractionMs();
                if (!f) return std::nullopt;
                ms = *f;
            }
        }
    }
    // digits() only bounds the width; QTime turns away values such as hour 24 or minute 60.
    const QTime time(*hour, minute, second, ms);
    if (!time.isValid()) return std::nullopt;

    if (s.atEnd()) {
        const QDateTime local(date, time);
        // A local time skipped by a daylight-saving change does not exist.
        if (!local.isValid()) return std::nullopt;
        return local;
    }
    if (s.take(QLatin1Char('Z')) || s.take(QLatin1Char('z'))) {
        if (!s.atEnd()) return std::nullopt;
        return QDateTime(date, time, Qt::UTC);
    }
    int sign = 0;
    if (s.take(QLatin1Char('+'))) sign = 1;
    else if (s.take(QLatin1Char('-'))) sign = -1;
    if (sign == 0) return std::nullopt;
    const auto offsetHours = s.digits(2);
    if (!offsetHours) return std::nullopt;
    int offsetMinutes = 0;
    if (!s.atEnd()) {
        s.take(QLatin1Char(':'));
        const auto m = s.digits(2);
        if (!m) return std::nullopt;
        offsetMinutes = *m;
    }
    if (!s.atEnd() || *offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-00:30" is -1800 s. "+05:30" is 19800 s, so
    // 02:00 there becomes 20:30 UTC of the day before.
    const int offsetSeconds = sign * (*offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

} // namespace qev
