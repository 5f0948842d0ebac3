/*
 * Checks which calendar days each dashboard preset covers for a given "now", and how applying a
 * filter reports its result. The current time is passed in, so the rows can sit on week, month and
 * clock-change limits without depending on the real date. Ranges include both end days.
 */
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "test_registry.h"

#include <QDateTime>
#include <QTest>

using namespace qev;

// Lets the enum travel through QTest::addColumn and QFETCH. The macro has to stand at global
// scope, outside any namespace.
Q_DECLARE_METATYPE(OverviewDatePreset)

// The dashboard's periods in calendar days of the zone CTest sets in TZ; in Europe/Berlin 31 March
// 2024 has 23 hours and 27 October 2024 has 25.
class OverviewPeriodsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presets_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<OverviewDatePreset>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDateTime sunday(QDate(2024, 3, 10), QTime(21, 0));
        const QDateTime monday(QDate(2024, 3, 11), QTime(0, 30));
        // Half past midnight makes day arithmetic in hours go wrong: in Berlin, 24 hours before
        // this is 23:30 on 30 March, but yesterday must be the 31st.
        const QDateTime april1(QDate(2024, 4, 1), QTime(0, 30));
        const QDateTime afterDst(QDate(2024, 4, 1), QTime(0, 30)); // a day after the clocks went on
        // Weeks begin on Monday, so a Sunday closes the week that began six days earlier, and a
        // Monday is a week of one day so far.
        QTest::newRow("this week on a Sunday")
            << sunday << OverviewDatePreset::thisWeek << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        QTest::newRow("this week on a Monday")
            << monday << OverviewDatePreset::thisWeek << QDate(2024, 3, 11) << QDate(2024, 3, 11);
        QTest::newRow("this month on its first day")
            << april1 << OverviewDatePreset::thisMonth << QDate(2024, 4, 1) << QDate(2024, 4, 1);
        QTest::newRow("yesterday across the short day")
            << afterDst << OverviewDatePreset::yesterday << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        // Six times 24 hours back from here would reach only 00:30 on 22 October in Berlin,
        // because of the extra hour. Counting calendar days gives the 21st.
        QTest::newRow("this week over the long day")
            << QDateTime(QDate(2024, 10, 27), QTime(23, 30)) << OverviewDatePreset::thisWeek << QDate(2024, 10, 21)
            << QDate(2024, 10, 27);
        QTest::newRow("today") << sunday << OverviewDatePreset::today << QDate(2024, 3, 10) << QDate(2024, 3, 10);
        QTest::newRow("custom without a range is today")
            << sunday << OverviewDatePreset::custom << QDate(2024, 3, 10) << QDate(2024, 3, 10);
    }
    void presets() {
        QFETCH(QDateTime, now);
        QFETCH(OverviewDatePreset, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // No custom range is passed, which is what makes the custom row fall back to today.
        QCOMPARE(resolveOverviewPreset(preset, std::nullopt, now), (OverviewDateRange{from, to}));
    }

    // The preset is written first, then its period; a custom range is taken as given.
    void applyWritesPresetThenRange() {
        // Both callbacks append to this one list, so it records their order as well as their
        // values.
        QStringList writes;
        const OverviewDateRange custom{QDate(2024, 3, 2), QDate(2024, 3, 10)};
        applyOverviewDateFilter(
            OverviewDatePreset::custom, [&](OverviewDatePreset p) { writes << QString::number(int(p)); },
            [&](OverviewDateRange r) { writes << r.from.toString(Qt::ISODate) + '/' + r.to.toString(Qt::ISODate); },
            QDateTime(QDate(2024, 3, 10), QTime(9, 0)), custom);
        // "4" is the numeric value of the custom preset, so reordering the enum changes this
        // expectation.
        QCOMPARE(writes, (QStringList{"4", "2024-03-02/2024-03-10"}));
        QCOMPARE(QString::fromUtf8(revenueTotalLabel(OverviewDatePreset::custom).vi), QString("Tổng kỳ đã chọn"));
        QCOMPARE(QString::fromUtf8(revenueTotalLabel(OverviewDatePreset::yesterday).en), QString("Total yesterday"));
    }
};

QEV_TEST_CLASS(OverviewPeriodsTest)
#include "test_overview_periods.moc"
