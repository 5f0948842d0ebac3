/*
 * Drives the report date filter dialog with simulated clicks and keys, then checks what it shows
 * and what it returns. Most cases build a FilterWindow, set its manual clock and call open(),
 * which starts the dialog as a detached coroutine and hands back a shared Outcome. They wait for
 * the Apply button, act on widgets found by object name and, when the dialog is applied or
 * dismissed, wait for the outcome to end before reading its result. Ranges are compared as text
 * built by shownRange(). The size check runs in the full app fixture instead, through the same
 * coroutine.
 */
#include "../home/home_app_fixture.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "features/reports/presentation/widgets/report_date_filter_dialog.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QPushButton>

// Lets the enum be used as a QTest column, by addColumn and QFETCH below. The macro has to stand
// at global scope, hence the qualified name.
Q_DECLARE_METATYPE(qev::ReportDeviceFilterScope)

using namespace qev;
using namespace qev::testsupport;

namespace {

// What one run of the dialog left behind. An empty result alone is ambiguous: with ended false the
// dialog is still open, with ended true it was dismissed.
struct Outcome {
    bool ended = false;
    std::optional<ReportDateFilterResult> result;
};

// The outcome is taken by value, so the coroutine frame holds its own share of it. The write after
// co_await therefore lands in live memory even when the test has dropped or ignored its copy.
QCoro::Task<void> runFilter(QWidget *context, QDate from, QDate to, ReportDeviceFilterScope scope,
                            std::shared_ptr<Outcome> outcome) {
    outcome->result = co_await showReportDateFilterDialog(context, from, to, scope);
    // Set after the result, so a test that has seen ended may read the result as final.
    outcome->ended = true;
}

// The default hour, ten in the morning, keeps ordinary cases well away from midnight; cases about
// the change of day pass the time themselves.
QDateTime at(int y, int m, int d, int h = 10, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// A window of the app's container with a manual clock, and the filter over it.
struct FilterWindow {
    // Member order matters: the container's initialiser reads the clock, and on destruction the
    // window goes before the container attached to it. The starting time is what
    // dismissedGivesNone runs with, since it does not set the clock; on that day a range of 16
    // June to 16 June is "today".
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(at(2024, 6, 16, 23, 59));
    ProviderContainer container{{clockProvider.overrideWithValue(clock)}};
    QWidget window;

    FilterWindow() {
        // The dialog is given only the window as its context, so this attachment is what ties it
        // to the container and its manual clock.
        container.attachTo(&window);
        window.resize(900, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
    std::shared_ptr<Outcome> open(QDate from, QDate to,
                                  ReportDeviceFilterScope scope = ReportDeviceFilterScope::allSalesDevices) {
        // The dialog need not be on screen when this returns, so callers first wait for
        // reportFilterApply with QTRY_VERIFY. A caller interested only in the opening state may
        // ignore the returned pointer.
        auto outcome = std::make_shared<Outcome>();
        startDetached(runFilter(&window, from, to, scope, outcome), QStringLiteral("date filter test"));
        return outcome;
    }
    // Finds a descendant by object name, skipping hidden ones, so a widget on the tab that is not
    // showing counts as absent. Returns nullptr when none is visible; T narrows the search when a
    // test needs more than a button.
    template<typename T = QAbstractButton>
    T *named(const QString &name) const {
        for (T *w : window.findChildren<T *>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void click(const QString &name) {
        auto *button = named(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Unlike named(), this also looks at hidden buttons. It gives false for a missing button as
    // well as for an unchecked one.
    bool checked(const QString &name) const {
        auto *button = window.findChild<QAbstractButton *>(name);
        return button && button->isChecked();
    }
    // The checked rows among the presets, by object name.
    QStringList checkedPresets() const {
        // Collects every checked row instead of stopping at the first, so comparing with a
        // one-item list also proves that no second preset is checked. Hidden rows count too.
        QStringList out;
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
            if (b->objectName().startsWith(QLatin1String("reportPreset")) && b->isChecked()) out << b->objectName();
        return out;
    }
    // Tells the tabs apart by one widget from each: the "today" row for the presets, the start
    // day's button for the custom days. It relies on named() ignoring hidden widgets.
    QString tab() const {
        if (named(QStringLiteral("reportPresetToday"))) return QStringLiteral("presets");
        if (named(QStringLiteral("reportFilterFrom"))) return QStringLiteral("custom");
        return QStringLiteral("none");
    }
};

// Flattens a result into one string, so a single comparison covers both ends and the device scope.
// The time is printed to pin the ends to midnight, as in "2024-05-03 00:00 .. 2024-05-05 00:00
// all".
QString shownRange(const ReportDateFilterResult &r) {
    return r.from.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" .. ") +
           r.to.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           (r.deviceScope == ReportDeviceFilterScope::thisSalesDevice ? QStringLiteral(" this") : QStringLiteral(" all"));
}

} // namespace

class ReportDateFilterDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstMatchingPreset_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("checkedPreset");
        QTest::newRow("today") << at(2024, 6, 12) << QDate(2024, 6, 12) << QDate(2024, 6, 12) << "reportPresetToday";
        // 1 January 2024 is a Monday, so the week, month and year up to now all start and end on
        // that same day. The range fits several presets and the order of matching decides.
        QTest::newRow("today on 1 January, before this week/month/year")
            << at(2024, 1, 1) << QDate(2024, 1, 1) << QDate(2024, 1, 1) << "reportPresetToday";
        QTest::newRow("yesterday") << at(2024, 6, 12) << QDate(2024, 6, 11) << QDate(2024, 6, 11)
                                   << "reportPresetYesterday";
        // Weeks run from Monday to Sunday. Sunday 16 June still belongs to the week of 10 June, so
        // last week is 3 to 9 June; a week starting on Sunday would give other days.
        QTest::newRow("last week on a Sunday") << at(2024, 6, 16) << QDate(2024, 6, 3) << QDate(2024, 6, 9)
                                               << "reportPresetLastWeek";
        // The current month ends today, not on its last day: 1 to 16 June, not 1 to 30 June.
        QTest::newRow("this month") << at(2024, 6, 16) << QDate(2024, 6, 1) << QDate(2024, 6, 16)
                                    << "reportPresetThisMonth";
        // Run on the 31st because February has no such day; last month must still come out as the
        // whole of 1 to 29 February.
        QTest::newRow("last month in a leap year") << at(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                                   << "reportPresetLastMonth";
        QTest::newRow("last year") << at(2024, 6, 16) << QDate(2023, 1, 1) << QDate(2023, 12, 31)
                                   << "reportPresetLastYear";
    }
    void opensOnTheFirstMatchingPreset() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, checkedPreset);
        FilterWindow w;
        w.clock->set(now);
        w.open(from, to);
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        QCOMPARE(w.tab(), QStringLiteral("presets"));
        QVERIFY(w.checked(QStringLiteral("reportFilterPresetTab")));
        QVERIFY(!w.checked(QStringLiteral("reportFilterCustomTab")));
        QCOMPARE(w.checkedPresets(), QStringList{checkedPreset});
    }

    void unmatchedRangeOpensTheCustomTab() {
        FilterWindow w;
        w.clock->set(at(2024, 6, 16));
        // Given reversed, as they came.
        auto outcome = w.open(QDate(2024, 5, 5), QDate(2024, 5, 3));
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        QCOMPARE(w.tab(), QStringLiteral("custom"));
        QVERIFY(w.checked(QStringLiteral("reportFilterCustomTab")));
        // The buttons show the days in the order given, 5 May before 3 May. Swapping happens on
        // applying, not on opening or display.
        QCOMPARE(w.named(QStringLiteral("reportFilterFrom"))->accessibleName(), QStringLiteral("Từ ngày: 05/05/2024"));
        QCOMPARE(w.named(QStringLiteral("reportFilterTo"))->accessibleName(), QStringLiteral("Đến ngày: 03/05/2024"));
        w.click(QStringLiteral("reportFilterPresetTab"));
        QCOMPARE(w.tab(), QStringLiteral("presets"));
        // With no preset matching the range, the presets tab falls back to "today" as its checked
        // row.
        QCOMPARE(w.checkedPresets(), QStringList{"reportPresetToday"});
        // The visible tab decides: back on "Khác", the custom days come back, swapped.
        w.click(QStringLiteral("reportPresetYesterday"));
        w.click(QStringLiteral("reportFilterCustomTab"));
        w.click(QStringLiteral("reportFilterApply"));
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->result);
        // The preset clicked in between leaves no trace, since the custom tab was showing at the
        // time of applying. The days 5 May and 3 May come out in ascending order.
        QCOMPARE(shownRange(*outcome->result), QStringLiteral("2024-05-03 00:00 .. 2024-05-05 00:00 all"));
    }

    // Opened just before midnight, applied just after: the preset is of the new day.
    void presetIsRecomputedWhenApplied_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("range");
        QTest::newRow("today") << "reportPresetToday" << "2024-06-17 00:00 .. 2024-06-17 00:00 all";
        // 17 June 2024 is a Monday, so the new week holds a single day so far. Computed before
        // midnight, the same preset would have been 10 to 16 June.
        QTest::newRow("this week, a new week") << "reportPresetThisWeek" << "2024-06-17 00:00 .. 2024-06-17 00:00 all";
        QTest::newRow("last week") << "reportPresetLastWeek" << "2024-06-10 00:00 .. 2024-06-16 00:00 all";
        // The control case: both sides of this midnight lie in 2024, so the range stays the same.
        QTest::newRow("last year") << "reportPresetLastYear" << "2023-01-01 00:00 .. 2023-12-31 00:00 all";
    }
    void presetIsRecomputedWhenApplied() {
        QFETCH(QString, preset);
        QFETCH(QString, range);
        FilterWindow w;
        w.clock->set(at(2024, 6, 16, 23, 59));
        auto outcome = w.open(QDate(2024, 6, 16), QDate(2024, 6, 16));
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        w.click(preset);
        QCOMPARE(w.checkedPresets(), QStringList{preset});
        // Moves the clock to 00:00:30 on 17 June while the dialog is open and the preset already
        // checked. A range fixed at the click would still be that of the 16th.
        w.clock->set(at(2024, 6, 17, 0, 0).addSecs(30));
        w.click(QStringLiteral("reportFilterApply"));
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->result);
        QCOMPARE(shownRange(*outcome->result), range);
    }

