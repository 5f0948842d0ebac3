/*
 * These tests open the picker in a running app, act on its widgets and compare its rows and the
 * ids it hands back. openPicker starts it as a detached task and returns at once, so a test waits
 * for loaded() before touching rows and for the task's end before trusting the result. Searches go
 * to a fake server that can fail or hold back a chosen answer, and loadEnded marks when each load
 * is over. The last test comes in through a label printer's sheet and follows the picked ids into
 * the stored printer.
 */
#include "common_widgets/catalog_state_view.h"
#include "features/products/presentation/widgets/product_picker_screen.h"
#include "localization/texts/printer_settings_texts.h"
#include "printer_settings_fixture.h"
#include "test_registry.h"

using namespace qev;

using namespace testsupport;

namespace {

// The picker opened over the app, and what it handed back once it closed.
struct PickerRun {
    // Both members are shared pointers because the struct is copied into the coroutine and also
    // returned to the test: what the coroutine writes through its copy is seen through the other,
    // and the values live until both are gone. An empty result alone could mean "still open" or
    // "closed without a value"; closed tells the two apart.
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    std::shared_ptr<std::optional<QStringList>> result = std::make_shared<std::optional<QStringList>>();
};

// The ids, settings and run are taken by value, so the coroutine owns them after openPicker has
// returned. The result is stored before closed is set, so a test that sees closed can read a
// finished result.
QCoro::Task<void> runPicker(QWidget *context, QStringList ids, ProductPickerSettings settings, PickerRun run) {
    QCoro::Task<std::optional<QStringList>> picking = showProductPicker(context, std::move(ids), settings);
    *run.result = co_await std::move(picking);
    *run.closed = true;
}

// On return the picker may not be shown yet, or may still be loading; follow it with loaded().
PickerRun openPicker(PrinterSettingsApp &app, const QStringList &ids) {
    PickerRun run;
    startDetached(runPicker(app.router().view(), ids, ProductPickerSettings{texts::printers::kProducts}, run),
                  QStringLiteral("picker under test"));
    return run;
}

// Null when no picker is shown, which tests also use to check that it has gone.
ProductPickerScreen *picker(PrinterSettingsApp &app) { return app.shown<ProductPickerScreen>(); }

// Polls for up to 10 seconds, checking first that the picker exists because it opens
// asynchronously. A failed load counts as loaded too, as failures() relies on.
[[nodiscard]] bool loaded(PrinterSettingsApp &app) {
    return QTest::qWaitFor([&] { return picker(app) && !picker(app)->isLoading(); }, 10000);
}

// Marked rows get a "*" so that order, names and marks compare in one list: a checked "Trà sữa"
// reads "Trà sữa*". A picker must be shown, since the pointer is not checked.
QStringList rowNames(PrinterSettingsApp &app) {
    QStringList names;
    for (ProductPickerRow *row : picker(app)->rows()) names << row->name() + (row->isChecked() ? "*" : "");
    return names;
}

} // namespace

