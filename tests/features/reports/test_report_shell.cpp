#include "common_widgets/ui_refresh.h"
#include "core/navigation/router.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qev;
using namespace qev::testsupport;

namespace {

QWidget *plainPage(const RouteState &state) {
    auto *label = new QLabel(state.uri());
    label->setObjectName(QStringLiteral("page:") + state.path());
    return label;
}

// A report page: the shell around the tabs, with labelled contents.
ReportHubScreenShell *reportPage(const RouteState &state, int *dateFilterRuns = nullptr) {
    auto *report = new QLabel(QStringLiteral("Nội dung báo cáo"));
    report->setObjectName(QStringLiteral("reportContent"));
    auto *lookup = new QLabel(QStringLiteral("Danh sách hóa đơn"));
    lookup->setObjectName(QStringLiteral("lookupContent"));
    auto *tabs = new ReportHubWithTabs(report, lookup, [dateFilterRuns] {
        if (dateFilterRuns) ++*dateFilterRuns;
    });
    auto *shell = new ReportHubScreenShell(QStringLiteral("Thuế"), tabs);
    shell->setObjectName(QStringLiteral("shell:") + state.path());
    return shell;
}

// A router with the reports menu, a report under it, the same report on a route of its own (so
// nothing lies under it) and another page, shown in a themed window.
struct ShellWindow {
    QWidget window;
    int dateFilterRuns = 0;
    std::unique_ptr<Router> router;

