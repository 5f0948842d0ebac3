/*
 * Checks how report presets turn a moment into a pair of calendar days, and how a pair of days is
 * turned back into a preset. The table rows go through reportRangeForPreset and are compared as
 * text; firstMatch goes the other way through firstMatchingPreset. The current time is passed in
 * as an argument, so the results do not depend on the day the tests run.
 */
#include "features/reports/domain/models/report_date_filter.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

// The preset is a column type of the data table, whose cells are stored by metatype.
Q_DECLARE_METATYPE(ReportDatePreset)

// The report filter's presets in calendar days of the zone CTest sets in TZ.
class ReportPresetsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void presets_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<ReportDatePreset>("preset");
    QTest::addColumn<QString>("expected");
    // 16 June 2024 is a Sunday, the last day of a week counted from Monday: this week is 10 to 16
    // June, where a week counted from Sunday would start on the 16th.
    const QDateTime sunday(QDate(2024, 6, 16), QTime(22, 0));
    // Also a Sunday, and the day clocks go forward in the European Union, so it has 23 hours in
    // such a zone. Its week starts on 25 March, which puts last week at 18 to 24 March.
    const QDateTime dstDay(QDate(2024, 3, 31), QTime(23, 30));
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 10));
    auto add = [](const char *name, const QDateTime &now, ReportDatePreset p,
                  const char *expected) {
      QTest::newRow(name) << now << p << QString(expected);
    };
    add("today", sunday, ReportDatePreset::today, "2024-06-16 2024-06-16");
    add("yesterday", sunday, ReportDatePreset::yesterday,
        "2024-06-15 2024-06-15");
    add("this week on a Sunday", sunday, ReportDatePreset::thisWeek,
        "2024-06-10 2024-06-16");
    add("last week", sunday, ReportDatePreset::lastWeek,
        "2024-06-03 2024-06-09");
    add("this month", sunday, ReportDatePreset::thisMonth,
        "2024-06-01 2024-06-16");
    add("last month", sunday, ReportDatePreset::lastMonth,
        "2024-05-01 2024-05-31");
    add("this year", sunday, ReportDatePreset::thisYear,
        "2024-01-01 2024-06-16");
    add("last year", sunday, ReportDatePreset::lastYear,
        "2023-01-01 2023-12-31");
    add("yesterday on the short day", dstDay, ReportDatePreset::yesterday,
        "2024-03-30 2024-03-30");
    add("last week from the short day", dstDay, ReportDatePreset::lastWeek,
        "2024-03-18 2024-03-24");
    add("last month on 1 January", newYear, ReportDatePreset::lastMonth,
        "2023-12-01 2023-12-31");
    add("yesterday on 1 January", newYear, ReportDatePreset::yesterday,
        "2023-12-31 2023-12-31");
  }
  void presets() {
    QFETCH(QDateTime, now);
    QFETCH(ReportDatePreset, preset);
    QFETCH(QString, expected);
    const ReportDateRange r = reportRangeForPreset(preset, now);
    // Both ends are inclusive days, so a one-day preset gives the same date twice.
    QCOMPARE(r.from.toString(Qt::ISODate) + ' ' + r.to.toString(Qt::ISODate),
             expected);
  }

  // The first preset whose days match is the one shown; none matches a custom
  // range. Just after midnight "today" is the new day.
  void firstMatch() {
    const QDateTime monday(QDate(2024, 6, 10), QTime(9, 0));
    // On a Monday this week also runs from 10 to 10 June, so the result depends on today being
    // tried before this week.
    QCOMPARE(
        firstMatchingPreset(QDate(2024, 6, 10), QDate(2024, 6, 10), monday),
        ReportDatePreset::today);
    QCOMPARE(firstMatchingPreset(QDate(2024, 6, 3), QDate(2024, 6, 9), monday),
             ReportDatePreset::lastWeek);
    QCOMPARE(firstMatchingPreset(QDate(2024, 6, 2), QDate(2024, 6, 9), monday),
             std::nullopt);
    const QDateTime justAfterMidnight(QDate(2024, 6, 11), QTime(0, 0, 1));
    QCOMPARE(firstMatchingPreset(QDate(2024, 6, 10), QDate(2024, 6, 10),
                                 justAfterMidnight),
             ReportDatePreset::yesterday);
  }
};

QEV_TEST_CLASS(ReportPresetsTest)
#include "test_report_presets.moc"
