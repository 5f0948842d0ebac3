/*
 * Drives the report pages and their lookup tabs inside a running app that talks to a fake back
 * office, and checks what is shown, what screen readers are told and which requests go out. Sales
 * put into the fake come back through its report endpoints; the fixture opens a page, waits for
 * its loaded view and reads texts back from widgets found by type or object name. Faults are
 * queued before the request they are meant for, so queueing has to come before opening, retrying
 * or filtering. The behaviour tests start apps of their own, while the layout classes at the end
 * share one app between rows and pop the page after each.
 */
#include "../products/catalog_app_fixture.h"
#include "accessibility_check.h"
#include "app_per_state.h"
#include "backoffice/fake_fault.h"
#include "backoffice/report_fake_data.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/progress_spinner.h"
#include "core/providers/clock_provider.h"
#include "features/reports/presentation/screens/report_page_screens.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/report_lookup_tab.h"
#include "features/reports/presentation/widgets/report_page_parts.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "layout_check.h"
#include "live_theme_check.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"
#include "run_task.h"
#include "test_registry.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

using namespace qev;
using namespace qev::testsupport;

namespace {

// The range spans exactly the days 5, 6 and 7 on which addSales places its three sales, so a page
// opened with it covers them all.
const QDate kFrom(2024, 3, 5);
const QDate kTo(2024, 3, 7);

// For example, report2-tax becomes /api/report/revenue/report2-tax, the path by which the fake
// both matches faults and lists requests.
QString path(const char *name) { return QStringLiteral("/api/report/revenue/") + QLatin1String(name); }

// The demo café with a few sales in March 2024 behind its report endpoints, a report page pushed
// over the app.
struct ReportPagesApp : CatalogApp {
    // Keeps the task of pushPage while the page is open; backToDashboard clears it after the page
    // is gone. It stays empty when a page is reached by its route.
    std::optional<QCoro::Task<QVariant>> pushed;
    // Turns null by itself when the page is deleted, which backToDashboard waits for. Tests that
    // go by route have to set it themselves before using the helpers below.
    QPointer<ReportPageScreen> page;

    // The sales belong to the fake back office and not to the app, so the tests add them before
    // opening a page; the page then finds them in its first reply.
    FakeReportData &reports() { return s.f.fake.state().feature<FakeReportData>(); }
    // Records a sale of one product in March 2024, at twenty past the given hour. The same person
    // sells everything, so a staff report has a single row. Without a customer the code stays
    // empty as well, and the reports treat the sale as a walk-in.
    void addSale(const QString &id, int day, int hour, const QString &product, double quantity, double amount,
                 double tax, int paymentType, const QString &customer = QString()) {
        FakeReportSale sale;
        sale.invoiceId = id;
        sale.at = QDateTime(QDate(2024, 3, day), QTime(hour, 20));
        sale.locationId = int(democafe::firstStoreId);
        sale.productName = product;
        sale.quantity = quantity;
        sale.amount = amount;
        sale.taxPercent = tax;
        sale.paymentType = paymentType;
        sale.staffName = QStringLiteral("Nguyễn Thu Hà");
        sale.customerName = customer;
        sale.customerCode = customer.isEmpty() ? QString() : QStringLiteral("KH001");
        // The id alone decides this, so the third sale of fractionalQuantitiesKeepTheirDecimals
        // gets the topping too. The 16000 is kept apart from the sale's amount and is not in the
        // revenue expected there.
        if (id == QLatin1String("3")) {
            sale.toppingId = QStringLiteral("TP1");
            sale.toppingOptionId = QStringLiteral("1");
            sale.toppingName = QStringLiteral("Trân châu đen");
            sale.toppingQuantity = 2;
            sale.toppingAmount = 16000;
        }
        reports().add(democafe::accountId, sale);
    }
    // The amounts 54000, 29000 and 27000 make the 110.000 that several tests expect. There is one
    // sale for each day and each payment type, two are taxed at 8 % and one at 10 %, and the
    // second has no customer. Changing any of these changes the expected tables below.
    void addSales() {
        addSale(QStringLiteral("1"), 5, 9, QStringLiteral("Cà phê sữa đá"), 2, 54000, 8, 1, QStringLiteral("Lê Hoa"));
        addSale(QStringLiteral("2"), 6, 12, QStringLiteral("Bạc xỉu"), 1, 29000, 10, 2);
        addSale(QStringLiteral("3"), 7, 18, QStringLiteral("Cà phê sữa đá"), 1, 27000, 8, 3, QStringLiteral("Lê Hoa"));
    }

