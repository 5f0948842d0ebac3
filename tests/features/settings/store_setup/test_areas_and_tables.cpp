/*
 * Drives the area and table settings screens, each test in its own StoreSetupApp over a fake back
 * office. A test seeds areas with setAreas, opens a route with go, then clicks and types in the
 * widgets it finds through shown. Outcomes are read from two sides: what the screen shows (rows,
 * state text, snack bar) and what the fake received (writes, lastBody, store). Seeding changes
 * only the fake, so later reseeds are followed by invalidating posAreasProvider to make an open
 * page load them. Loads and replies arrive through the event loop, hence the QTRY waits before
 * results are read.
 */
#include "store_setup_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// The editors live one segment below these routes: the tests append "/" and an id, as in areas/404
// or all-tables/b-1.
const QString kAreas = QStringLiteral("/home/settings/table-management/areas");
const QString kTables = QStringLiteral("/home/settings/table-management/all-tables");

// Both helpers look the screen up again on each call and give null while it is not shown, so a
// QTRY condition tests the pointer before using it.
AreasListScreen *areasList(const StoreSetupApp &app) { return app.shown<AreasListScreen>(); }
AllTablesScreen *shownTables(const StoreSetupApp &app) { return app.shown<AllTablesScreen>(); }

// Hidden rows are skipped, so the result is what a user sees after a search, in the page's row
// order.
QStringList rowTitles(SettingsSearchListPage *page) {
    QStringList titles;
    for (SettingsListRow *row : page->rows())
        if (row->isVisible()) titles << row->text();
    return titles;
}

} // namespace