// The product picker: the selection it keeps and hands back, its rows, its searches.
class ProductPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One word gives its first two letters, several words the first letter of the first two, and
    // blank names "?". An emoji takes two UTF-16 units, which explains the last three rows: "😀abc"
    // keeps the whole pair, while "😀 trà" and "a😀" would keep half of one, and "?" stands in its
    // place.
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks") << "   "
                                << "?";
        QTest::newRow("one letter") << "a"
                                    << "A";
        QTest::newRow("one word") << "trà"
                                  << "TR";
        QTest::newRow("three words") << "cà phê sữa"
                                     << "CP";
        QTest::newRow("emoji word") << "😀abc"
                                    << "😀";
        QTest::newRow("emoji first of two") << "😀 trà"
                                            << "?T";
        QTest::newRow("letter then emoji") << "a😀"
                                           << "A?";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(productPickerInitials(name), initials);
    }

    // Every way out hands back the selection, in the order of choosing, with ids never listed.
    void selection_data() {
        QTest::addColumn<QStringList>("preselected");
        QTest::addColumn<QStringList>("steps"); // "tap:<row>", "enter:<row>", "all", "search:<text>"
        QTest::addColumn<QString>("exit");      // "back", "escape", "pop"
        QTest::addColumn<QStringList>("rows");  // names, "*" when marked, before leaving
        QTest::addColumn<QStringList>("result");
        // Listed by name as the back office sorts it: "Cà phê" (p1), "Trà sữa" (p2), "Trà đào" (p3).
        QTest::newRow("unknown ids kept in order, a repeat once")
            << QStringList{"x9", "p2", "x1", "p2"} << QStringList{} << "back"
            << QStringList{"Cà phê", "Trà sữa*", "Trà đào"} << QStringList{"x9", "p2", "x1"};
        // From [p2], tapping row 1 removes p2, row 2 adds p3 and row 1 adds p2 again at the end:
        // [p3, p2]. Unmarking and marking a product therefore moves it to the back.
        QTest::newRow("taps add at the end and remove")
            << QStringList{"p2"} << QStringList{"tap:1", "tap:2", "tap:1"} << "escape"
            << QStringList{"Cà phê", "Trà sữa*", "Trà đào*"} << QStringList{"p3", "p2"};
        // The search lists p2 and p3, which are added behind x9; an id outside the listed rows is
        // left alone.
        QTest::newRow("select all on a search result")
            << QStringList{"x9"} << QStringList{"search:trà", "all"} << "pop" << QStringList{"Trà sữa*", "Trà đào*"}
            << QStringList{"x9", "p2", "p3"};
        // p3 is already chosen, so the first press adds just p2. With both listed rows marked, the
        // second press removes both, and p1, hidden by the search, stays.
        QTest::newRow("select all again clears only those")
            << QStringList{"p1", "p3"} << QStringList{"search:trà", "all", "all"} << "back"
            << QStringList{"Trà sữa", "Trà đào"} << QStringList{"p1"};
        // The search leaves Trà đào as row 0. Emptying the field lists all three again, with the
        // mark still on p3.
        QTest::newRow("a choice survives a new search")
            << QStringList{} << QStringList{"search:đào", "enter:0", "search:"} << "pop"
            << QStringList{"Cà phê", "Trà sữa", "Trà đào*"} << QStringList{"p3"};
    }
    void selection() {
        QFETCH(QStringList, preselected);
        QFETCH(QStringList, steps);
        QFETCH(QString, exit);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, result);
        PrinterSettingsApp app;
        app.setProducts({{"p2", "Trà sữa", 30000}, {"p1", "Cà phê", 25000}, {"p3", "Trà đào", 35000.5}});
        app.start();
        const PickerRun run = openPicker(app, preselected);
        QVERIFY(loaded(app));
        QCOMPARE(picker(app)->rows().first()->priceText(), QStringLiteral("25.000"));
        // Each step is a prefix and an argument cut off by length: "tap:2" gives row 2, "enter:0"
        // row 0 and "search:" an empty text. Rows are fetched anew for each step, because a search
        // may have replaced them.
        for (const QString &step : steps) {
            if (step == "all") {
                QTest::mouseClick(app.named<QPushButton>("productPickerSelectAll"), Qt::LeftButton);
            } else if (step.startsWith("tap:")) {
                QTest::mouseClick(picker(app)->rows().at(step.mid(4).toInt()), Qt::LeftButton);
            } else if (step.startsWith("enter:")) {
                ProductPickerRow *row = picker(app)->rows().at(step.mid(6).toInt());
                // The key goes to the row itself, so this covers choosing by keyboard without a
                // click.
                row->setFocus();
                QTest::keyClick(row, Qt::Key_Return);
            } else {
                // The spy must exist before the text changes, or a quick load could end unseen. An
                // empty "search:" step needs text in the field beforehand, as clearing an empty
                // field changes nothing.
                QSignalSpy ended(picker(app), &ProductPickerScreen::loadEnded);
                auto *search = app.named<QLineEdit>("productPickerSearch");
                search->clear();
                DiscountApp::type(search, step.mid(7));
                QVERIFY(ended.wait(5000));
                QCOMPARE(app.CatalogApp::lastSearchText(),
                         step.mid(7).isEmpty() ? QStringLiteral("<none>") : step.mid(7));
            }
        }
        // Compared before leaving, while the picker and its rows still exist.
        QCOMPARE(rowNames(app), rows);
        if (exit == "back") QTest::mouseClick(app.named<QToolButton>("productPickerBack"), Qt::LeftButton);
        else if (exit == "escape") QTest::keyClick(app.named<QLineEdit>("productPickerSearch"), Qt::Key_Escape);
        else QVERIFY(app.router().pop());
        QTRY_VERIFY(*run.closed);
        // Comparing with a filled optional also fails a picker that closed without handing back a
        // value.
        QCOMPARE(*run.result, std::optional<QStringList>(result));
        QVERIFY(!picker(app));
    }

    // Products without an id are not listed and do not enable "Select all".
    void blankIdsNotListed() {
        PrinterSettingsApp app;
        // One id is empty and the other holds just spaces; both count as blank.
        app.setProducts({{"", "Không mã", 1000}, {"  ", "Trống", 2000}});
        app.start();
        const PickerRun run = openPicker(app, {"a"});
        QVERIFY(loaded(app));
        QVERIFY(picker(app)->rows().isEmpty());
        QVERIFY(!app.named<QPushButton>("productPickerSelectAll")->isEnabled());
        QCOMPARE(app.named<QLabel>("productPickerEmpty")->text(), QStringLiteral("Không có sản phẩm"));
        QVERIFY(app.router().pop());
        // The result starts out empty, so waiting for ["a"] also waits for the picker to close.
        // The preselected id comes back although nothing is listed.
        QTRY_COMPARE(*run.result, std::optional<QStringList>(QStringList{"a"}));
    }

    // Two searches answered out of order: the newer one's rows stay.
    void olderSearchLoses() {
        PrinterSettingsApp app;
        app.setProducts({{"p1", "Cà phê", 25000}, {"p2", "Trà sữa", 30000}});
        app.start();
        const PickerRun run = openPicker(app, {});
        QVERIFY(loaded(app));
        // Armed after the first load, so the held answer is the one to "cà".
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::stallAfterCommit());
        auto *search = app.named<QLineEdit>("productPickerSearch");
        DiscountApp::type(search, "cà");
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        // Created once "cà" is stalled, so count 1 is the end of the "trà" search and count 2 the
        // late end of "cà".
        QSignalSpy ended(picker(app), &ProductPickerScreen::loadEnded);
        // Without clearing, the typed text would be added to the old one and search for "càtrà".
        search->clear();
        DiscountApp::type(search, "trà");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(rowNames(app), QStringList{"Trà sữa"});
        app.s.f.fake.releaseStalled();
        // loadEnded comes for the outdated answer as well, which gives a definite moment to check
        // that it changed neither the rows nor the loading state.
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(rowNames(app), QStringList{"Trà sữa"});
        QVERIFY(!picker(app)->isLoading());
        QVERIFY(app.router().pop());
        QTRY_VERIFY(*run.closed);
    }

    // A failed load says what failed and why, with a retry, only over an empty list; a failed
    // reload keeps the rows.
    void failures() {
        PrinterSettingsApp app;
        app.setProducts({{"p1", "Cà phê", 25000}});
        app.start();
        // Set before the picker opens, so its very first load fails while the list is still empty.
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::status(503, R"({"message":"Bảo trì"})"));
        const PickerRun run = openPicker(app, {});
        QVERIFY(loaded(app));
        QTRY_VERIFY(app.named("productPickerError"));
        // value_or turns a missing error into a plain mismatch instead of reading an empty
        // optional.
        QCOMPARE(app.named<CatalogStateView>("productPickerError")->text(),
                 picker(app)->errorText().value_or("<none>"));
        QCOMPARE(*picker(app)->errorText(), QString("Không tải được danh sách sản phẩm: Bảo trì"));
        QVERIFY(app.named("productPickerRetry"));

        QSignalSpy ended(picker(app), &ProductPickerScreen::loadEnded);
        // The fault applied to one request, so this search succeeds and puts a row in the list.
        DiscountApp::type(app.named("productPickerSearch"), "c");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(rowNames(app), QStringList{"Cà phê"});
        app.s.f.fake.failNext("POST", "/api/product/search", FakeFault::status(503, R"({"message":"Bảo trì"})"));
        // The field now holds "cà". This load fails over a filled list, so the row found by "c"
        // stays and no error view replaces it.
        DiscountApp::type(app.named("productPickerSearch"), "à");
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(rowNames(app), QStringList{"Cà phê"});
        QVERIFY(app.named("productPickerScroll"));
        QVERIFY(!app.named("productPickerError"));
        QVERIFY(app.router().pop());
        QTRY_VERIFY(*run.closed);
    }

    // From a label printer's sheet: the sheet steps aside, and the picked ids become its list.
    void pickFromTheLabelSheet() {
        PrinterSettingsApp app;
        app.setProducts({{"p1", "Cà phê", 25000}, {"p2", "Trà sữa", 30000}});
        app.start();
        // "gone" is an id that no product has, so it can never appear as a row and must survive
        // the trip through the picker.
        runTask(app.labels()->saveLabelPrinters(app.accountKey(), {{"Tem", "10.0.0.7", "35x22", {"gone"}, "1"}}));
        QVERIFY(app.openLabel());
        app.click("labelNetworkRow_0Chevron");
        QTRY_VERIFY(app.labelSheet());
        app.click("labelPrinterProducts");
        QVERIFY(loaded(app));
        QVERIFY(!app.labelSheet());
        // Row 1 is Trà sữa, p2, behind Cà phê.
        QTest::mouseClick(picker(app)->rows().at(1), Qt::LeftButton);
        QTest::mouseClick(app.named<QToolButton>("productPickerBack"), Qt::LeftButton);
        QTRY_VERIFY(app.labelSheet());
        // The count is 2 because it includes "gone" along with the newly picked p2.
        QCOMPARE(app.named<QLabel>("labelPrinterProductsCount")->text(), QStringLiteral("2 sản phẩm"));
        // The stored list is read after changeEnded, when the change started by Save is over; p2
        // stands behind the id that was there before.
        QSignalSpy changed(app.labelPage(), &PrinterSettingsPage::changeEnded);
        app.click("labelPrinterSheetSave");
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(app.labels()->loadLabelPrinters(app.accountKey()).first().productIds, (QStringList{"gone", "p2"}));
    }
};

QEV_TEST_CLASS(ProductPickerTest)
#include "test_product_picker.moc"