    ShellWindow() {
        RouterConfig config;
        config.routes = {
            Route{.path = "/reports",
                  .builder = plainPage,
                  .routes = {Route{.path = ":reportId",
                                   .builder = [this](const RouteState &s) { return reportPage(s, &dateFilterRuns); }}}},
            Route{.path = "/lone", .builder = [this](const RouteState &s) { return reportPage(s, &dateFilterRuns); }},
            Route{.path = "/elsewhere", .builder = plainPage},
        };
        config.initialLocation = QStringLiteral("/elsewhere");
        router = std::make_unique<Router>(std::move(config));
        // Language and theme reach the widgets as in an app window.
        installRefreshScopes(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->view());
        window.resize(1280, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("window not exposed");
    }
    template<typename T = QWidget>
    T *shown(const QString &name) const {
        for (T *w : window.findChildren<T *>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    ReportHubScreenShell *shell() const {
        for (auto *s : window.findChildren<ReportHubScreenShell *>())
            if (s->isVisible()) return s;
        return nullptr;
    }
    void screenshot(const QString &name) {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QDir().mkpath(dir);
        QVERIFY(window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
};

} // namespace

class ReportShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The back arrow, Escape and Alt+Left all leave the report the same way: to the page below
    // when there is one, else to the reports menu.
    void backLeavesTheReport_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QStringList>("stackAfter");
        const QStringList ways{"arrow", "escape", "altLeft"};
        for (const QString &how : ways) {
            QTest::addRow("%s, pushed from the menu", qPrintable(how))
                << how << "push from menu" << QStringList{"/reports"};
            QTest::addRow("%s, gone to from the sidebar", qPrintable(how)) << how << "go" << QStringList{"/reports"};
            QTest::addRow("%s, nothing below", qPrintable(how)) << how << "lone" << QStringList{"/reports"};
            QTest::addRow("%s, pushed over another page", qPrintable(how))
                << how << "push from elsewhere" << QStringList{"/elsewhere"};
        }
    }
    void backLeavesTheReport() {
        QFETCH(QString, how);
        QFETCH(QString, opening);
        QFETCH(QStringList, stackAfter);
        ShellWindow w;
        if (opening == "push from menu") {
            w.router->go("/reports");
            pushWithoutWaiting(w.router->view(), "/reports/tax");
        } else if (opening == "go") {
            w.router->go("/reports/tax");
        } else if (opening == "lone") {
            w.router->go("/lone");
        } else {
            w.router->go("/elsewhere");
            pushWithoutWaiting(w.router->view(), "/lone");
        }
        QTRY_VERIFY(w.shell());
        QVERIFY(w.router->location() == "/reports/tax" || w.router->location() == "/lone");
        ReportHubScreenShell *shell = w.shell();
        if (how == "arrow") {
            QTest::mouseClick(shell->backButton(), Qt::LeftButton);
        } else {
            // The keys reach the report from whatever inside it has the focus.
            w.shown<QTabBar>("reportTabs")->setFocus();
            QTRY_VERIFY(w.shown<QTabBar>("reportTabs")->hasFocus());
            if (how == "escape") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        }
        QTRY_COMPARE(w.router->stackLocations(), stackAfter);
        QVERIFY(!w.shell());
    }

    // Leaving from a page that has gone, or without a router, does nothing.
    void exitWithoutAPageOrRouter() {
        exitReportDetail(nullptr);
        QLabel loose;
        exitReportDetail(&loose);
    }

    // "Báo cáo" then "Tra cứu", the first selected; the tune button runs the page's action and
    // leaves the tabs alone; new content keeps the selected tab.
    void tabsAndDateFilter() {
        ShellWindow w;
        w.router->go("/reports/tax");
        QTRY_VERIFY(w.shell());
        auto *tabs = w.shown<QTabBar>("reportTabs");
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Báo cáo"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Tra cứu"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(w.shown("reportContent"));
        QVERIFY(!w.shown("lookupContent"));

        auto *filter = w.shown<QToolButton>("reportTabsDateFilter");
        QVERIFY(filter);
        QCOMPARE(filter->toolTip(), QStringLiteral("Lọc ngày"));
        QCOMPARE(filter->accessibleName(), QStringLiteral("Lọc ngày"));
        QTest::mouseClick(filter, Qt::LeftButton);
        QCOMPARE(w.dateFilterRuns, 1);
        QCOMPARE(tabs->currentIndex(), 0);

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(w.shown("lookupContent"));
        QVERIFY(!w.shown("reportContent"));

        // A new load puts new content in: the lookup stays selected.
        auto *host = w.window.findChild<ReportHubWithTabs *>();
        auto *reloaded = new QLabel(QStringLiteral("Nội dung mới"));
        reloaded->setObjectName(QStringLiteral("reloadedContent"));
        host->setReportContent(reloaded);
        QCOMPARE(host->currentIndex(), 1);
        QCOMPARE(host->reportContent(), reloaded);
        QVERIFY(w.shown("lookupContent"));
        QVERIFY(!w.shown("reloadedContent"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(w.shown("reloadedContent"));
        QTRY_VERIFY(!w.window.findChild<QLabel *>("reportContent"));

        // The shell's own content can be replaced too (a page's load state).
        ReportHubScreenShell *shell = w.shell();
        auto *failure = new QLabel(QStringLiteral("Lỗi"));
        failure->setObjectName(QStringLiteral("failureContent"));
        shell->setContent(failure);
        QCOMPARE(shell->content(), failure);
        QVERIFY(w.shown("failureContent"));
        QTRY_VERIFY(!w.window.findChild<ReportHubWithTabs *>());
    }

    // The title: 18 and centred on mobile, 22 and at the start elsewhere; the trailing slot is an
    // empty space 48 wide unless the page gives one.
    void titleByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("centred");
        QTest::newRow("mobile") << 400 << 18 << true;
        QTest::newRow("tablet") << 900 << 22 << false;
        QTest::newRow("desktop") << 1280 << 22 << false;
    }
    void titleByWidth() {
        QFETCH(int, width);
        QFETCH(int, pixelSize);
        QFETCH(bool, centred);
        ShellWindow w;
        w.window.resize(width, 700);
        w.router->go("/lone");
        QTRY_VERIFY(w.shell());
        settleLayout();
        auto *title = w.shown<QLabel>("reportShellTitle");
        QCOMPARE(title->text(), QStringLiteral("Thuế"));
        QCOMPARE(title->font().pixelSize(), pixelSize);
        QVERIFY(title->font().bold());
        QCOMPARE(bool(title->alignment() & Qt::AlignHCenter), centred);
        QCOMPARE(w.window.findChild<QWidget *>("reportShellTrailing")->width(), 48);
    }

    void layoutAtEachSize() {
        ShellWindow w;
        w.router->go("/reports/tax");
        QTRY_VERIFY(w.shell());
        const QStringList problems = layoutProblemsAtEachSize(&w.window, [&](QSize size) {
            w.screenshot(QStringLiteral("report_shell_%1x%2").arg(size.width()).arg(size.height()));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(ReportShellTest)

#include "test_report_shell.moc"