// The areas list and area editor, the table list and table editor.
class AreasAndTablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The search is trimmed and case-blind on the area name; no match and no areas say so.
    void areasListSearch() {
        StoreSetupApp app;
        app.start(900, 800);
        // Ids come as text ("1") and as numbers (2, 3), and the list has to take both. The third
        // value is the number of tables seeded in the area.
        app.setAreas({{QJsonValue("1"), "main hall", 1}, {QJsonValue(2), "Sân vườn", 0}, {QJsonValue(3), "Hall B", 0}});
        app.go(kAreas);
        QTRY_VERIFY(areasList(app) && areasList(app)->page()->states()->shownState() == "content");
        SettingsSearchListPage *page = areasList(app)->page();
        QCOMPARE(rowTitles(page), (QStringList{"main hall", "Sân vườn", "Hall B"}));
        // Trimmed and case-blind, " HALL " finds "main hall" as well as "Hall B": the match may
        // sit anywhere in the name. The filter works at once, so the next check needs no wait.
        page->searchField()->setText(QStringLiteral(" HALL "));
        QCOMPARE(rowTitles(page), (QStringList{"main hall", "Hall B"}));
        page->searchField()->setText(QStringLiteral("quầy"));
        QCOMPARE(page->states()->shownState(), QStringLiteral("message: Không tìm thấy kết quả"));
        // The search survives a reload.
        app.s.f.container->invalidate(posAreasProvider);
        QTRY_COMPARE(page->states()->shownState(), QStringLiteral("message: Không tìm thấy kết quả"));
        // With no areas left and the search cleared, the message differs from the one for a search
        // without a match.
        app.setAreas({});
        app.s.f.container->invalidate(posAreasProvider);
        page->searchField()->clear();
        QTRY_COMPARE(page->states()->shownState(), QStringLiteral("message: Chưa có khu vực nào được cấu hình."));
    }

    // Adding an area: blank or cancelled sends nothing; a name is sent trimmed and shows.
    void addingAnArea() {
        StoreSetupApp app;
        app.start(900, 800);
        app.setAreas({{QJsonValue("1"), "Tầng 1", 0}});
        app.go(kAreas);
        QTRY_VERIFY(areasList(app) && areasList(app)->page()->states()->shownState() == "content");
        SettingsSearchListPage *page = areasList(app)->page();
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("   ")));
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("Tầng 2"), QStringLiteral("Cancel")));
        // One check covers both earlier dialogs: the accepted blank name and the valid name that
        // was cancelled.
        QVERIFY(app.writes("POST", "/api/area").isEmpty());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral(" Tầng 2 ")));
        // The success message comes after the reply, so waiting for it guarantees that the request
        // body read next exists.
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Thành công"));
        QCOMPARE(app.lastBody("POST", "/api/area").value("area_name").toString(), QStringLiteral("Tầng 2"));
        QTRY_COMPARE(rowTitles(page), (QStringList{"Tầng 1", "Tầng 2"}));
    }

    // The area editor: filled once, so a reload keeps what was typed; an unknown id says so; a
    // refusal keeps it open with the text; a stalled save leaves every control inert, and an
    // editor closed meanwhile is not touched by the reply; a dismissed delete sends nothing.
    void areaEditor() {
        StoreSetupApp app;
        app.start(900, 800);
        // Area 5 serves the edit, refusal and stall steps; "x/y" is kept for the end, where its
        // slash must survive the route and the request path.
        app.setAreas({{QJsonValue(5), "Tầng 1", 1}, {QJsonValue("x/y"), "Lạ", 0}});
        // Here 404 is merely an id that no seeded area has, not an HTTP status.
        app.go(kAreas + QStringLiteral("/404"));
        QTRY_VERIFY(app.shown<EditAreaScreen>() && app.shown<EditAreaScreen>()->page()->states()->shownState() ==
                                                       QStringLiteral("message: Không tìm thấy khu vực."));

        app.go(kAreas);
        QTRY_VERIFY(areasList(app) && areasList(app)->page()->states()->shownState() == "content");
        QTest::mouseClick(areasList(app)->page()->rows().at(0), Qt::LeftButton);
        QTRY_VERIFY(app.shown<EditAreaScreen>());
        // This pointer is used through the reload, the refusal and the dismissed delete, which all
        // leave the same editor open. It must not be used after the pop below.
        SettingsRecordEditorPage *editor = app.shown<EditAreaScreen>()->page();
        QTRY_COMPARE(editor->nameField()->text(), QStringLiteral("Tầng 1"));
        editor->nameField()->setText(QStringLiteral("Tầng trệt"));
        app.s.f.container->invalidate(posAreasProvider);
        // The check on the text has to come after the reload has ended, the moment when a second
        // fill would overwrite it.
        QTRY_VERIFY(!app.s.f.container->read(posAreasProvider).isLoading());
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Tầng trệt"));

        // The fault applies to one request only, so the save further down is free to get a
        // different one.
        app.s.f.fake.failNext("PUT", "/api/area/5",
                              FakeFault::status(422, R"({"success":false,"message":"Tên khu vực đã tồn tại"})"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Lỗi: Tên khu vực đã tồn tại"));
        QVERIFY(app.shown<EditAreaScreen>());
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Tầng trệt"));
        QVERIFY(!editor->isBusy());

        // The delete question dismissed.
        QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QPushButton>("confirmCancel"));
        QTest::mouseClick(app.shown<QPushButton>("confirmCancel"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<QPushButton>("confirmCancel"));
        QVERIFY(app.writes("DELETE", "/api/area/5").isEmpty());

        // The stall holds the reply until releaseStalled. Waiting for a stalled count of 1 makes
        // sure the save is under way before the controls are checked.
        app.s.f.fake.failNext("PUT", "/api/area/5", FakeFault::stall());
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        for (QWidget *control : QList<QWidget *>{editor->saveButton(), editor->nameField(), editor->deleteButton(),
                                                 editor->header()->backButton()})
            QVERIFY(!control->isEnabled());
        // The back button is disabled during the save, so the test leaves through the router.
        app.router().pop();
        QTRY_VERIFY(!app.shown<EditAreaScreen>());
        app.s.f.fake.releaseStalled();
        // The save still lands after its editor has gone: the store takes the new name once the
        // request is released.
        QTRY_COMPARE(app.store().areas.first().value("area_name").toString(), QStringLiteral("Tầng trệt"));
        // The list is looked up on every try, and the wait is longer than the default five seconds
        // of QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(areasList(app) && rowTitles(areasList(app)->page()).contains("Tầng trệt"), 15000);

        // An id that needs encoding reaches its editor and the back office as one segment.
        QTest::mouseClick(areasList(app)->page()->rows().at(1), Qt::LeftButton);
        QTRY_VERIFY(app.shown<EditAreaScreen>() && app.shown<EditAreaScreen>()->areaId() == "x/y");
        QTRY_COMPARE(app.shown<EditAreaScreen>()->page()->nameField()->text(), QStringLiteral("Lạ"));
        app.clearSnackBars();
        QTest::mouseClick(app.shown<EditAreaScreen>()->page()->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QPushButton>("confirmAccept"));
        QTest::mouseClick(app.shown<QPushButton>("confirmAccept"), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã xóa khu vực."));
        // %2F is the encoded slash; left raw, the path would read /api/area/x/y, with one segment
        // too many.
        QCOMPARE(app.writes("DELETE", "/api/area/x%2Fy").size(), 1);
        QTRY_VERIFY(areasList(app));
        QCOMPARE(app.store().areas.size(), 1);
    }

    // The table list: a search on table or area name; adding asks for the area (the first one
    // preset); without areas it says so and asks nothing.
    void tablesList() {
        StoreSetupApp app;
        app.start(900, 800);
        // The table counts 2 and 1 give three rows, named after the area and a running number:
        // "Tầng 1 1", "Tầng 1 2" and "Sân vườn 1".
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}, {QJsonValue(7), "Sân vườn", 1}});
        app.go(kTables);
        QTRY_VERIFY(shownTables(app) && shownTables(app)->page()->states()->shownState() == "content");
        SettingsSearchListPage *page = shownTables(app)->page();
        QCOMPARE(rowTitles(page), (QStringList{"Tầng 1 1", "Tầng 1 2", "Sân vườn 1"}));
        QCOMPARE(page->rows().at(2)->detail(), QStringLiteral("Sân vườn"));
        // Case-blindness has to hold for accented letters too: "VƯỜN" finds "vườn".
        page->searchField()->setText(QStringLiteral("VƯỜN"));
        QCOMPARE(rowTitles(page), QStringList{"Sân vườn 1"});
        page->searchField()->clear();

        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTRY_VERIFY(app.shown<QComboBox>("nameDialogArea"));
        auto *area = app.shown<QComboBox>("nameDialogArea");
        QCOMPARE(area->currentText(), QStringLiteral("Tầng 1"));
        // Index 1 is the second area, "Sân vườn". Its id was seeded as the number 7 but is sent as
        // the text "7"; toString would give an empty string for a JSON number.
        area->setCurrentIndex(1);
        QVERIFY(app.answerName(QStringLiteral("Sân vườn 2")));
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Thành công"));
        QCOMPARE(app.lastBody("POST", "/api/table").value("area_id").toString(), QStringLiteral("7"));
        QTRY_COMPARE(rowTitles(page).size(), 4);

        app.setAreas({});
        // Only the areas are invalidated, yet the table list empties, because its rows follow from
        // the areas.
        app.s.f.container->invalidate(posAreasProvider);
        QTRY_COMPARE(page->states()->shownState(), QStringLiteral("message: Chưa có bàn nào được cấu hình."));
        app.clearSnackBars();
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Chưa có khu vực nào được cấu hình."));
        QVERIFY(!app.shown<QWidget>("nameDialog"));
    }

    // The table editor keeps a table in its own area when two areas share a name, moves it when
    // another area is chosen (both areas' lists reload) and says so for an unknown id.
    void tableEditor() {
        StoreSetupApp app;
        app.start(900, 800);
        // Areas "a" and "b" have the same name, so only the id can tell which one a table belongs
        // to.
        app.setAreas({{QJsonValue("a"), "Tầng 1", 1}, {QJsonValue("b"), "Tầng 1", 1}, {QJsonValue("c"), "Sân", 0}});
        ProviderContainer &container = *app.s.f.container;
        // Reading both lists now leaves results in the container, 1 table for "b" and 0 for "c".
        // The same reads after the move must give 0 and 1, which old results could not.
        QCOMPARE(runTask(container.future(posTablesProvider("b"))).size(), 1);
        QCOMPARE(runTask(container.future(posTablesProvider("c"))).size(), 0);

        app.go(kTables + QStringLiteral("/b-1"));
        // selectedAreaId is empty until the table has loaded, so the wait must come before it is
        // dereferenced below.
        QTRY_VERIFY(app.shown<EditTableScreen>() && app.shown<EditTableScreen>()->selectedAreaId());
        EditTableScreen *editor = app.shown<EditTableScreen>();
        QCOMPARE(*editor->selectedAreaId(), QStringLiteral("b"));
        editor->page()->nameField()->setText(QStringLiteral("Bàn góc"));
        QTest::mouseClick(editor->page()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Thành công"));
        QCOMPARE(app.lastBody("PUT", "/api/table/b-1").value("area_id").toString(), QStringLiteral("b"));
        QCOMPARE(app.tableNames("b"), QStringList{"Bàn góc"});

        // Moving to "Sân": both areas' tables load again for the sale screen.
        app.clearSnackBars();
        app.go(kTables + QStringLiteral("/b-1"));
        QTRY_VERIFY(app.shown<EditTableScreen>() && app.shown<EditTableScreen>()->selectedAreaId());
        // The editor is fetched again, as the earlier pointer may belong to a screen that has
        // closed.
        editor = app.shown<EditTableScreen>();
        // Index 2 is "Sân", id "c". QComboBox emits activated only for a user's choice, not for
        // setCurrentIndex, so the test emits it itself.
        editor->areaChoice()->setCurrentIndex(2);
        Q_EMIT editor->areaChoice()->activated(2);
        QTest::mouseClick(editor->page()->saveButton(), Qt::LeftButton);
        // The count is 2 because the rename above already sent one PUT to this path.
        QTRY_COMPARE(app.writes("PUT", "/api/table/b-1").size(), 2);
        QTRY_VERIFY(!app.shown<EditTableScreen>());
        QCOMPARE(app.lastBody("PUT", "/api/table/b-1").value("area_id").toString(), QStringLiteral("c"));
        QCOMPARE(runTask(container.future(posTablesProvider("b"))).size(), 0);
        QCOMPARE(runTask(container.future(posTablesProvider("c"))).size(), 1);

        app.go(kTables + QStringLiteral("/nope"));
        QTRY_VERIFY(app.shown<EditTableScreen>() && app.shown<EditTableScreen>()->page()->states()->shownState() ==
                                                        QStringLiteral("message: Không tìm thấy kết quả"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included at the end, under this
// file's own name.
QEV_TEST_CLASS(AreasAndTablesTest)

#include "test_areas_and_tables.moc"
