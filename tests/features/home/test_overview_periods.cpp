/*
 * Checks how the dashboard's period is chosen, kept and shown. A preset and its date range live in
 * two separate providers; applyOverviewDateFilter writes both, and renewOverviewPeriod later
 * recomputes a relative range from the clock. The tests replace the container's clock with a
 * ManualClock, call these functions and read both providers back. The subtitle and the picker
 * bounds are plain functions of the dates passed in and need no container.
 */
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "test_registry.h"
#include "time_zone_scope.h"

#include <QLocale>
#include <QTest>

using namespace qev;

// Both types are used as test data columns, which hold values by metatype.
Q_DECLARE_METATYPE(OverviewDatePreset)
Q_DECLARE_METATYPE(OverviewDateRange)

class OverviewPeriodsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each preset from a reading of the instance's clock, written through the two entries; on the
    // days clocks change a day is still one calendar day.
    void presets_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<OverviewDatePreset>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The time built here serves only as a carrier of date and clock time; presets() builds it
        // again once the row's zone is in force.
        const auto at = [](int y, int m, int d, int h, int min = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min));
        };
        // Each case gets a row for both zones, so the same dates are expected with and without
        // Berlin's clock changes.
        for (const QByteArray &zone : {QByteArray(), QByteArray("Europe/Berlin")}) {
            const auto row = [&](const char *name) {
                // newRow returns a reference to the row. The lambda hands out its address because
                // a plain auto return type would drop the reference and try to copy the row; the
                // callers dereference it to stream their values in.
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(name, zone.isEmpty() ? "local" : zone)));
            };
            *row("sunday: this week from monday") << zone << at(2024, 3, 10, 9) << OverviewDatePreset::thisWeek
                                                  << QDate(2024, 3, 4) << QDate(2024, 3, 10);
            *row("monday: this week is today") << zone << at(2024, 3, 11, 0, 5) << OverviewDatePreset::thisWeek
                                               << QDate(2024, 3, 11) << QDate(2024, 3, 11);
            *row("first of the month") << zone << at(2024, 4, 1, 12) << OverviewDatePreset::thisMonth
                                       << QDate(2024, 4, 1) << QDate(2024, 4, 1);
            *row("yesterday over a month end") << zone << at(2024, 4, 1, 12) << OverviewDatePreset::yesterday
                                               << QDate(2024, 3, 31) << QDate(2024, 3, 31);
            // 31 March 2024 has 23 hours in Berlin: 24 hours before 00:30 on 1 April is still
            // 30 March there.
            *row("yesterday after a short day") << zone << at(2024, 4, 1, 0, 30) << OverviewDatePreset::yesterday
                                                << QDate(2024, 3, 31) << QDate(2024, 3, 31);
            // 27 October 2024 has 25 hours in Berlin.
            *row("yesterday at the end of a long day")
                << zone << at(2024, 10, 27, 23, 30) << OverviewDatePreset::yesterday << QDate(2024, 10, 26)
                << QDate(2024, 10, 26);
            *row("week over a short day") << zone << at(2024, 4, 2, 0, 30) << OverviewDatePreset::thisWeek
                                          << QDate(2024, 4, 1) << QDate(2024, 4, 2);
            *row("custom without a range is today")
                << zone << at(2024, 3, 10, 9) << OverviewDatePreset::custom << QDate(2024, 3, 10) << QDate(2024, 3, 10);
        }
    }
    void presets() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(OverviewDatePreset, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Must come before the local time is built, since a QDateTime without an explicit zone is
        // read in the zone then in force. The scope lives to the end of the test, so the filter
        // also computes its dates under that zone.
        const testsupport::TimeZoneScope scope(zone);
        // Read in the zone: the clock gives the local time there.
        const QDateTime local(now.date(), now.time());
        ProviderContainer container({clockProvider.overrideWithValue(std::make_shared<ManualClock>(local))});
        // No range is passed, not even for custom; that row relies on the fallback to today.
        applyOverviewDateFilter(container, preset);
        // The fallback changes the range alone: custom stays the chosen preset.
        QCOMPARE(container.read(overviewDatePresetProvider)->state(), preset);
        QCOMPARE(container.read(overviewDateRangeProvider)->state(), (OverviewDateRange{from, to}));
    }

    // The preset is written before its range, so whoever follows the range sees the new preset.
    void presetBeforeRange() {
        ProviderContainer container({clockProvider.overrideWithValue(
            std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 10), QTime(9, 0))))});
        // Collects the preset as a follower of the range finds it at the moment of each
        // notification.
        QList<OverviewDatePreset> seen;
        // Reading the preset inside the callback is what exposes the order. If the range were
        // written first, the callback would still find the preset from before the call.
        container.listen(overviewDateRangeProvider, &container,
                         [&] { seen << container.read(overviewDatePresetProvider)->state(); });
        applyOverviewDateFilter(container, OverviewDatePreset::custom,
                                OverviewDateRange{QDate(2024, 3, 1), QDate(2024, 3, 5)});
        // The list must hold exactly one entry, so this also checks that applying a filter
        // notifies followers of the range once and not twice.
        QCOMPARE(seen, QList<OverviewDatePreset>{OverviewDatePreset::custom});
        QCOMPARE(container.read(overviewDateRangeProvider)->state(),
                 (OverviewDateRange{QDate(2024, 3, 1), QDate(2024, 3, 5)}));
    }

    // A refresh past midnight moves a relative period to the clock's new day; a custom range stays.
    void refreshRenewsARelativePeriod_data() {
        QTest::addColumn<OverviewDatePreset>("preset");
        QTest::addColumn<OverviewDateRange>("after");
        // The expected ranges belong to 00:05 on Monday 11 March, fifteen minutes after the preset
        // was applied.
        QTest::newRow("today") << OverviewDatePreset::today
                               << OverviewDateRange{QDate(2024, 3, 11), QDate(2024, 3, 11)};
        QTest::newRow("yesterday") << OverviewDatePreset::yesterday
                                   << OverviewDateRange{QDate(2024, 3, 10), QDate(2024, 3, 10)};
        // Sunday the 10th to Monday the 11th: a new week.
        QTest::newRow("this week") << OverviewDatePreset::thisWeek
                                   << OverviewDateRange{QDate(2024, 3, 11), QDate(2024, 3, 11)};
        // Only the end moves, because both days lie in March and the month still starts on the
        // 1st.
        QTest::newRow("this month") << OverviewDatePreset::thisMonth
                                    << OverviewDateRange{QDate(2024, 3, 1), QDate(2024, 3, 11)};
        QTest::newRow("custom") << OverviewDatePreset::custom
                                << OverviewDateRange{QDate(2024, 2, 1), QDate(2024, 2, 5)};
    }
    void refreshRenewsARelativePeriod() {
        QFETCH(OverviewDatePreset, preset);
        QFETCH(OverviewDateRange, after);
        // The test keeps its own pointer to the clock, so it can move the time after the container
        // has taken it over.
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 10), QTime(23, 50)));
        ProviderContainer container({clockProvider.overrideWithValue(clock)});
        // The February range is passed with every preset but counts for custom only. A relative
        // preset that took it over would fail the March dates expected below.
        applyOverviewDateFilter(container, preset, OverviewDateRange{QDate(2024, 2, 1), QDate(2024, 2, 5)});
        QVERIFY(!renewOverviewPeriod(container)); // the same day: nothing to do
        clock->set(QDateTime(QDate(2024, 3, 11), QTime(0, 5)));
        // The result tells whether the period was moved. It is false for custom even though the
        // day has changed.
        QCOMPARE(renewOverviewPeriod(container), preset != OverviewDatePreset::custom);
        QCOMPARE(container.read(overviewDateRangeProvider)->state(), after);
        // Renewing recomputes the dates but must not turn the relative preset into a custom one,
        // or the next midnight would no longer move it.
        QCOMPARE(container.read(overviewDatePresetProvider)->state(), preset);
    }

    void subtitle_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("expected");
        // Equal ends collapse into a single date instead of a range from a day to itself.
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << "05/03/2024";
        QTest::newRow("several days") << QDate(2024, 3, 1) << QDate(2024, 3, 5) << "01/03/2024 – 05/03/2024";
    }
    void subtitle() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, expected);
        // The day comes first in both languages: 5 March is 05/03/2024 under the English locale as
        // well.
        for (const QLocale &locale : {QLocale(QLocale::Vietnamese), QLocale(QLocale::English)})
            QCOMPARE(overviewBarDateSubtitle({from, to}, locale), expected);
    }

    // The sheet's range picker: two years back to the end of next year; the dialog's fields:
    // 2020 to 730 calendar days ahead.
    void pickerBounds() {
        // Whole calendar years count, not the day within them: from 15 June 2025 the range runs
        // from 1 January 2023 to 31 December 2026.
        QCOMPARE(overviewRangePickerBounds(QDate(2025, 6, 15)), std::make_pair(QDate(2023, 1, 1), QDate(2026, 12, 31)));
        // The lower bound is a fixed date, the upper one moves with today. From 10 March 2024, 730
        // days end on 10 March 2026, as no 29 February lies between.
        QCOMPARE(overviewDateFieldBounds(QDate(2024, 3, 10)), std::make_pair(QDate(2020, 1, 1), QDate(2026, 3, 10)));
    }
};

QEV_TEST_CLASS(OverviewPeriodsTest)
#include "test_overview_periods.moc"
