/*
 * Checks how parseIsoDateTime() turns ISO-like text into an optional date-time. A table of texts
 * feeds reads(), where each row's kind selects the comparison: local wall-clock time, instant in
 * UTC, or no result at all. A separate test switches the process's time zone to reach a midnight
 * that never happened, and puts the former zone back when it ends.
 */
#include "core/utils/iso_date_time.h"
#include "test_registry.h"

#include <QScopeGuard>
#include <QTest>

#include <ctime>

using namespace qev;

// Runs under each zone its CTest entry sets in TZ (Asia/Ho_Chi_Minh, Europe/Berlin): texts
// without a zone are local wall-clock times there, texts with one are instants.
class IsoDateTimeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "local" rows expect the local wall-clock time; "utc" rows the instant in UTC.
    void reads_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        auto add = [](const char *name, const char *text, const char *kind, const char *expected) {
            QTest::newRow(name) << QString(text) << QString(kind) << QString(expected);
        };
        add("date only", "2024-03-05", "local", "2024-03-05 00:00:00.000");
        add("T", "2024-03-05T14:20:00", "local", "2024-03-05 14:20:00.000");
        add("blank", "2024-03-05 14:20:00", "local", "2024-03-05 14:20:00.000");
        add("minutes only", "2024-03-05 14:20", "local", "2024-03-05 14:20:00.000");
        // Digits beyond milliseconds are cut off, so .123456 becomes 123 ms; in the next row .5
        // means 500 ms, not 5.
        add("fraction", "2024-03-05T14:20:00.123456", "local", "2024-03-05 14:20:00.123");
        add("short fraction", "2024-03-05T14:20:00.5", "local", "2024-03-05 14:20:00.500");
        add("blanks around", "  2024-03-05 14:20:00 ", "local", "2024-03-05 14:20:00.000");
        add("summer day in Berlin", "2024-07-01 12:00:00", "local", "2024-07-01 12:00:00.000");
        add("Z", "2024-03-05T14:20:00Z", "utc", "2024-03-05 14:20:00.000");
        // The offset is subtracted to reach UTC: 14:20 at +07:00 is 07:20. A negative one adds, so
        // 01:00 at -0130 below is 02:30.
        add("plus hours and minutes", "2024-03-05T14:20:00+07:00", "utc", "2024-03-05 07:20:00.000");
        add("plus hours", "2024-03-05T14:20:00+07", "utc", "2024-03-05 07:20:00.000");
        add("minus compact", "2024-03-05T01:00:00-0130", "utc", "2024-03-05 02:30:00.000");
        add("no such day", "2024-02-30", "none", "");
        // Hour 24 is refused, not carried over to midnight of the next day.
        add("no such hour", "2024-03-05 24:00:00", "none", "");
        add("slashes", "2024/03/05", "none", "");
        add("month only", "2024-03", "none", "");
        add("trailing words", "2024-03-05 14:20:00 GMT", "none", "");
        add("empty", "", "none", "");
    }
    void reads() {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const std::optional<QDateTime> read = parseIsoDateTime(text);
        if (kind == "none") {
            // The message looks inside the result only if there is one, because on the passing
            // path it is empty.
            QVERIFY2(!read, qPrintable(read ? read->toString(Qt::ISODateWithMs) : QString()));
            return;
        }
        QVERIFY(read.has_value());
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        if (kind == "local") {
            // The text alone would also match a date-time in UTC, so the time spec is checked
            // separately.
            QCOMPARE(read->timeSpec(), Qt::LocalTime);
            QCOMPARE(read->toString(format), expected);
        } else {
            QCOMPARE(read->toUTC().toString(format), expected);
        }
    }

    // In a zone whose clocks skip from midnight to one o'clock (Sao Paulo, 4 Nov 2018), a date
    // alone names a time that never was: no date-time, rather than an invalid one.
    void dateOnlyOfASkippedMidnight() {
        const QByteArray zone = qgetenv("TZ");
        // The guard restores the zone on every way out, since a failed check or QSKIP returns from
        // the middle of the function. Otherwise later tests would run in Sao Paulo time.
        const auto restore = qScopeGuard([&] {
            qputenv("TZ", zone);
            tzset();
        });
        qputenv("TZ", "America/Sao_Paulo");
        // Changing the variable is not enough by itself: tzset() makes the C library read TZ
        // again.
        tzset();
        // With the zone's rules in force this midnight does not exist. If it counts as valid, the
        // checks below would prove nothing.
        if (QDateTime(QDate(2018, 11, 4), QTime(0, 0)).isValid()) QSKIP("the zone's rules are not installed");
        QVERIFY(!parseIsoDateTime(QStringLiteral("2018-11-04")));
        // 00:30 lies inside the skipped hour too, while 01:00 below is the first time that exists
        // again.
        QVERIFY(!parseIsoDateTime(QStringLiteral("2018-11-04 00:30:00")));
        const std::optional<QDateTime> later = parseIsoDateTime(QStringLiteral("2018-11-04 01:00:00"));
        QVERIFY(later && later->isValid());
        const std::optional<QDateTime> dayBefore = parseIsoDateTime(QStringLiteral("2018-11-03"));
        QVERIFY(dayBefore && dayBefore->isValid());
    }
};

QEV_TEST_CLASS(IsoDateTimeTest)
#include "test_iso_date_time.moc"