    // A missing button makes QVERIFY2 return from this helper only: the test is marked as failed,
    // but the caller goes on with its next line.
    void click(const QString &name) {
        auto *button = shown<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Reads the account key from the current session, so the app must have been started.
    ReportPageInputs inputs() {
        return {s.f.sessions()->currentSession()->config().accountKey,
                democafe::firstStoreId,
                kFrom,
                kTo,
                ReportDeviceFilterScope::allSalesDevices,
                {}};
    }
    // Pushes the page of `reportId` over the app.
    void open(const QString &reportId) {
        // Returns once the page is visible, which can be before its report has arrived. Callers
        // follow with waitLoaded, or wait for the spinner or the retry button.
        page = createReportPage(*s.f.container, reportId, inputs());
        QVERIFY(page);
        pushed.emplace(router().pushPage(page));
        QTRY_VERIFY(page->isVisible());
    }
    // Polls for up to 15 seconds and ends as soon as the loaded view is visible. The page and the
    // view are checked again in each round because either may be missing. The result has to be
    // verified, since the readers below use the view without a null check.
    [[nodiscard]] bool waitLoaded() const {
        return QTest::qWaitFor([&] { return page && page->loadedView() && page->loadedView()->isVisible(); }, 15000);
    }
    // Texts come in the order in which the widgets are found under the loaded view, and the tests
    // compare them by position.
    QStringList metricValues() const {
        QStringList values;
        for (QLabel *l : page->loadedView()->findChildren<QLabel *>(QStringLiteral("reportMetricValue")))
            values << l->text();
        return values;
    }
    // Rows of several tables are joined in one list, with nothing to mark where one table ends.
    QList<QStringList> tableRows() const {
        QList<QStringList> rows;
        for (ReportTable *t : page->loadedView()->findChildren<ReportTable *>())
            for (int i = 0; i < t->rowCount(); ++i) rows << t->rowTexts(i);
        return rows;
    }
    // Switching to the second tab is what makes the lookup load, so its rows may not be there yet
    // on return. Callers wait with QTRY until lookupRowNames has them.
    ReportGroupedLookupTab *showLookup() {
        page->tabs()->tabBar()->setCurrentIndex(1);
        return page->lookupTab();
    }
    // Gives one text for each visible row, its name labels joined by a bar, such as HD3 followed
    // by the customer. Hidden rows are skipped, so the list matches what the user sees after a
    // search.
    QStringList lookupRowNames() const {
        QStringList names;
        for (QWidget *row : page->lookupTab()->findChildren<QWidget *>(QStringLiteral("reportLookupRow")))
            if (row->isVisible()) {
                QStringList cells;
                for (QLabel *l : row->findChildren<QLabel *>(QStringLiteral("reportLookupRowName"))) cells << l->text();
                names << cells.join(QLatin1Char('|'));
            }
        return names;
    }
    // Digs the filter out of params in the body of the newest request. At least one request must
    // have been made, as last() may not be called on an empty list; a missing level inside the
    // JSON just gives an empty object.
    QJsonObject lastFilter(const char *name) const {
        return s.f.fake.requestsTo("POST", path(name))
            .last()
            .jsonObject()
            .value(QStringLiteral("params"))
            .toObject()
            .value(QStringLiteral("filter"))
            .toObject();
    }
};

} // namespace

// The six report pages and the lookup tab over the fake back office.
class ReportPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsThenShowsTheReport() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        // Holding back the reply keeps the page in its loading state, so the spinner can be
        // checked without racing the answer.
        app.s.f.fake.failNext("POST", path("report2-tax"), FakeFault::stall());
        app.open(QStringLiteral("tax"));
        // The request has to have reached the fake before releaseStalled, or there would be
        // nothing to let go.
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.page->spinner()->isVisible());
        QCOMPARE(app.page->shell()->title(), QStringLiteral("Thuế"));
        QCOMPARE(app.page->tabs()->tabBar()->currentIndex(), 0);
        app.s.f.fake.releaseStalled();
        QVERIFY(app.waitLoaded());
        QVERIFY(!app.page->spinner()->isVisible());
        // 54000 at 8 %: 50000 + 4000; 27000 at 8 %: 25000 + 2000; 29000 at 10 %: 26364 + 2636.
        QCOMPARE(app.metricValues(), (QStringList{"101.364", "8.636", "110.000"}));
        // The two sales at 8 % share a row: 50000 + 25000 = 75.000 and 4000 + 2000 = 6.000. Prices
        // include the tax, so 29000 / 1.1 = 26363.6 is shown as 26.364 and the remaining 2.636 is
        // tax.
        QCOMPARE(app.tableRows(), (QList<QStringList>{{"1", QString::fromUtf8("Thuế suất 8%"), "75.000", "6.000"},
                                                      {"2", QString::fromUtf8("Thuế suất 10%"), "26.364", "2.636"}}));
        // Readers meet the figures as a table named by its report, whose cells know their column's
        // header, under a card named by its heading.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(
            app.page->loadedView()->findChild<ReportTable *>());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QString::fromUtf8("Thuế"));
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        // The header is not counted as a row, so data rows start at 0 and cell (1, 1) below is the
        // name in the second tax row.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->columnDescription(3), QString::fromUtf8("Giá trị thuế"));
        QAccessibleInterface *rate = grid->cellAt(1, 1);
        QVERIFY(rate && rate->tableCellInterface());
        QCOMPARE(rate->role(), QAccessible::Cell);
        QCOMPARE(rate->text(QAccessible::Name), QString::fromUtf8("Thuế suất 10%"));
        const QList<QAccessibleInterface *> headers = rate->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers.first()->text(QAccessible::Name), QString::fromUtf8("Loại thuế"));
        // Looked up by role and name together, since a label with the same text would not prove
        // that the card itself is a named group.
        QVERIFY(
            testsupport::findAccessible(app.page->loadedView(), QAccessible::Grouping, QString::fromUtf8("Tổng quan")));
        // The lookup loads only once its tab is shown.
        QVERIFY(app.s.f.fake.requestsTo("POST", path("report2-tax-lookup")).isEmpty());
    }

    void failureShowsRetryUntilTheNewResult() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        // The fault is used up by the first request, which lets the later retry reach a normal
        // answer.
        app.s.f.fake.failNext("POST", path("report2-customer"), FakeFault::status(500, R"({"message":"Lỗi máy chủ"})"));
        app.open(QStringLiteral("customers"));
        QTRY_VERIFY(app.page->retryButton()->isVisible());
        QCOMPARE(app.page->retryButton()->text(), QString::fromUtf8("Thử lại"));
        QCOMPARE(app.page->errorLabel()->text(), QStringLiteral("Không tải được báo cáo: Lỗi máy chủ"));

        // Queued before the click, so that the retry itself is the request being held and the
        // state during it can be looked at.
        app.s.f.fake.failNext("POST", path("report2-customer"), FakeFault::stall());
        QTest::mouseClick(app.page->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.page->errorLabel()->isVisible()); // the failure stays while the retry runs
        QVERIFY(!app.page->spinner()->isVisible());
        app.s.f.fake.releaseStalled();
        QVERIFY(app.waitLoaded());
        // Revenue, customers and average: 110000 / 2 = 55.000. All walk-in sales count as one
        // customer here, next to the named one with 54000 + 27000 = 81.000.
        QCOMPARE(app.metricValues(), (QStringList{"110.000", "2", "55.000"}));
        QCOMPARE(app.tableRows(), (QList<QStringList>{{"1", QString::fromUtf8("Lê Hoa"), "2", "81.000"},
                                                      {"2", QString::fromUtf8("Khách lẻ"), "1", "29.000"}}));
    }

    // A reply that is no report (a captive portal's page with status 200, text, nothing) is a
    // failure, never a report of zeros; a failure reads as a sentence in the shop's language with
    // the back office's words when it gave some, never the transport's English, over a retry named
    // in the same language.
    void failuresReadAsTheShopsWords_data() {
        // The body also selects the kind of fault: empty stands for an HTML page, text starting
        // with a brace for JSON, and anything else for plain text.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("HTML page with 200")
            << false << 200 << QByteArray() << "Không tải được báo cáo: Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("text with 200") << false << 200 << QByteArray("OK")
                                       << "Không tải được báo cáo: Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("refusal with 200")
            << false << 200 << QByteArray(R"({"success":false,"message":"Hết hạn gói dịch vụ"})")
            << "Không tải được báo cáo: Hết hạn gói dịch vụ";
        // The reply carries a row that could be drawn, but success being false outweighs it.
        QTest::newRow("refusal with rows")
            << false << 200
            << QByteArray(R"({"success":false,"message":"Hết hạn gói dịch vụ","data":[{"payment_type":1}]})")
            << "Không tải được báo cáo: Hết hạn gói dịch vụ";
        // With no message in the body, the sentence falls back to the status code.
        QTest::newRow("500 without words")
            << false << 500 << QByteArray("{}") << "Không tải được báo cáo: Máy chủ báo lỗi (mã 500)";
        QTest::newRow("English: HTML page with 200")
            << true << 200 << QByteArray() << "Could not load the report: The server's reply could not be read";
        // The app's own sentence changes language, while the back office's message is passed on as
        // it came.
        QTest::newRow("English: refusal with 200")
            << true << 200 << QByteArray(R"({"success":false,"message":"Hết hạn gói dịch vụ"})")
            << "Could not load the report: Hết hạn gói dịch vụ";
        QTest::newRow("English: 500 without words")
            << true << 500 << QByteArray("{}")
            << "Could not load the report: The server reported an error (status 500)";
    }
    void failuresReadAsTheShopsWords() {
        QFETCH(bool, english);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ReportPagesApp app;
        app.start();
        app.addSales();
        // Changed before the page opens, so the failure is worded in the chosen language from the
        // start; failureFollowsALanguageChange covers a change made afterwards.
        if (english)
            runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        const FakeFault fault = body.isEmpty()         ? FakeFault::htmlPage(status)
                                : body.startsWith('{') ? FakeFault::status(status, body)
                                                       : FakeFault::plainText(status, body);
        app.s.f.fake.failNext("POST", path("report2-payment"), fault);
        app.open(QStringLiteral("payment-methods"));
        QTRY_VERIFY(app.page->retryButton()->isVisible());
        QCOMPARE(app.page->errorLabel()->text(), shown);
        const QString retry = english ? QStringLiteral("Retry") : QStringLiteral("Thử lại");
        QCOMPARE(app.page->retryButton()->text(), retry);
        // The accessible name is checked apart from the text because it can be set separately and
        // would then keep an old language unnoticed.
        QCOMPARE(app.page->retryButton()->accessibleName(), retry);
        // The queued fault has been spent, so this second request is answered normally and must
        // replace the failure by the report.
        QTest::mouseClick(app.page->retryButton(), Qt::LeftButton);
        QVERIFY(app.waitLoaded());
    }

    // A failure shown when the language changes is said again in the new one.
    void failureFollowsALanguageChange() {
        ReportPagesApp app;
        app.start();
        // No sales are added, because only the wording of the failure matters here.
        app.s.f.fake.failNext("POST", path("report2-payment"), FakeFault::htmlPage(200));
        app.open(QStringLiteral("payment-methods"));
        QTRY_VERIFY(app.page->retryButton()->isVisible());
        runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        // The page sends no new request for this: it has to keep the cause of the failure and word
        // it again, as a finished sentence could not be translated.
        QTRY_COMPARE(app.page->errorLabel()->text(),
                     QStringLiteral("Could not load the report: The server's reply could not be read"));
        QCOMPARE(app.page->retryButton()->text(), QStringLiteral("Retry"));
    }

    // The lookup tab's failure too: the shop's words and a retry that loads it again.
    void lookupFailureRetries_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("retry");
        QTest::newRow("Vietnamese") << false << "Không tải được báo cáo: Máy chủ trả lời dữ liệu không đọc được"
                                    << "Thử lại";
        QTest::newRow("English") << true << "Could not load the report: The server's reply could not be read"
                                 << "Retry";
    }
    // The fault is aimed at the lookup endpoint alone. The report on the first tab therefore loads
    // normally, and the failure appears once the second tab asks for its rows.
    void lookupFailureRetries() {
        QFETCH(bool, english);
        QFETCH(QString, shown);
        QFETCH(QString, retry);
        ReportPagesApp app;
        app.start();
        app.addSales();
        if (english)
            runTask(app.s.f.container->read(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        app.s.f.fake.failNext("POST", path("report2-payment-lookup"), FakeFault::htmlPage(200));
        app.open(QStringLiteral("payment-methods"));
        QVERIFY(app.waitLoaded());
        app.showLookup();
        QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("reportLookupError")));
        QCOMPARE(app.shown<QLabel>(QStringLiteral("reportLookupError"))->text(), shown);
        QCOMPARE(app.shown<QPushButton>(QStringLiteral("reportLookupRetry"))->text(), retry);
        QCOMPARE(app.shown<QPushButton>(QStringLiteral("reportLookupRetry"))->accessibleName(), retry);
        // The fault has been used, so the retry brings rows; that they appear shows the button
        // asks again and does not just clear the message.
        app.click(QStringLiteral("reportLookupRetry"));
        QTRY_VERIFY(!app.lookupRowNames().isEmpty());
    }

    void dateFilterGoesToTheReportRoute() {
        ReportPagesApp app;
        app.start();
        app.open(QStringLiteral("staff"));
        QVERIFY(app.waitLoaded());
        // The button is searched inside the loaded view, so the report must have loaded first,
        // even though it has no sales to show.
        QTest::mouseClick(app.page->loadedView()->findChild<QPushButton *>(QStringLiteral("reportDateButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(app.shown<QAbstractButton>(QStringLiteral("reportFilterApply")));
        app.click(QStringLiteral("reportFilterPresetTab"));
        app.click(QStringLiteral("reportPresetYesterday"));
        app.click(QStringLiteral("reportScopeThis"));
        app.click(QStringLiteral("reportFilterApply"));
        // Yesterday is taken from the app's own clock provider, so the expected date and the
        // preset cannot disagree when the app's clock differs from the system's.
        const QString yesterday =
            app.s.f.container->read(clockProvider)->now().date().addDays(-1).toString(Qt::ISODate);
        // A preset of one day gives equal ends, and arg() fills both places marked %1 with the
        // same date. The chosen device scope shows up as the last part of the route.
        QTRY_COMPARE(app.s.location(), QStringLiteral("/reports/staff?from=%1&to=%1&device=this").arg(yesterday));
    }

    void routeBuildsThePage() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.go(QStringLiteral("/reports/tax?from=2024-03-05&to=2024-03-07&device=this"));
        QTRY_VERIFY(app.shown<TaxReportScreen>());
        app.page = app.shown<TaxReportScreen>();
        // The parameters that identify the report leave out the device scope; it is carried by the
        // inputs, checked next.
        QCOMPARE(app.page->params(), (ReportScreenParams{QStringLiteral("tax"), app.inputs().accountKey,
                                                         democafe::firstStoreId, kFrom, kTo}));
        QCOMPARE(app.page->inputs().deviceScope, ReportDeviceFilterScope::thisSalesDevice);
        QVERIFY(app.waitLoaded());
        // Revenue is the last of the tax report's three figures. 110.000 proves that the dates of
        // the route took in all three sales.
        QCOMPARE(app.metricValues().last(), QStringLiteral("110.000"));
    }

    void lookupFiltersSearchesAndSummarises() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.open(QStringLiteral("payment-methods"));
        QVERIFY(app.waitLoaded());
        // Each payment type has exactly one sale, so any mix-up of types shows in the amounts.
        QCOMPARE(app.tableRows(), (QList<QStringList>{{"1", QString::fromUtf8("Tiền mặt"), "1", "54.000"},
                                                      {"2", QString::fromUtf8("Thanh toán thẻ"), "1", "29.000"},
                                                      {"3", QString::fromUtf8("Thanh toán voucher"), "1", "27.000"}}));
        ReportGroupedLookupTab *tab = app.showLookup();
        QTRY_COMPARE(app.lookupRowNames().size(), 3);
        // Newest day first; a row without a customer names whoever took the invoice.
        QCOMPARE(app.lookupRowNames().first(), QStringLiteral("HD3|") + QString::fromUtf8("Lê Hoa"));
        QCOMPARE(app.lookupRowNames().at(1), QStringLiteral("HD2|") + QString::fromUtf8("Nguyễn Thu Hà"));

        app.type(tab->searchField(), QString::fromUtf8("lê"));
        // Lower-case text finds both sales of the named customer. The list is checked at once,
        // without waiting, and the next line proves that the search filters rows already loaded
        // instead of asking the server again.
        QCOMPARE(app.lookupRowNames().size(), 2);
        QCOMPARE(app.s.f.fake.requestsTo("POST", path("report2-payment-lookup")).size(), 1);

        // A screen reader opens the filter's menu from the window's tree and presses an entry.
        QAccessibleInterface *filterButton = findAccessible(app.s.app.get(), QAccessible::ButtonMenu,
                                                            QStringLiteral("Lọc"));
        QVERIFY(filterButton && filterButton->actionInterface());
        // The menu is opened through its accessible action and not by a mouse click, so the test
        // fails if a screen reader could see the button but not use it.
        filterButton->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(filterButton->state().expanded);
        // The open menu is named as its button.
        QVERIFY(findAccessible(app.s.app.get(), QAccessible::PopupMenu, QStringLiteral("Lọc")));
        // Menu entries are searched from the app's window, so the open popup has to be part of its
        // accessible tree and not a window of its own that readers cannot reach from there.
        QAccessibleInterface *card = findAccessible(app.s.app.get(), QAccessible::MenuItem,
                                                    QString::fromUtf8("Thanh toán thẻ"));
        QVERIFY(card && card->actionInterface());
        QVERIFY(findAccessible(app.s.app.get(), QAccessible::MenuItem, QString::fromUtf8("Tiền mặt")));
        card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Unlike the search, choosing a filter asks the server: this is the second request.
        QTRY_COMPARE(app.s.f.fake.requestsTo("POST", path("report2-payment-lookup")).size(), 2);
        QTRY_VERIFY(!filterButton->state().expanded);
        // toString() gives an empty text for a JSON number, so this also requires the id to be
        // sent as text.
        QCOMPARE(app.lastFilter("report2-payment-lookup").value(QStringLiteral("payment_type")).toString(),
                 QStringLiteral("2"));
        QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("reportLookupFilterLine")));
        QCOMPARE(app.shown<QLabel>(QStringLiteral("reportLookupFilterLine"))->text(),
                 QString::fromUtf8("Đang lọc: Thanh toán thẻ"));
        // The search stays: the card payment has no customer, so nothing is left.
        QCOMPARE(tab->searchField()->text(), QString::fromUtf8("lê"));
        QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("reportLookupEmpty")));
        QCOMPARE(app.shown<QLabel>(QStringLiteral("reportLookupEmpty"))->text(),
                 QString::fromUtf8("Không có dữ liệu trong khoảng thời gian đã chọn"));

        // A new range keeps the filter and the search, and loads with both.
        tab->setParams({QStringLiteral("payment-methods"), app.inputs().accountKey, democafe::firstStoreId,
                        QDate(2024, 3, 6), kTo});
        QTRY_COMPARE(app.s.f.fake.requestsTo("POST", path("report2-payment-lookup")).size(), 3);
        const QJsonObject filter = app.lastFilter("report2-payment-lookup");
        QCOMPARE(filter.value(QStringLiteral("payment_type")).toString(), QStringLiteral("2"));
        // The lower bound is the very start of the day, so sales made early on 6 March still
        // belong to the range.
        QCOMPARE(
            filter.value(QStringLiteral("invoice_date")).toObject().value(QStringLiteral("greaterEqual")).toString(),
            QStringLiteral("2024-03-06 00:00:00"));
        QCOMPARE(tab->filterId(), QStringLiteral("2"));
        QCOMPARE(tab->searchField()->text(), QString::fromUtf8("lê"));
    }

    void customerLookupCardsComeFromTheTotals() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.open(QStringLiteral("customers"));
        QVERIFY(app.waitLoaded());
        ReportGroupedLookupTab *tab = app.showLookup();
        // The customers lookup offers no filter, and code that uses the button has to expect null
        // for it.
        QVERIFY(!tab->filterButton());
        QTRY_VERIFY(app.shown<QWidget>(QStringLiteral("reportLookupCards")));
        // Reads the values afresh on each call, so the cards can be compared before and after the
        // search.
        const auto cards = [&] {
            QStringList values;
            for (QLabel *l : tab->findChildren<QLabel *>(QStringLiteral("reportLookupCardValue"))) values << l->text();
            return values;
        };
        const QStringList before = cards();
        QCOMPARE(before.size(), 3);
        // Readers meet each card as a group named by its caption.
        for (QWidget *card : tab->findChildren<QWidget *>(QStringLiteral("reportLookupCard"))) {
            QAccessibleInterface *group = QAccessible::queryAccessibleInterface(card);
            QCOMPARE(group->role(), QAccessible::Grouping);
            QVERIFY(!group->text(QAccessible::Name).isEmpty());
            // The caption is the last label inside a card, after its value; adding another label
            // behind it would break this check.
            QCOMPARE(group->text(QAccessible::Name), card->findChildren<QLabel *>().last()->text());
        }
        // This is the start of the customer code and no part of the customer's name, so the search
        // has to cover codes as well. The cards must not shrink with the rows, because they show
        // the totals of the whole range.
        app.type(tab->searchField(), QStringLiteral("KH0"));
        QVERIFY(!app.lookupRowNames().isEmpty());
        QCOMPARE(cards(), before);
    }

    // Goods sold by weight: 0,5 kg stays 0,5 in the product report's total, its rows, and the
    // lookup's card and rows (three decimals at most); English writes a decimal point.
    void fractionalQuantitiesKeepTheirDecimals_data() {
        // The total is 0.5 + 1.125 + 2 = 3.625. It needs all three decimals, while 0.5 and 2 must
        // appear without padding zeros.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("shown"); // the total, then the rows 0,5 kg, 1,125 kg and 2
        QTest::newRow("Vietnamese") << false << QStringList{"3,625", "0,5", "1,125", "2"};
        QTest::newRow("English") << true << QStringList{"3.625", "0.5", "1.125", "2"};
    }
    void fractionalQuantitiesKeepTheirDecimals() {
        QFETCH(bool, english);
        QFETCH(QStringList, shown);
        ReportPagesApp app;
        app.start();
        app.addSale(QStringLiteral("1"), 5, 9, QString::fromUtf8("Hạt cà phê Robusta"), 0.5, 120000, 0, 1);
        app.addSale(QStringLiteral("2"), 5, 10, QString::fromUtf8("Hạt cà phê Arabica"), 1.125, 337500, 0, 1);
        app.addSale(QStringLiteral("3"), 5, 11, QString::fromUtf8("Bạc xỉu"), 2, 58000, 0, 1);
        // The language is set in both cases, so the Vietnamese row does not rest on the app's
        // starting language.
        runTask(app.s.f.container->read(localizationNotifierProvider)
                    ->changeLocale(english ? AppLocales::english() : AppLocales::vietnamese()));
        // Money keeps the dot as its thousands mark in both languages, as in 515.500 from 120000 +
        // 337500 + 58000; quantities alone change their decimal sign. One product is a slow
        // seller: 0.5 lies within the limit of 1 and 1.125 is already above it.
        app.open(QStringLiteral("products"));
        QVERIFY(app.waitLoaded());
        // Revenue, quantity sold, products with invoices, slow sellers.
        QCOMPARE(app.metricValues(), (QStringList{"515.500", shown.at(0), "3", "1"}));
        QStringList rowQuantities;
        // Column 0 is the running number, so name and quantity are columns 1 and 2. value() gives
        // an empty text for a missing column, which fails the comparison instead of crashing.
        for (const QStringList &row : app.tableRows()) rowQuantities << row.value(1) + ' ' + row.value(2);
        QCOMPARE(rowQuantities, (QStringList{QString::fromUtf8("Hạt cà phê Robusta ") + shown.at(1),
                                             QString::fromUtf8("Hạt cà phê Arabica ") + shown.at(2),
                                             QString::fromUtf8("Bạc xỉu ") + shown.at(3)}));

        ReportGroupedLookupTab *tab = app.showLookup();
        QTRY_COMPARE(app.lookupRowNames().size(), 3);
        QStringList card;
        for (QLabel *l : tab->findChildren<QLabel *>(QStringLiteral("reportLookupCardValue"))) card << l->text();
        QCOMPARE(card, (QStringList{"515.500", shown.at(0), "0"}));
        QStringList lookupQuantities;
        for (QWidget *row : tab->findChildren<QWidget *>(QStringLiteral("reportLookupRow"))) {
            // The first label of a row is the product and the second its quantity. This relies on
            // the order of the labels inside the row.
            const QList<QLabel *> cells = row->findChildren<QLabel *>();
            lookupQuantities << cells.value(0)->text() + ' ' + cells.value(1)->text();
        }
        // Sorting makes the comparison independent of the order in which the lookup lists its
        // products, which is not what is tested here.
        lookupQuantities.sort();
        QCOMPARE(lookupQuantities, (QStringList{QString::fromUtf8("Bạc xỉu ") + shown.at(3),
                                                QString::fromUtf8("Hạt cà phê Arabica ") + shown.at(2),
                                                QString::fromUtf8("Hạt cà phê Robusta ") + shown.at(1)}));
    }

    // Each card reads as a group named by what it shows: its header's title, its heading over a
    // chart and a table, a figure's caption; a card holding only a table leaves that to the table.
    void cardsReadAsGroupsNamedByWhatTheyShow_data() {
        // The groups are listed in reading order. The staff heading says top 1 because the sales
        // have a single seller; a second one in addSale would change it.
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("staff") << QStringLiteral("staff")
                               << QStringList{"Tổng quan", "Doanh số", "Số nhân viên", "Doanh số trung bình",
                                              "Top 1 nhân viên bán hàng theo doanh số"};
        QTest::newRow("tax") << QStringLiteral("tax")
                             << QStringList{"Tổng quan", "Thu nhập chịu thuế", "Giá trị thuế", "Doanh số"};
    }
    void cardsReadAsGroupsNamedByWhatTheyShow() {
        QFETCH(QString, reportId);
        QFETCH(QStringList, groups);
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.open(reportId);
        QVERIFY(app.waitLoaded());
        QStringList named;
        // Held in a std::function because the lambda has to call itself by name for the children.
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            // An invisible node ends the walk for everything below it, so groups a reader would
            // not meet are not collected.
            if (node->state().invisible) return;
            // A group is noted before its children, which keeps an outer card ahead of the cards
            // inside it.
            if (node->role() == QAccessible::Grouping) named << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface *child = node->child(i)) walk(child);
        };
        walk(QAccessible::queryAccessibleInterface(app.page->loadedView()));
        QCOMPARE(named, groups);
    }

    void paymentAndTaxRowsOpenTheirInvoice_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("payment methods") << QStringLiteral("/reports/payment-methods?from=2024-03-05&to=2024-03-07");
        QTest::newRow("tax") << QStringLiteral("/reports/tax?from=2024-03-05&to=2024-03-07");
    }
    void paymentAndTaxRowsOpenTheirInvoice() {
        QFETCH(QString, route);
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.go(route);
        QTRY_VERIFY(app.shown<ReportPageScreen>());
        app.page = app.shown<ReportPageScreen>();
        app.showLookup();
        QTRY_COMPARE(app.lookupRowNames().size(), 3);
        // The newest sale heads the list, as lookupFiltersSearchesAndSummarises checks, so the row
        // that is clicked belongs to invoice 3 and the app has to ask for exactly that id.
        auto *row = app.shown<QAbstractButton>(QStringLiteral("reportLookupRow"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(!app.s.f.fake.requestsTo("GET", QStringLiteral("/api/invoice/3")).isEmpty());
    }

    // A choice whose answer comes late is overtaken by the next choice: its rows never show.
    void lateAnswerOfAnOldFilterNeverShows() {
        ReportPagesApp app;
        app.start();
        app.addSales();
        app.open(QStringLiteral("payment-methods"));
        QVERIFY(app.waitLoaded());
        ReportGroupedLookupTab *tab = app.showLookup();
        QTRY_COMPARE(app.lookupRowNames().size(), 3);
        // All three invoice numbers contain this text, so the search hides nothing. If HD2 wrongly
        // arrived later, it would be visible and not masked by the search.
        app.type(tab->searchField(), QStringLiteral("HD"));

        // Just one request is held back: the first choice waits, and the second one is answered at
        // once and overtakes it.
        app.s.f.fake.failNext("POST", path("report2-payment-lookup"), FakeFault::stall());
        tab->chooseFilter(QStringLiteral("2")); // the card payment, HD2
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        tab->chooseFilter(QStringLiteral("3")); // the voucher payment, HD3
        // The newer answer is on screen while the older one is still held, which is the order of
        // events that the rest of the test depends on.
        QTRY_COMPARE(app.lookupRowNames(), (QStringList{QStringLiteral("HD3|") + QString::fromUtf8("Lê Hoa")}));
        QCOMPARE(app.lastFilter("report2-payment-lookup").value(QStringLiteral("payment_type")).toString(),
                 QStringLiteral("3"));

        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 0);
        // A fixed wait is needed, since polling would succeed at once: the right rows are already
        // shown, and the point is that they stay.
        QTest::qWait(300); // time for the old answer to arrive
        QCOMPARE(app.lookupRowNames(), (QStringList{QStringLiteral("HD3|") + QString::fromUtf8("Lê Hoa")}));
        QCOMPARE(tab->filterId(), QStringLiteral("3"));
        QCOMPARE(tab->searchField()->text(), QStringLiteral("HD"));
    }

    // The device scope lives in the route only: the report is asked the same for both scopes.
    void thisDeviceAsksTheSameReport() {
        // One slot for each scope: index 0 holds the request for all devices, index 1 the one for
        // this device.
        QJsonObject asked[2];
        // Each scope has an app of its own, so the request counted below can only come from the
        // page just opened.
        for (int i = 0; i < 2; ++i) {
            ReportPagesApp app;
            app.start();
            app.addSales();
            app.go(QStringLiteral("/reports/tax?from=2024-03-05&to=2024-03-07&device=%1").arg(i ? "this" : "all"));
            QTRY_VERIFY(app.shown<TaxReportScreen>());
            app.page = app.shown<TaxReportScreen>();
            QVERIFY(app.waitLoaded());
            const auto requests = app.s.f.fake.requestsTo("POST", path("report2-tax"));
            QCOMPARE(requests.size(), 1);
            asked[i] = requests.first().jsonObject();
        }
        // Two missing bodies would also be equal, so the comparison means something only when the
        // first one holds data.
        QVERIFY(!asked[0].isEmpty());
        QCOMPARE(asked[1], asked[0]);
    }

    // Checks the chart's numbers without an app or a widget: the axis ends, the labels and the
    // points of the model.
    void chartModels() {
        using reportfigures::ChartSeries;
        QStringList days;
        for (int d = 1; d <= 14; ++d) days << QStringLiteral("%1/03").arg(d, 2, 10, QLatin1Char('0'));
        const ReportLineChartData byDay{QStringLiteral("x"), days, {ChartSeries{"a", {}, QList<double>(14, 0)}}};
        const LineChartModel day = reportChartModel(byDay, 0, Qt::blue, Qt::gray, Qt::black);
        // Points sit at their index, so 14 days end at x 13. A chart of zeros still gets a height
        // of 1, because an axis from 0 to 0 could not be scaled.
        QCOMPARE(day.maxX, 13.0);
        QCOMPARE(day.maxY, 1.0); // nothing above 0
        QStringList shown;
        for (const LineChartModel::Label &l : day.bottomLabels) shown << l.text;
        QCOMPARE(shown, (QStringList{"01/03", "04/03", "07/03", "10/03", "13/03"})); // every ceil(14 / 6) = 3

        // The last argument marks the series as hourly. The axis then spans 0 to 23 although there
        // are two values, and the day names are not used for its labels.
        const ReportLineChartData hourly{QStringLiteral("h"), days, {ChartSeries{"a", {}, {2, 1250000}}}, true};
        const LineChartModel hours = reportChartModel(hourly, 0, Qt::blue, Qt::gray, Qt::black);
        QCOMPARE(hours.maxX, 23.0);
        // The top is the next round step above the largest value: 1250000 lies between 1000000 and
        // 1500000 in steps of 500000.
        QCOMPARE(hours.maxY, 1500000.0);
        // One label every three hours gives 0, 3, 6 and so on up to 21, which makes eight.
        QCOMPARE(hours.bottomLabels.size(), 8);
        QCOMPARE(hours.bottomLabels.at(7).text, QStringLiteral("21:00"));
        QStringList left;
        for (const LineChartModel::Label &l : hours.leftLabels) left << l.text;
        QCOMPARE(left, (QStringList{"0", "500.000", "1.000.000", "1.500.000"}));

        const ReportLineChartData single{QStringLiteral("s"), {QStringLiteral("An")}, {ChartSeries{"", {}, {5}}}};
        const LineChartModel one = reportChartModel(single, 0, Qt::blue, Qt::gray, Qt::black);
        // A single point has no width to spread over, so the axis reaches equally far to both
        // sides of 0 and the point stands in the centre instead of on the edge.
        QCOMPARE(one.minX + one.maxX, 0.0); // x 0 in the middle
        QCOMPARE(one.points, (QList<QPointF>{QPointF(0, 5)}));
        QCOMPARE(one.bottomLabels.first().text, QStringLiteral("An"));
        // A line over the first draws no grid and no labels of its own.
        const LineChartModel over = reportChartModel(hourly, 1, Qt::red, Qt::gray, Qt::black);
        QVERIFY(!over.horizontalGrid);
        QCOMPARE(over.labelColor.alpha(), 0);
    }
};