    // A day picked in the shared date picker, within 2020-01-01 … now + 730 days; the two days
    // swapped on applying when the start is after the end.
    void customDaysArePickedAndSwapped() {
        FilterWindow w;
        w.clock->set(at(2024, 6, 16));
        auto outcome = w.open(QDate(2024, 6, 16), QDate(2024, 6, 16), ReportDeviceFilterScope::thisSalesDevice);
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        w.click(QStringLiteral("reportFilterCustomTab"));
        w.click(QStringLiteral("reportFilterFrom"));
        QTRY_VERIFY(w.named<QCalendarWidget>(QStringLiteral("datePickerCalendar")));
        auto *calendar = w.named<QCalendarWidget>(QStringLiteral("datePickerCalendar"));
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        // No 29 February falls between June 2024 and June 2026, so 730 days are exactly two years
        // here.
        QCOMPARE(calendar->maximumDate(), QDate(2026, 6, 16));
        QCOMPARE(calendar->selectedDate(), QDate(2024, 6, 16));
        calendar->setSelectedDate(QDate(2024, 6, 20));
        w.click(QStringLiteral("datePickerOk"));
        QTRY_COMPARE(w.named(QStringLiteral("reportFilterFrom"))->accessibleName(),
                     QStringLiteral("Từ ngày: 20/06/2024"));
        // A cancelled picker changes nothing.
        w.click(QStringLiteral("reportFilterTo"));
        QTRY_VERIFY(w.named<QCalendarWidget>(QStringLiteral("datePickerCalendar")));
        w.named<QCalendarWidget>(QStringLiteral("datePickerCalendar"))->setSelectedDate(QDate(2024, 1, 1));
        w.click(QStringLiteral("datePickerCancel"));
        // Waits for the picker to go before reading the button; the end day must still be 16 June,
        // not the 1 January selected before cancelling.
        QTRY_VERIFY(!w.named<QCalendarWidget>(QStringLiteral("datePickerCalendar")));
        QCOMPARE(w.named(QStringLiteral("reportFilterTo"))->accessibleName(), QStringLiteral("Đến ngày: 16/06/2024"));
        QCOMPARE(w.tab(), QStringLiteral("custom"));
        w.click(QStringLiteral("reportFilterApply"));
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->result);
        // The start was moved to 20 June and the end stayed on 16 June, so applying turns them
        // round. The device scope passed to open() comes back untouched.
        QCOMPARE(shownRange(*outcome->result), QStringLiteral("2024-06-16 00:00 .. 2024-06-20 00:00 this"));
    }

    void deviceScopeIsKeptUnlessTapped_data() {
        QTest::addColumn<ReportDeviceFilterScope>("given");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("returned");
        // An empty tap means that no scope button is pressed, so the scope given must come back as
        // it was.
        QTest::newRow("this kept") << ReportDeviceFilterScope::thisSalesDevice << "" << "this";
        QTest::newRow("all kept") << ReportDeviceFilterScope::allSalesDevices << "" << "all";
        QTest::newRow("all tapped") << ReportDeviceFilterScope::thisSalesDevice << "reportScopeAll" << "all";
        QTest::newRow("this tapped") << ReportDeviceFilterScope::allSalesDevices << "reportScopeThis" << "this";
    }
    void deviceScopeIsKeptUnlessTapped() {
        QFETCH(ReportDeviceFilterScope, given);
        QFETCH(QString, tap);
        QFETCH(QString, returned);
        FilterWindow w;
        w.clock->set(at(2024, 6, 16));
        auto outcome = w.open(QDate(2024, 6, 16), QDate(2024, 6, 16), given);
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        QCOMPARE(w.checked(QStringLiteral("reportScopeThis")), given == ReportDeviceFilterScope::thisSalesDevice);
        QCOMPARE(w.checked(QStringLiteral("reportScopeAll")), given == ReportDeviceFilterScope::allSalesDevices);
        if (!tap.isEmpty()) w.click(tap);
        w.click(QStringLiteral("reportFilterApply"));
        QTRY_VERIFY(outcome->ended);
        QVERIFY(outcome->result);
        QVERIFY(shownRange(*outcome->result).endsWith(QLatin1Char(' ') + returned));
    }

    void dismissedGivesNone_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "close";
        QTest::newRow("escape") << "escape";
        QTest::newRow("tap outside") << "outside";
    }
    void dismissedGivesNone() {
        QFETCH(QString, how);
        FilterWindow w;
        auto outcome = w.open(QDate(2024, 6, 16), QDate(2024, 6, 16));
        QTRY_VERIFY(w.named(QStringLiteral("reportFilterApply")));
        // Changes the selection first, so that a dismissal which returned the pending choice would
        // be caught.
        w.click(QStringLiteral("reportPresetLastYear"));
        if (how == QLatin1String("close")) w.click(QStringLiteral("reportFilterClose"));
        if (how == QLatin1String("escape"))
            QTest::keyClick(w.named<QWidget>(QStringLiteral("reportDateFilterDialog")), Qt::Key_Escape);
        if (how == QLatin1String("outside")) {
            // The dimmed layer over the window's corner.
            QWidget *layer = w.window.childAt(QPoint(5, 5));
            QVERIFY(layer);
            // The event goes straight to the layer, so the window's point has to be translated
            // into the layer's own coordinates.
            QTest::mouseClick(layer, Qt::LeftButton, {}, layer->mapFrom(&w.window, QPoint(5, 5)));
        }
        QTRY_VERIFY(outcome->ended);
        // ended with an empty result is how a dismissal differs from an applied filter.
        QVERIFY(!outcome->result);
        QTRY_VERIFY(!w.named(QStringLiteral("reportFilterApply")));
    }

    // The layout check, the accessibility pass and the contrast pass in every theme on both tabs;
    // pictures in build/screenshots/report_date_filter_<tab>_<size>.png.
    void atEachSize_data() {
        QTest::addColumn<bool>("custom");
        QTest::newRow("presets") << false;
        QTest::newRow("custom") << true;
    }
    void atEachSize() {
        QFETCH(bool, custom);
        HomeApp app;
        app.start(1280);
        auto outcome = std::make_shared<Outcome>();
        const QDate today = QDate::currentDate();
        // Three days ending 38 days ago are neither a single day, a week, a month nor a year, so
        // the dialog opens on the custom tab without a click. Today alone opens it on the presets.
        startDetached(runFilter(app.s.app.get(), custom ? today.addDays(-40) : today, custom ? today.addDays(-38) : today,
                                ReportDeviceFilterScope::thisSalesDevice, outcome),
                      QStringLiteral("date filter test"));
        QTRY_VERIFY(app.named(QStringLiteral("reportFilterApply")));
        QVERIFY(app.named(custom ? QStringLiteral("reportFilterFrom") : QStringLiteral("reportPresetToday")));
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.screenshot(QStringLiteral("report_date_filter_%1_%2x%3")
                                 .arg(custom ? QStringLiteral("custom") : QStringLiteral("presets"))
                                 .arg(size.width())
                                 .arg(size.height()));
            QWidget *dialog = app.named(QStringLiteral("reportDateFilterDialog"));
            QVERIFY(dialog);
            QVERIFY(dialog->width() <= 420);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the generated .moc has to be included at the end,
// after the class definition.
QEV_TEST_CLASS(ReportDateFilterDialogTest)
#include "test_report_date_filter_dialog.moc"
