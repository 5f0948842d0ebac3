/*
 * Checks the reports menu inside a running app: which form it takes at each window width, how
 * choosing an entry changes the router's stack, and how each form lays out. ReportsApp adds
 * readers for the sidebar, the menu page and the stack to the home fixture, and the test class
 * drives it by resizing, going to routes and clicking. The readers look at what is shown at that
 * moment, and a form that is not shown reads as null. So a test first waits for the form it
 * expects and only then reads entries from it.
 */
#include "../home/home_app_fixture.h"
#include "common_widgets/catalog_nav_row.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "features/reports/presentation/screens/report_detail_entry_screen.h"
#include "features/reports/presentation/screens/reports_menu_screen.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "test_registry.h"

using namespace qev;
using namespace qev::testsupport;

namespace {

// The expected titles come from the item list itself, so a report added there needs no change
// here. Order counts, since the lists are compared entry by entry.
QStringList menuTitles() {
    QStringList titles;
    for (const ReportMenuItem &item : reportMenuItems()) titles << item.title;
    return titles;
}

struct ReportsApp : HomeApp {
    DesktopReportsSplitLayout *split() const { return shown<DesktopReportsSplitLayout>(); }
    ReportsMenuScreen *menuPage() const { return shown<ReportsMenuScreen>(); }
    // The titles of the shown sidebar, and the ids of its selected entries.
    QStringList sidebarTitles() const {
        QStringList titles;
        for (CatalogNavRow *entry : split()->entries()) titles << entry->text();
        return titles;
    }
    QStringList selectedIds() const {
        QStringList ids;
        // An entry's object name is the prefix followed by the report's id, so cutting the prefix
        // turns "reportsMenu_staff" into "staff". split() must be non-null here, so wait for the
        // desktop form first.
        for (CatalogNavRow *entry : split()->entries())
            if (entry->isSelected()) ids << entry->objectName().mid(QStringLiteral("reportsMenu_").size());
        return ids;
    }
    // Lowest page first: a report opened over the menu reads "/reports", "/reports/tax".
    QStringList stack() const { return router().stackLocations(); }
};

} // namespace

class ReportsMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From 1200 wide the menu is the sidebar with nothing selected and the hint beside it; below
    // that the menu page, with the descriptions except on mobile, where the app bar titles it.
    void menuByWidth_data() {
        // 1200 and 768 are the first widths of their forms, 1199 and 767 the last widths of the
        // forms below, so a limit moved by one pixel fails a row.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("form");
        QTest::newRow("desktop 1280") << 1280 << "DesktopReportsMenuScreen";
        QTest::newRow("desktop from 1200") << 1200 << "DesktopReportsMenuScreen";
        QTest::newRow("tablet at 1199") << 1199 << "TabletReportsMenuScreen";
        QTest::newRow("tablet from 768") << 768 << "TabletReportsMenuScreen";
        QTest::newRow("mobile at 767") << 767 << "MobileReportsMenuScreen";
        QTest::newRow("mobile 400") << 400 << "MobileReportsMenuScreen";
    }
    void menuByWidth() {
        QFETCH(int, width);
        QFETCH(QString, form);
        ReportsApp app;
        app.start(1280);
        // The width is set before the route is opened, so the menu is checked as first built at
        // that width, not after a switch of forms.
        app.resize(width);
        app.go("/reports");
        QTRY_VERIFY(app.named(form));
        if (form == "DesktopReportsMenuScreen") {
            QCOMPARE(app.sidebarTitles(), menuTitles());
            QCOMPARE(app.selectedIds(), QStringList());
            QCOMPARE(app.textOf("reportsMenuHintText"), QStringLiteral("Chon bao cao o ben trai"));
            QCOMPARE(app.textOf("reportsSidebarHeading"), QStringLiteral("Báo cáo"));
            QCOMPARE(app.split()->findChild<QWidget *>("reportsSidebar")->width(), 320);
            QVERIFY(!app.menuPage());
            // The rest reads the menu page, which is null in the desktop form.
            return;
        }
        QVERIFY(!app.split());
        const bool mobile = form == "MobileReportsMenuScreen";
        QCOMPARE(app.named("reportsMenuHeading") != nullptr, !mobile);
        QStringList titles;
        for (ReportMenuEntry *entry : app.menuPage()->entries()) {
            titles << entry->titleLabel()->text();
            // On mobile the description label still exists and holds its text; it is only hidden.
            // That is why visibility and text are checked apart.
            QCOMPARE(entry->descriptionLabel()->isVisible(), !mobile);
            QCOMPARE(entry->descriptionLabel()->text(), entry->item().description);
        }
        QCOMPARE(titles, menuTitles());
    }

    // A resize across 1200 switches between the sidebar and the menu page at once.
    void resizeSwitchesForms() {
        ReportsApp app;
        app.start(1280);
        app.go("/reports");
        QTRY_VERIFY(app.named("DesktopReportsMenuScreen"));
        app.resize(1199);
        QTRY_VERIFY(app.named("TabletReportsMenuScreen"));
        // The form left behind must be gone as soon as the new one shows, so the two are never up
        // together.
        QVERIFY(!app.named("DesktopReportsMenuScreen"));
        app.resize(1200);
        QTRY_VERIFY(app.named("DesktopReportsMenuScreen"));
    }

    // The menu page pushes a report (its back arrow returns to the menu); the sidebar replaces
    // the shown report, highlighting its entry.
    void menuPagePushesAndSidebarReplaces() {
        ReportsApp app;
        // 900 lies in the tablet range, which gives the menu page.
        app.start(900);
        app.go("/reports");
        QTRY_VERIFY(app.menuPage());
        QTest::mouseClick(app.named<QAbstractButton>("reportsMenuEntry_invoices"), Qt::LeftButton);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(app.stack(), (QStringList{"/reports", "/reports/invoices"}));
        QTRY_VERIFY(app.named("InvoiceHubScreen"));
        QTest::mouseClick(app.named<QAbstractButton>("invoiceHubBack"), Qt::LeftButton);
        QTRY_COMPARE(app.stack(), QStringList{"/reports"});
        QTRY_VERIFY(app.menuPage());

        // Widened while the menu is the only page, so the sidebar starts with no report open.
        app.resize(1280);
        QTRY_VERIFY(app.named("DesktopReportsMenuScreen"));
        app.click("reportsMenu_staff");
        QTRY_COMPARE(app.router().location(), QStringLiteral("/reports/staff"));
        QTRY_COMPARE(app.selectedIds(), QStringList{"staff"});
        app.click("reportsMenu_tax");
        QTRY_COMPARE(app.router().location(), QStringLiteral("/reports/tax"));
        QTRY_COMPARE(app.selectedIds(), QStringList{"tax"});
        // Replaced, not stacked: the menu and one report.
        QCOMPARE(app.stack(), (QStringList{"/reports", "/reports/tax"}));
    }

    // The menu's forms at each checked size, in every theme: the layout check, the accessibility
    // pass and pictures in build/screenshots/reports_menu_<width>x<height>.png.
    void menuAtEachSize() {
        ReportsApp app;
        app.start(1280);
        app.go("/reports");
        QTRY_VERIFY(app.named("AdaptiveReportsMenuScreen"));
        // Problems are gathered over the sizes and checked after the run, because a failing
        // QVERIFY inside the callback would return from the callback alone. The width in front of
        // each tells where it arose.
        QStringList accessibility;
        const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
            settleLayout();
            app.s.screenshot(QStringLiteral("reports_menu_%1x%2").arg(size.width()).arg(size.height()));
            for (const QString &problem : accessibilityProblems(app.s.app.get()))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(ReportsMenuTest)

#include "test_reports_menu.moc"
