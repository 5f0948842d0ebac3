/*
 * Pins the exact text that NumberFormatter and DateFormatter produce for numbers, money,
 * quantities and API dates. Data tables feed one value to several formatters at once, so
 * formatters that must agree are checked against the same expected text. The date cases read the
 * process time zone, which initTestCase replaces before the first case and cleanupTestCase puts
 * back after the last.
 */
#include "core/utils/date_formatter.h"
#include "core/utils/number_formatter.h"
#include "test_registry.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace qev;

namespace {
// The no-break space looks like a plain space in source and in failure output, so it is built from
// its code point.
const QString nbsp(QChar(0x00A0));
}

class FormattersTest : public QObject {
    Q_OBJECT
private:
    QByteArray m_savedTz;
    // Tells an unset TZ from one set to an empty value: the first is removed again on cleanup, the
    // second is written back.
    bool m_hadTz = false;

private Q_SLOTS:
    // The date cases depend on the local zone: run them in a fixed one without clock changes,
    // UTC+7.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Ho_Chi_Minh");
        // Changing the variable alone is not enough: tzset makes the C library read TZ again.
        tzset();
        // Midnight UTC must show as 07:00 local time. If the zone did not take effect, the run
        // stops here instead of failing later in the date rows.
        QCOMPARE(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime().time(), QTime(7, 0));
    }
    void cleanupTestCase() {
        if (m_hadTz) qputenv("TZ", m_savedTz);
        else qunsetenv("TZ");
        tzset();
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("number");

        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below a thousand") << 999.0 << "999";
        QTest::newRow("one group") << 1000.0 << "1.000";
        QTest::newRow("millions") << 1234567.0 << "1.234.567";
        // Halves round away from zero, on both sides: 999.5 becomes 1000 and so gains a separator,
        // and -2.5 further down becomes -3, not -2.
        QTest::newRow("half rounds up") << 999.5 << "1.000";
        QTest::newRow("rounds down") << 1234.4 << "1.234";
        QTest::newRow("negative") << -1500.0 << "-1.500";
        QTest::newRow("negative half rounds away from zero") << -2.5 << "-3";
        // The sign follows the rounded value: -0.4 rounds to zero and must not show as "-0".
        QTest::newRow("negative rounding to zero") << -0.4 << "0";
        QTest::newRow("large amount") << 12345678901234.0 << "12.345.678.901.234";
        // The largest qint64 is about 9.22e18, so a formatter that went through a 64-bit integer
        // would overflow on this row.
        QTest::newRow("beyond 64-bit integers") << 1e20 << "100.000.000.000.000.000.000";
    }

    void numbers() {
        QFETCH(double, value);
        QFETCH(QString, number);
        QCOMPARE(NumberFormatter::formatNumber(value), number);
        // For whole-unit output formatDecimal and formatNumber share one expectation: neither
        // shows a fraction, unlike formatDecimalPattern below.
        QCOMPARE(NumberFormatter::formatDecimal(value), number);
        QCOMPARE(NumberFormatter::formatCurrency(value), number + nbsp + QStringLiteral("đ"));
    }

    // Whole numbers keep every digit over the whole 64-bit range.
    void integers_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("number");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("one group") << qint64(1250000) << "1.250.000";
        QTest::newRow("negative") << qint64(-1500) << "-1.500";
        // As a double this value would round up to 9223372036854775808, so the last digit shows
        // that formatInteger does not pass through floating point.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9.223.372.036.854.775.807";
        // The smallest qint64 has no positive counterpart in the type: negating it first to format
        // the digits would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9.223.372.036.854.775.808";
    }
    void integers() {
        QFETCH(qint64, value);
        QFETCH(QString, number);
        QCOMPARE(NumberFormatter::formatInteger(value), number);
    }

    // The locale's decimal pattern: grouped whole part, at most three decimals after ","; a
    // quantity the same, and in English with "," between thousands and a decimal point.
    void decimalPattern_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("english");
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
        QTest::newRow("whole amount") << 35000.0 << "35.000"
                                      << "35,000";
        QTest::newRow("half a kilo") << 0.5 << "0,5"
                                     << "0.5";
        // Trailing zeros are not filled in: one decimal stays one decimal, and a whole amount
        // shows no decimal sign.
        QTest::newRow("one decimal") << 1234.5 << "1.234,5"
                                     << "1,234.5";
        QTest::newRow("three decimals kept") << 0.125 << "0,125"
                                             << "0.125";
        QTest::newRow("a fourth decimal rounds") << 2.3456 << "2,346"
                                                 << "2.346";
        // Rounding to three decimals has to come before the split into whole part and fraction:
        // 999.9996 becomes 1000.000, which needs a new group and drops its fraction.
        QTest::newRow("rounding carries into the whole part") << 999.9996 << "1.000"
                                                              << "1,000";
        QTest::newRow("negative") << -1500.25 << "-1.500,25"
                                  << "-1,500.25";
        // Rounds to zero at three decimals, so the minus sign goes as well.
        QTest::newRow("negative that shows as zero") << -0.0001 << "0"
                                                     << "0";
        QTest::newRow("millions") << 12500000.0 << "12.500.000"
                                  << "12,500,000";
    }
    void decimalPattern() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QString, english);
        QCOMPARE(NumberFormatter::formatDecimalPattern(value), text);
        // The flag picks the notation: true gives the same text as formatDecimalPattern, false the
        // English one, with the same rounding.
        QCOMPARE(NumberFormatter::formatQuantity(value, true), text);
        QCOMPARE(NumberFormatter::formatQuantity(value, false), english);
    }

    void notANumberDoesNotCrash() {
        // The text for NaN and infinity is left open; the formatters just have to return something
        // that is not empty.
        QVERIFY(!NumberFormatter::formatDecimalPattern(std::numeric_limits<double>::quiet_NaN()).isEmpty());
        QVERIFY(!NumberFormatter::formatCurrency(std::numeric_limits<double>::quiet_NaN()).isEmpty());
        QVERIFY(!NumberFormatter::formatNumber(std::numeric_limits<double>::infinity()).isEmpty());
    }

    void dates_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("startOfDay");
        QTest::addColumn<QString>("endOfDay");

        QTest::newRow("afternoon, 24-hour clock")
            << QDateTime(QDate(2025, 3, 5), QTime(19, 4, 9), Qt::LocalTime) << "2025-03-05 19:04:09"
            << "2025-03-05 00:00:00"
            << "2025-03-05 23:59:59";
        QTest::newRow("late evening keeps its day")
            << QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::LocalTime) << "2025-03-05 23:30:00"
            << "2025-03-05 00:00:00"
            << "2025-03-05 23:59:59";
        QTest::newRow("midnight") << QDateTime(QDate(2025, 12, 31), QTime(0, 0), Qt::LocalTime) << "2025-12-31 00:00:00"
                                  << "2025-12-31 00:00:00"
                                  << "2025-12-31 23:59:59";
        QTest::newRow("utc becomes local wall-clock time")
            << QDateTime(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC) << "2025-03-05 15:00:00"
            << "2025-03-05 00:00:00"
            << "2025-03-05 23:59:59";
        // 20:15:01 UTC plus seven hours is 03:15:01 on 1 January. The start and end of day must
        // come from that local day, not from 31 December, the day stored in the value.
        QTest::newRow("late utc falls on the next local day")
            << QDateTime(QDate(2025, 12, 31), QTime(20, 15, 1), Qt::UTC) << "2026-01-01 03:15:01"
            << "2026-01-01 00:00:00"
            << "2026-01-01 23:59:59";
        // Paris is at UTC+2 in June, so 01:00 there is 23:00 UTC on 31 May and 06:00 on 1 June in
        // the test zone.
        QTest::newRow("other zone converted")
            << QDateTime(QDate(2025, 6, 1), QTime(1, 0), QTimeZone(QByteArray("Europe/Paris"))) << "2025-06-01 06:00:00"
            << "2025-06-01 00:00:00"
            << "2025-06-01 23:59:59";
        // The year takes four digits, so 987 is written as 0987.
        QTest::newRow("year below 1000 padded")
            << QDateTime(QDate(987, 2, 3), QTime(4, 5, 6), Qt::LocalTime) << "0987-02-03 04:05:06"
            << "0987-02-03 00:00:00"
            << "0987-02-03 23:59:59";
    }

    void dates() {
        QFETCH(QDateTime, value);
        QFETCH(QString, dateTime);
        QFETCH(QString, startOfDay);
        QFETCH(QString, endOfDay);
        QCOMPARE(DateFormatter::toApiDateTime(value), dateTime);
        // Both day bounds use the value's local date and replace its time: 00:00:00 for the start,
        // 23:59:59 for the end, without fractions of a second.
        QCOMPARE(DateFormatter::toApiDateStartOfDay(value), startOfDay);
        QCOMPARE(DateFormatter::toApiDateEndOfDay(value), endOfDay);
    }
};

QEV_TEST_CLASS(FormattersTest)
#include "test_formatters.moc"