QEV_TEST_CLASS(ReportPagesTest)
namespace {

// Every page and lookup tab, loaded, empty and failed, at each checked size and in every theme;
// each asks its own endpoint, and a desktop-wide window holds it in the split layout. One class per
// state and tab keeps each one's run within the time a test may take under the sanitizers.
void pageLayoutRows(const QString &state, int tab) {
    // The columns are read by name in checkPageLayout, so both places have to change together.
    QTest::addColumn<QString>("reportId");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("state");
    // Pairs the id used in the route with the endpoint name, which often differs: payment-methods
    // asks report2-payment and staff asks report2-employee.
    const QList<std::pair<QString, QString>> pages{{"customers", "report2-customer"},
                                                   {"payment-methods", "report2-payment"},
                                                   {"products", "report2-product"},
                                                   {"staff", "report2-employee"},
                                                   {"tax", "report2-tax"},
                                                   {"topping", "report2-topping"}};
    for (const auto &[id, endpoint] : pages) {
        if (tab == 0) {
            QTest::newRow(qPrintable(id + ' ' + state)) << id << 0 << endpoint << state;
        } else if (id != QLatin1String("topping")) { // no lookup tab
            // Lookup endpoints are the report's name with -lookup added, so report2-tax becomes
            // report2-tax-lookup. This leaves five rows for the lookup against six for the
            // reports.
            QTest::newRow(qPrintable(id + QStringLiteral(" lookup ") + state))
                << id << 1 << endpoint + QStringLiteral("-lookup") << state;
        }
    }
}

using ReportPagesAppPerState = AppPerState<ReportPagesApp>;

// Pops the row's page: the dashboard alone again, at the width the app started at.
bool backToDashboard(ReportPagesApp &app) {
    // A row that failed before its page was opened, or whose page is already gone, leaves nothing
    // to pop, and that is reported as false.
    if (!app.page) return false;
    QPointer<ReportPageScreen> page = app.page;
    app.router().pop();
    // Both conditions are needed: the page object must be deleted, and the route must be back at
    // the dashboard, before the app counts as ready for another row.
    if (!QTest::qWaitFor([&] { return !page && app.s.location() == QLatin1String("/home"); }, 5000)) return false;
    app.pushed.reset();
    // The layout check leaves the window at another size, and a page opened at that size could
    // start out in a different form from one in a new app.
    app.s.app->resize(1280, 800);
    // The size may be applied later than the call, so it is waited for; giving up returns false
    // instead of handing on an app of the wrong width.
    if (!QTest::qWaitFor([&] { return app.s.app->size() == QSize(1280, 800); }, 1000)) return false;
    settleLayout();
    return true;
}

// The rows of a class share one app started with the sales of their state (AppPerState): each
// pushes its page over the dashboard at the start width, as over a new app.
void checkPageLayout(ReportPagesAppPerState &apps) {
    QFETCH(QString, reportId);
    QFETCH(int, tab);
    QFETCH(QString, endpoint);
    QFETCH(QString, state);
    // The callback starts an app and fills it for its state. Rows that get an app already started
    // keep its sales, so a row must not add any more.
    ReportPagesApp *started = apps.forState(state, [&](ReportPagesApp &app) {
        app.start();
        // The error state has sales as well: its rows fail because of the fault queued below and
        // not for lack of data.
        if (state != QLatin1String("empty")) app.addSales();
    });
    QVERIFY(started);
    ReportPagesApp &app = *started;
    const QString asked = QStringLiteral("/api/report/revenue/") + endpoint;
    // For a lookup row this hits the lookup's endpoint alone, so its report page loads normally.
    // That is why the retry button is awaited on the first tab only.
    if (state == QLatin1String("error"))
        app.s.f.fake.failNext("POST", asked, FakeFault::status(500, R"({"message":"Lỗi máy chủ"})"));
    app.open(reportId);
    if (tab == 0 && state == QLatin1String("error")) {
        QTRY_VERIFY(app.page->retryButton()->isVisible());
    } else {
        QVERIFY(app.waitLoaded());
    }
    if (tab == 1) {
        app.showLookup();
        if (state == QLatin1String("loaded")) QTRY_VERIFY(!app.lookupRowNames().isEmpty());
        else if (state == QLatin1String("empty")) QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("reportLookupEmpty")));
        else QTRY_VERIFY(app.shown<QLabel>(QStringLiteral("reportLookupError")));
    }
    // The shared app also remembers requests of earlier rows, but within a class no two rows have
    // the same endpoint, so a match here belongs to this row.
    QVERIFY(!app.s.f.fake.requestsTo("POST", asked).isEmpty());
    const QString name = QStringLiteral("report_%1_%2_%3").arg(reportId, tab ? "lookup" : "report", state);
    bool split = false;
    // The callback runs at each size with the page left open. A QVERIFY2 inside it ends that one
    // call: the row is marked as failed, and the check goes on with what follows.
    const QStringList problems = layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize size) {
        settleLayout();
        // Set at widths from 1200 up and overwritten by later wide sizes. If no wide size came by,
        // it stays false and the last check fails.
        if (size.width() >= 1200) split = app.page->findChild<DesktopReportsSplitLayout *>() != nullptr;
        // Name, tab, state and size all go into the file name, as in
        // report_tax_lookup_empty_1280x800, so the pictures of the rows do not overwrite one
        // another.
        app.s.screenshot(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
        // Every row keeps its name readable, in the narrow form if need be.
        if (tab == 0 && app.page->loadedView())
            for (ReportTable *table : app.page->loadedView()->findChildren<ReportTable *>())
                for (ElidedLabel *cell : table->findChildren<ElidedLabel *>())
                    if (cell->isVisible() && cell->parentWidget()->objectName() == QLatin1String("reportTableRow"))
                        QVERIFY2(
                            cell->shownText() == cell->text(),
                            qPrintable(
                                QStringLiteral("%1 at %2: %3").arg(reportId).arg(size.width()).arg(cell->shownText())));
    });
    // Problems of all sizes are gathered and reported together, so one run shows everything that
    // does not fit.
    QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    QVERIFY(split);
}

} // namespace

