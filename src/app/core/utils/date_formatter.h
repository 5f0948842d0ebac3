#pragma once

#include <QString>

class QDateTime;

namespace qev {

// Date-times as the back office reads them: local time, "yyyy-MM-dd HH:mm:ss", zero-padded, on
// the 24-hour clock. A value in UTC or another zone is first converted to local time.
class DateFormatter {
public:
    static QString toApiDateTime(const QDateTime &value);
    // The value's local day at 00:00:00 and at 23:59:59: a day range includes both ends.
    static QString toApiDateStartOfDay(const QDateTime &value);
    static QString toApiDateEndOfDay(const QDateTime &value);
};

} // namespace qev
