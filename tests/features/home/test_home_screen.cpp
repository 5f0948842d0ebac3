/*
 * Drives the home page in the running app, from the fake back office's replies to the texts,
 * colours and positions on screen. A test sets up its invoices or faults ahead of the request they
 * are meant for, starts the app or changes the period, waits for the load to end and reads the
 * widgets by object name. Faults set with failAlways last until clearFaults, so that call comes
 * before a retry is clicked. Figures that a load changes are polled for, as the page may show them
 * a little after the controller is done.
 */
#include "event_wait.h"
#include "accessibility_check.h"
#include "captured_stdout.h"
#include "common_widgets/date_pickers.h"
#include "common_widgets/modal_overlay.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "localization/localization_notifier.h"
#include "features/home/presentation/widgets/overview_dashboard_model.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "home_app_fixture.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QAccessibleInterface>
#include <QCalendarWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace qev;
using namespace testsupport;

namespace {

// The request the overview cannot do without: when it fails no new figures are shown, while a
// failure of the open orders or best sellers leaves the rest of the page standing.
const QString invoicePath = QStringLiteral("/api/invoice/search");

// Picks `day` in the open date picker named `name` ("datePicker" or "dateRangePicker").
QCalendarWidget *openCalendar(HomeApp &app, const QString &name) {
    // Set inside the wait's condition. It stays null when no calendar shows up within ten seconds,
    // so callers check it before use.
    QCalendarWidget *calendar = nullptr;
    (void)waitUntil([&] { return (calendar = app.named<QCalendarWidget>(name + QStringLiteral("Calendar"))); },
                          10000);
    return calendar;
}

// Picks a date through one field of the range dialog and confirms it. It returns once the field
// shows the date, for example "10/03/2024", so the next picker is not opened while this one is
// still at work.
void pickDay(HomeApp &app, const QString &field, QDate day) {
    app.click(field);
    QCalendarWidget *calendar = openCalendar(app, QStringLiteral("datePicker"));
    QVERIFY(calendar);
    calendar->setSelectedDate(day);
    app.click(QStringLiteral("datePickerOk"));
    QEV_TRY_COMPARE(app.named<QAbstractButton>(field)->text(), day.toString(QStringLiteral("dd/MM/yyyy")));
}

// Scrolls the dashboard to its top (where it opens) or its end (where the layout check then looks
// at it) and names every text lying under the floating refresh button: nothing may, neither the
// best sellers' "Xem tất cả" on opening nor the last best seller's amount at the end.
QStringList textsUnderRefreshButton(HomeApp &app, bool atEnd) {
    QStringList out;
    QWidget *button = app.named(QStringLiteral("homeRefreshButton"));
    OverviewDesktopDashboard *dashboard = app.dashboard();
    // Without the button or the dashboard nothing can be covered. This is the normal case for the
    // failed page and for windows too small for the button.
    if (!button || !dashboard) return out;
    QScrollBar *bar = dashboard->scrollArea()->verticalScrollBar();
    bar->setValue(atEnd ? bar->maximum() : bar->minimum());
    // The scrolled labels need their new places before they are measured.
    settleLayout();
    QWidget *viewport = dashboard->scrollArea()->viewport();
    // Viewport, button and labels have different parents, so all three rectangles are taken in
    // global coordinates.
    const QRect view(viewport->mapToGlobal(QPoint()), viewport->size());
    const QRect covered(button->mapToGlobal(QPoint()), button->size());
    for (QLabel *label : dashboard->findChildren<QLabel *>()) {
        // Hidden and empty labels have a rectangle too, but no text to cover.
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect at(label->mapToGlobal(QPoint()), label->size());
        // A label scrolled out of view can still lie behind the button by its coordinates alone,
        // so it must touch the visible part as well.
        if (view.intersects(at) && at.intersects(covered))
            out << label->objectName() + QStringLiteral(": ") + label->text();
    }
    return out;
}

} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The period's figures, and the sales card opening the sales history of the period shown
    // when it is tapped.
    void dashboardOfThePeriod() {
        HomeApp app;
        // Removes the demo café's invoices before the start, so that the totals come from the
        // three added below.
        app.invoices().rowsByAccount.clear();
        app.addInvoice("1", QDateTime(QDate(2024, 3, 3), QTime(8, 15)), "Bạc xỉu", 2, 29000);
        app.addInvoice("2", QDateTime(QDate(2024, 3, 1), QTime(17, 40)), "Trà đào", 1, 35000);
        // Lies outside the first period, so it must be missing from the first total and be the
        // only sale of the second.
        app.addInvoice("3", QDateTime(QDate(2024, 3, 5), QTime(9, 0)), "Trà đào", 1, 35000);
        app.start(1280);
        app.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 3));
        QVERIFY(app.waitForDashboard());
        // 2 × 29.000 for the first invoice and 35.000 for the second make 93.000; the invoice of 5
        // March is left out.
        QEV_TRY_COMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("93.000đ"));
        QCOMPARE(app.textOf("overviewSalesCardSubtitle"), QStringLiteral("2 hoá đơn"));
        QCOMPARE(app.textOf("overviewRevenueTotalLabel"), QStringLiteral("Tổng kỳ đã chọn"));
        QCOMPARE(app.textOf("overviewActivityPeriod"), QStringLiteral("Kỳ - 01/03/2024 – 03/03/2024"));
        // "Bạc xỉu" leads both by number sold, 2 to 1, and by amount, 58.000 to 35.000.
        QCOMPARE(app.textOf("overviewTopProductName_0"), QStringLiteral("Bạc xỉu"));
        // The store choice opened the account's store: the home screen leaves it be.
        QCOMPARE(app.s.f.homeStarter->calls, QStringList());

        app.click("overviewSalesCard");
        QEV_TRY_COMPARE(app.s.location(), QStringLiteral("/sales-history?from=2024-03-01&to=2024-03-03"));
        app.router().pop();
        QEV_TRY_COMPARE(app.s.location(), QStringLiteral("/home"));
        // A second period in the same page: the card must open the history for the period shown
        // now, not for the one it was first filled with.
        app.setPeriod(QDate(2024, 3, 5), QDate(2024, 3, 5));
        QVERIFY(app.waitForDashboard());
        QEV_TRY_COMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("35.000đ"));
        app.click("overviewSalesCard");
        QEV_TRY_COMPARE(app.s.location(), QStringLiteral("/sales-history?from=2024-03-05&to=2024-03-05"));
        app.router().pop();
        app.click("overviewOrdersCard");
        QEV_TRY_COMPARE(app.s.location(), QStringLiteral("/unpaid-orders"));
    }

    // A language and a theme chosen while another page covers the dashboard show on it once it is
    // back, with the figures it had.
    void changedWhileCovered() {
        HomeApp app;
        app.invoices().rowsByAccount.clear();
        app.addInvoice("1", QDateTime(QDate(2024, 3, 3), QTime(8, 15)), "Bạc xỉu", 2, 29000);
        app.start(1280);
        app.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 3));
        QVERIFY(app.waitForDashboard());
        QEV_TRY_COMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("58.000đ"));
        // The Vietnamese text first, so that the English one further down is known to be a change.
        QCOMPARE(app.textOf("overviewRevenueTotalLabel"), QStringLiteral("Tổng kỳ đã chọn"));

        app.go("/home/settings");
        // The lookup gives no dashboard once the settings cover it, so the changes below are made
        // while it is out of sight.
        QEV_TRY_VERIFY(!app.dashboard());
        runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        auto themes = app.s.f.container->read(appThemeControllerProvider);
        // The theme's stored choice is loaded in the background, so the change waits until that
        // load is over.
        QEV_TRY_VERIFY(themes->currentConfig().has_value() && !themes->isLoading());
        runTask(themes->changeTheme(QStringLiteral("dark")));
        // Waits for the fade between the themes to end before going back to the page.
        QEV_TRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        app.go("/home");

        QEV_TRY_VERIFY(app.dashboard());
        QCOMPARE(app.textOf("overviewRevenueTotalLabel"), QStringLiteral("Total for period"));
        QCOMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("58.000đ"));
        const QColor text = AppThemeData(app.dashboard()).colors().textPrimary;
        // The dark theme has light text: a lightness above 128, the middle of the 0 to 255 range,
        // shows that the dashboard now takes its colours from it.
        QVERIFY(text.lightness() > 128);
        auto *name = app.named<QLabel>("overviewTopProductName_0");
        QVERIFY(name);
        // The label carries its colour in its own style sheet, so the new theme has to be written
        // into it again; the theme's colours alone would not show that.
        QVERIFY2(name->styleSheet().contains(text.name()), qPrintable(name->styleSheet()));
    }

    // Another period's figures land in the page already shown: its cards stay, the activity and
    // best-seller lists show as many lines (and day headers) as the period has, and a period
    // without sales says so in each list until one with sales comes back.
    void otherPeriodsInThePageShown() {
        HomeApp app;
        app.invoices().rowsByAccount.clear();
        app.addInvoice("1", QDateTime(QDate(2024, 3, 1), QTime(8, 15)), "Bạc xỉu", 2, 29000);
        app.addInvoice("2", QDateTime(QDate(2024, 3, 1), QTime(9, 40)), "Trà đào", 1, 35000);
        app.addInvoice("3", QDateTime(QDate(2024, 3, 2), QTime(10, 0)), "Cà phê sữa", 1, 25000);
        app.start(1280);
        // Counts the lines numbered from 0 up to the first missing one. A gap in the numbering
        // would end the count early and fail the comparison.
        const auto shownLines = [&](const QString &prefix) {
            int lines = 0;
            while (app.named(prefix + QString::number(lines))) ++lines;
            return lines;
        };
        // The days in the order their headers are found. Without an activity list there is no
        // items widget, and the result is empty.
        const auto dayHeaders = [&] {
            QStringList days;
            QWidget *items = app.named(QStringLiteral("overviewActivityItems"));
            for (QLabel *label : items ? items->findChildren<QLabel *>() : QList<QLabel *>())
                if (label->isVisible() && label->text().startsWith(QStringLiteral("Ngày - "))) days << label->text();
            return days;
        };
        // Checks one loaded period as a whole: the number of lines in each list must match the
        // snapshot, and an empty list must show its notice. A failed check leaves only this
        // lambda.
        const auto expectSnapshotShown = [&](const QString &sales) {
            QVERIFY(app.waitForDashboard());
            // The sales figure tells that the new period has arrived; an idle dashboard alone
            // could still be showing the one before.
            QEV_TRY_COMPARE(app.textOf("overviewSalesCardValue"), sales);
            const OverviewSnapshot &snapshot = app.dashboard()->snapshot();
            const qsizetype activities = overviewActivities(snapshot).size();
            QCOMPARE(shownLines(QStringLiteral("overviewActivity_")), activities);
            QCOMPARE(bool(app.named("overviewActivityEmpty")), activities == 0);
            QCOMPARE(shownLines(QStringLiteral("overviewTopProduct_")), snapshot.topProducts.size());
            QCOMPARE(bool(app.named("overviewTopProductsEmpty")), snapshot.topProducts.isEmpty());
            QCOMPARE(shownLines(QStringLiteral("overviewPaymentLine_")), overviewPaymentLines(snapshot).size());
        };

        app.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 2));
        // 2 × 29.000 + 35.000 + 25.000 = 118.000.
        expectSnapshotShown(QStringLiteral("118.000đ"));
        // The newest day comes first, and the two invoices of 1 March share one header.
        QCOMPARE(dayHeaders(), (QStringList{"Ngày - 02/03/2024", "Ngày - 01/03/2024"}));
        // A guarded pointer turns null when its widget is destroyed, so a page built anew cannot
        // pass the identity checks below.
        QPointer<QWidget> card = app.named("overviewSalesCard");
        QVERIFY(card);

        app.setPeriod(QDate(2024, 3, 2), QDate(2024, 3, 2));
        expectSnapshotShown(QStringLiteral("25.000đ"));
        QCOMPARE(dayHeaders(), QStringList{"Ngày - 02/03/2024"});
        QCOMPARE(app.named("overviewSalesCard"), card.data());
        // The name read out by screen readers has to follow the figures too, although the card
        // itself stays the same.
        QVERIFY2(card->accessibleName().contains(QStringLiteral("25.000đ, 1 hoá đơn")), qPrintable(card->accessibleName()));
        QCOMPARE(app.textOf("overviewActivityPeriod"), QStringLiteral("Kỳ - 02/03/2024"));

        // A day without invoices: the lists must lose their old lines and show the notices
        // instead.
        app.setPeriod(QDate(2024, 3, 20), QDate(2024, 3, 20));
        expectSnapshotShown(QStringLiteral("0đ"));
        QVERIFY(!app.named("overviewActivityList"));

        // Back to the first period, to see that the notices go away and the lines and both day
        // headers return.
        app.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 2));
        expectSnapshotShown(QStringLiteral("118.000đ"));
        QCOMPARE(dayHeaders(), (QStringList{"Ngày - 02/03/2024", "Ngày - 01/03/2024"}));
        QCOMPARE(app.named("overviewSalesCard"), card.data());
    }

    // A part that could not be loaded says so in its place, never as none; the line over the page
    // says why, in the back office's words, and its "Thử lại" loads the period again.
    void partFailed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<QString>("line");
        QTest::newRow("open orders") << "/api/order/search" << FakeFault::status(503, "{\"message\":\"busy\"}")
                                     << "overviewOrdersCardValue" << "Không tải được"
                                     << "Không tải được đơn hàng mở: busy";
        // This failure carries code 200, so the page must go by what the reply reports, not by an
        // HTTP error.
        QTest::newRow("best sellers") << "/api/report/revenue/revenue-by-product-detail-data"
                                      << FakeFault::replyWith(FakeReply::failure(200, "Báo cáo đang bảo trì"))
                                      << "overviewTopProductsFailed" << "Không tải được sản phẩm bán chạy."
                                      << "Không tải được sản phẩm bán chạy: Báo cáo đang bảo trì";
    }
    void partFailed() {
        QFETCH(QString, path);
        QFETCH(FakeFault, fault);
        QFETCH(QString, where);
        QFETCH(QString, inPlace);
        QFETCH(QString, line);
        HomeApp app;
        // Fails each request to this path until the faults are cleared, so a request sent again
        // cannot hide the failure.
        app.s.f.fake.failAlways("POST", path, fault);
        app.start(1280);
        // One failed part still counts as a loaded overview, so the dashboard must come up.
        QVERIFY(app.waitForDashboard());
        QEV_TRY_COMPARE(app.textOf(where), inPlace);
        // Best sellers are missing only in the row where their own request fails; with the open
        // orders failing they must still be listed.
        QCOMPARE(bool(app.named("overviewTopProduct_0")), where != "overviewTopProductsFailed");
        QCOMPARE(app.textOf("overviewFailureText"), line);
        auto *retry = app.named<QAbstractButton>("overviewFailureRetry");
        QVERIFY(retry);
        QCOMPARE(retry->accessibleName(), QStringLiteral("Thử lại"));
        // Cleared before the click, as the retry sends its request right after it.
        app.s.f.fake.clearFaults();
        app.click("overviewFailureRetry");
        QEV_TRY_VERIFY_WITH_TIMEOUT(!app.named("overviewFailureLine"), 15000);
        QEV_TRY_VERIFY(app.named("overviewTopProduct_0"));
        // Which value replaces the failure text depends on the demo data, so it only has to be a
        // different one.
        QVERIFY(app.textOf(where) != inPlace);
    }

    // A failed first load says what failed, in the back office's words, over a "Thử lại" button
    // that loads again; no figures show.
    void failedLoadRetries() {
        HomeApp app;
        // Set before the start, so that the first load fails and there are no earlier figures to
        // keep.
        app.s.f.fake.failAlways("POST", invoicePath, FakeFault::status(500, "{\"message\":\"down\"}"));
        app.start(1280);
        // Waits for the retry button and not with waitForDashboard, which needs a dashboard and
        // would run into its time limit here.
        QEV_TRY_VERIFY_WITH_TIMEOUT(app.named("homeRetry"), 15000);
        QCOMPARE(app.textOf("homeErrorText"), QStringLiteral("Không tải được tổng quan: down"));
        auto *retry = app.named<QAbstractButton>("homeRetry");
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QCOMPARE(retry->accessibleName(), QStringLiteral("Thử lại"));
        QVERIFY(!app.dashboard());
        app.s.f.fake.clearFaults();
        app.click("homeRetry");
        QVERIFY(app.waitForDashboard());
        // The error view must give way to the figures, not stay beside them.
        QVERIFY(!app.named("homeRetry"));
    }

    // A reload that fails keeps the figures shown, under a line that says why with "Thử lại";
    // in English the line is English.
    void failedReloadKeepsFigures() {
        HomeApp app;
        app.invoices().rowsByAccount.clear();
        app.addInvoice("1", QDateTime(QDate(2024, 3, 3), QTime(8, 15)), "Bạc xỉu", 2, 29000);
        app.start(1280);
        app.setPeriod(QDate(2024, 3, 3), QDate(2024, 3, 3));
        QVERIFY(app.waitForDashboard());
        QEV_TRY_COMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("58.000đ"));
        // Set after the first load, so that only the reload fails and 58.000đ is already on
        // screen.
        app.s.f.fake.failAlways("POST", invoicePath, FakeFault::status(500, "{\"message\":\"down\"}"));
        app.click("homeRefreshButton");
        QEV_TRY_VERIFY_WITH_TIMEOUT(app.named("overviewFailureLine"), 15000);
        QCOMPARE(app.textOf("overviewFailureText"), QStringLiteral("Không tải được tổng quan: down"));
        QCOMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("58.000đ"));
        // The page-wide retry belongs to a page without figures; here the line over them takes its
        // place.
        QVERIFY(!app.named("homeRetry"));
        // The language changes while the failure is shown. The sentence must be translated in
        // place, while "down", the back office's own words, stays as it came.
        runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        QEV_TRY_COMPARE(app.textOf("overviewFailureText"), QStringLiteral("Could not load the overview: down"));
        QCOMPARE(app.named<QAbstractButton>("overviewFailureRetry")->text(), QStringLiteral("Retry"));
        app.s.f.fake.clearFaults();
        app.click("overviewFailureRetry");
        QEV_TRY_VERIFY_WITH_TIMEOUT(!app.named("overviewFailureLine"), 15000);
        QCOMPARE(app.textOf("overviewSalesCardValue"), QStringLiteral("58.000đ"));
    }

    // The floating button needs 600 px on the window's shorter side; while a load runs it spins
    // and takes no clicks.
    void refreshButton_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        // The shorter side counts: 599 × 800 gives 599 and hides the button, 600 × 800 gives 600
        // and shows it. The last two rows do the same with the height.
        QTest::newRow("599 wide") << QSize(599, 800) << false;
        QTest::newRow("600 wide") << QSize(600, 800) << true;
        QTest::newRow("599 high") << QSize(1000, 599) << false;
        QTest::newRow("600 high") << QSize(1000, 600) << true;
    }
    void refreshButton() {
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        HomeApp app;
        app.start(1280);
        QVERIFY(app.waitForDashboard());
        // The window is resized after loading, so the button has to follow the new size of a page
        // already built.
        app.s.app->resize(size);
        settleLayout();
        QCOMPARE(bool(app.named("homeRefreshButton")), shown);
        if (!shown) return;
        // Set after the first load, so that the reload is held and the button can be looked at
        // while it runs.
        app.s.f.fake.failNext("POST", invoicePath, FakeFault::stall());
        app.click("homeRefreshButton");
        QEV_TRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        auto *button = app.named<QToolButton>("homeRefreshButton");
        QVERIFY(!button->isEnabled());
        QVERIFY(app.named("homeRefreshSpinner"));
        app.s.f.fake.releaseStalled();
        // The same button object is watched until it is enabled again, so it has to survive the
        // load.
        QEV_TRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 15000);
        QVERIFY(!app.named("homeRefreshSpinner"));
    }

    // The app bar offers its period button exactly when the dashboard, by its own width, shows no
    // tabs.
    void periodTabsOrBarButton_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1400") << 1400;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1100") << 1100;
        QTest::newRow("900") << 900;
        QTest::newRow("400") << 400;
    }
    void periodTabsOrBarButton() {
        QFETCH(int, width);
        HomeApp app;
        app.start(width);
        QVERIFY(app.waitForDashboard());
        settleLayout();
        // Worked out from the dashboard's real width, so the rows need not know how much of the
        // window other parts take up.
        const bool wide = app.dashboard()->width() >= OverviewDesktopDashboard::kWideFrom;
        QCOMPARE(app.dashboard()->isWide(), wide);
        QCOMPARE(bool(app.named("overviewPeriodTabs")), wide);
        // The button sits in the app bar, outside the dashboard, so it is given time to follow.
        QEV_TRY_COMPARE(bool(app.named("appBarPeriodButton")), !wide);
    }

    // The "Other" tab's dialog: a start after the end is swapped; closing it any other way keeps
    // the period.
    void customRangeDialog_data() {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("applied");
        QTest::newRow("apply") << "overviewRangeApply" << true;
        QTest::newRow("apply at the top") << "overviewRangeApplyTop" << true;
        QTest::newRow("cancel") << "overviewRangeCancel" << false;
        QTest::newRow("cross") << "overviewRangeClose" << false;
        // An empty name stands for the Escape key, as there is no button to click.
        QTest::newRow("escape") << "" << false;
    }
    void customRangeDialog() {
        QFETCH(QString, close);
        QFETCH(bool, applied);
        HomeApp app;
        // Wide enough for the dashboard to show its period tabs, one of which opens the dialog.
        app.start(1600);
        QVERIFY(app.waitForDashboard());
        // A copy of the range, to compare with after the dialog is closed without applying.
        const OverviewDateRange before = app.s.f.container->read(overviewDateRangeProvider)->state();
        app.click("periodTabOther");
        QEV_TRY_VERIFY(app.named("overviewRangeDialog"));
        pickDay(app, "overviewRangeFrom", QDate(2024, 3, 10));
        // The end lies before the start on purpose. Both fields are filled in every row, so the
        // ways to cancel have something to throw away.
        pickDay(app, "overviewRangeTo", QDate(2024, 3, 2));
        if (close.isEmpty()) QTest::keyClick(app.named("overviewRangeDialog"), Qt::Key_Escape);
        else app.click(close);
        QEV_TRY_VERIFY(!app.named("overviewRangeDialog"));
        // Reads the provider anew on each call, so the polling below sees a range that arrives
        // late.
        const auto range = [&] { return app.s.f.container->read(overviewDateRangeProvider)->state(); };
        const auto preset = [&] { return app.s.f.container->read(overviewDatePresetProvider)->state(); };
        if (applied) {
            // From 10 March to 2 March was picked, and 2 to 10 March is kept.
            QEV_TRY_COMPARE(range(), (OverviewDateRange{QDate(2024, 3, 2), QDate(2024, 3, 10)}));
            QCOMPARE(preset(), OverviewDatePreset::custom);
            QVERIFY(app.waitForDashboard());
            QEV_TRY_COMPARE(app.textOf("overviewActivityPeriod"), QStringLiteral("Kỳ - 02/03/2024 – 10/03/2024"));
        } else {
            // The dialog's answer would have arrived by the time the dashboard settles.
            QVERIFY(app.waitForDashboard());
            QCOMPARE(range(), before);
            // The app starts on today's period, so an unchanged preset is "today".
            QCOMPARE(preset(), OverviewDatePreset::today);
        }
    }

    // The sheet's fifth entry closes the sheet and opens a range picker two years back to the
    // end of next year; what is picked becomes a custom period, a cancel changes nothing.
    void sheetCustomRange() {
        HomeApp app;
        // Narrow enough for the app bar to offer its period button in place of the tabs.
        app.start(900);
        QVERIFY(app.waitForDashboard());
        // Cancel goes first, while the period is still today's; after a save the range would
        // already be the picked one.
        for (const bool save : {false, true}) {
            app.click("appBarPeriodButton");
            QEV_TRY_VERIFY(app.named("periodCustomRange"));
            app.click("periodCustomRange");
            QCalendarWidget *calendar = openCalendar(app, QStringLiteral("dateRangePicker"));
            QVERIFY(calendar);
            // The sheet must be gone by the time the calendar is up, not lie open under it.
            QVERIFY(!app.named("overviewPeriodSheet"));
            const int year = QDate::currentDate().year();
            // For a current year of 2024 the calendar runs from 01/01/2022 to 31/12/2025.
            QCOMPARE(calendar->minimumDate(), QDate(year - 2, 1, 1));
            QCOMPARE(calendar->maximumDate(), QDate(year + 1, 12, 31));
            // A day in the middle of last year is within these limits whatever today's date is,
            // and cannot be today.
            const QDate first(year - 1, 6, 20);
            calendar->setSelectedDate(first);
            // Selecting a date from code does not send the calendar's clicked signal, so it is
            // sent by hand, as a user's click would.
            Q_EMIT calendar->clicked(first);
            // The second click is five days before the first, so the range is picked backwards: 20
            // June, then 15 June.
            calendar->setSelectedDate(first.addDays(-5));
            Q_EMIT calendar->clicked(first.addDays(-5));
            app.click(save ? "dateRangePickerOk" : "dateRangePickerCancel");
            QEV_TRY_VERIFY(!app.named("dateRangePicker"));
            const auto range = [&] { return app.s.f.container->read(overviewDateRangeProvider)->state(); };
            if (save) {
                // The earlier day becomes the start, 15 to 20 June, although it was picked last.
                QEV_TRY_COMPARE(range(), (OverviewDateRange{first.addDays(-5), first}));
                QCOMPARE(app.s.f.container->read(overviewDatePresetProvider)->state(), OverviewDatePreset::custom);
            } else {
                QCOMPARE(range().from, QDate::currentDate());
            }
        }
    }

    // Without the charts module each chart says so and the rest of the page works.
    void chartModuleMissing() {
        HomeApp app;
        // The replacement module is handed to the start because the page must find it when it
        // first builds its charts. The name is one the loader is meant not to find.
        app.start(1280, 800,
                  {chartModuleProvider.overrideWithValue(std::make_shared<ChartModuleHandle>(
                      ChartModuleHandle::load(QStringLiteral("libQevNoCharts.so"))))});
        QVERIFY(app.waitForDashboard());
        QEV_TRY_VERIFY(app.named<QLabel>("chartUnavailable"));
        QCOMPARE(app.textOf("chartUnavailable"), QStringLiteral("Biểu đồ không khả dụng"));
        // The amount depends on the demo data, so only its currency sign is checked, which shows
        // that the card was filled.
        QVERIFY(app.textOf("overviewSalesCardValue").endsWith(QStringLiteral("đ")));
    }

    // With the module a real chart is drawn.
    void realChart() {
        const ChartModuleHandle module = ChartModuleHandle::load();
        // Where the charts module cannot be loaded the test is skipped, with the loader's reason.
        if (!module.module) QSKIP(qPrintable(module.failure));
        HomeApp app;
        app.start(1280);
        QVERIFY(app.waitForDashboard());
        QEV_TRY_VERIFY(app.named("overviewChartPlot"));
        QVERIFY(app.named("overviewChartPlot")->findChild<QWidget *>(QStringLiteral("lineChart")));
        QVERIFY(!app.named("chartUnavailable"));
        // Readers meet it as one picture named by its card's heading, not reached by Tab, that carries
        // the hours' figures.
        QAccessibleInterface *chart = testsupport::findAccessible(app.s.app.get(), QAccessible::Graphic,
                                                                  QStringLiteral("Doanh thu theo giờ"));
        QVERIFY(chart);
        // Parts of the drawing must not turn up as separate items for a screen reader.
        QCOMPARE(chart->childCount(), 0);
        QVERIFY(!chart->state().focusable);
        // The expected text is built from the model the chart is showing, so it holds for any demo
        // figures; the check that it is not empty keeps two empty texts from matching.
        const QString figures = lineChartFigures(app.named<ChartSlot>("overviewChartPlot")->model());
        QVERIFY(!figures.isEmpty());
        QCOMPARE(chart->text(QAccessible::Description), figures);
    }

    // Closing the window while the invoices are still on their way.
    void windowClosedMidLoad() {
        HomeApp app;
        app.s.f.fake.failAlways("POST", invoicePath, FakeFault::stall());
        // The start must not wait for the overview here, as its invoices are held back and it
        // would not finish loading.
        app.waitForOverview = false;
        app.start(1280);
        // More than one invoice request may be held, so at least one is enough.
        QEV_TRY_VERIFY_WITH_TIMEOUT(app.s.f.fake.stalledCount() >= 1, 15000);
        // Destroys the window only. The provider container belongs to the fixture, so the
        // controller lives on and receives the late reply.
        app.s.app.reset();
        // Cleared before the release, or a further invoice request of the same load would be held
        // again and the load would not end.
        app.s.f.fake.clearFaults();
        app.s.f.fake.releaseStalled();
        // The dashboard's controller still ends its load; nothing is left to show it.
        QEV_TRY_VERIFY(!app.s.f.container->read(overviewControllerProvider)->state().isLoading());
    }

    // The page as a cashier sees it, loaded, empty and failed, at each checked size.
    void atEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("loaded") << "loaded";
        QTest::newRow("empty") << "empty";
        QTest::newRow("failed") << "failed";
        QTest::newRow("part-failed") << "part-failed";
    }
    void atEachSize() {
        QFETCH(QString, state);
        HomeApp app;
        // Leaves no invoices at all, so the page loads with its notices for empty lists.
        if (state == "empty") app.invoices().rowsByAccount.clear();
        if (state == "failed")
            app.s.f.fake.failAlways(
                "POST", invoicePath,
                FakeFault::status(503, "{\"message\":\"Hệ thống đang bảo trì, vui lòng thử lại sau.\"}"));
        if (state == "part-failed")
            app.s.f.fake.failAlways("POST", "/api/report/revenue/revenue-by-product-detail-data",
                                    FakeFault::replyWith(FakeReply::failure(200, "Báo cáo đang bảo trì")));
        app.start(1280);
        // A failed page has no dashboard, so its retry button is the sign that it is ready.
        const auto ready = [&] {
            return waitUntil([&] { return state == "failed" ? app.named("homeRetry") : app.dashboard(); }, 15000);
        };
        QVERIFY(ready());
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            // Checked again for each size, as a resize may lay the page out differently.
            QVERIFY(ready());
            settleLayout();
            // The top is checked first and the end second: the scroll position left at the end is
            // the one the layout check then sees.
            const QStringList coveredOnOpening = textsUnderRefreshButton(app, false);
            // Taken before the check, so that there is a picture to look at when a text is
            // covered.
            app.s.screenshot(QStringLiteral("home_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            QVERIFY2(coveredOnOpening.isEmpty(), qPrintable(coveredOnOpening.join(QStringLiteral("; "))));
            const QStringList covered = textsUnderRefreshButton(app, true);
            QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral("; "))));
            // A second picture with the page scrolled to its end; the first shows its top.
            if (state == "loaded")
                app.s.screenshot(QStringLiteral("home_loaded_end_%1x%2").arg(size.width()).arg(size.height()));
        });
        // Problems are gathered over the sizes and reported together, so one bad size does not
        // hide the others.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(HomeScreenTest)
#include "test_home_screen.moc"
