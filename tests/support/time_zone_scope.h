#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace qev::testsupport {

// Runs with the process in another time zone, and puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        if (!zone.isEmpty()) set(zone);
    }
    ~TimeZoneScope() {
        if (m_had) set(m_old);
        else {
            qunsetenv("TZ");
            tzset();
        }
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    static void set(const QByteArray &zone) {
        qputenv("TZ", zone);
        tzset();
    }
    bool m_had;
    QByteArray m_old;
};

} // namespace qev::testsupport