// Report pages with figures, six rows. The app holder is a member, so it outlives a single row,
// and QtTest calls cleanup after every row, failed ones included, which is where the page is taken
// away again.
class ReportPagesLoadedLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("loaded"), 0); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    // Runs once after the last row and lets go of the shared app, so that it does not live on
    // until the test object itself is destroyed.
    void cleanupTestCase() { m_apps.reset(); }
};

// Lookup tabs with rows, five of them, as toppings have none. The check waits until at least one
// row is visible, so an empty list is never measured as a loaded one.
class ReportLookupLoadedLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("loaded"), 1); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    void cleanupTestCase() { m_apps.reset(); }
};

// Pages of an app without sales. They count as loaded, because a report with nothing in it is
// still a valid answer and not a failure.
class ReportPagesEmptyLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("empty"), 0); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    void cleanupTestCase() { m_apps.reset(); }
};

// Lookup tabs without sales, where the text saying that there is no data must be visible before
// the layout is measured.
class ReportLookupEmptyLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("empty"), 1); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    void cleanupTestCase() { m_apps.reset(); }
};

// Pages whose own request is refused with status 500. The loaded view may be missing here, so the
// check of the table cells is skipped when there is none.
class ReportPagesErrorLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("error"), 0); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    void cleanupTestCase() { m_apps.reset(); }
};

// The page's report arrives and only its lookup is refused, so the error is laid out inside the
// tab, beneath a page that otherwise works.
class ReportLookupErrorLayoutTest : public QObject {
    Q_OBJECT
    ReportPagesAppPerState m_apps;
private Q_SLOTS:
    void laysOutInEveryTheme_data() { pageLayoutRows(QStringLiteral("error"), 1); }
    void laysOutInEveryTheme() { checkPageLayout(m_apps); }
    void cleanup() { m_apps.afterRow(backToDashboard); }
    void cleanupTestCase() { m_apps.reset(); }
};

// A new layout class has to be registered here as well as declared, and both must stand in this
// file, whose .moc include below covers all of its Q_OBJECT classes.
QEV_TEST_CLASS(ReportPagesLoadedLayoutTest)
QEV_TEST_CLASS(ReportLookupLoadedLayoutTest)
QEV_TEST_CLASS(ReportPagesEmptyLayoutTest)
QEV_TEST_CLASS(ReportLookupEmptyLayoutTest)
QEV_TEST_CLASS(ReportPagesErrorLayoutTest)
QEV_TEST_CLASS(ReportLookupErrorLayoutTest)
#include "test_report_pages.moc"
