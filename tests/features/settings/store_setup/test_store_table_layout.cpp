#include "store_setup_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// The table layout editor over the fake back office.
class StoreTableLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The grid of an area: its tables first, then free cells (24 cells while there are fewer
    // than 24 tables, else four more than the tables).
    void gridOfAnArea_data() {
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("cells");
        QTest::newRow("none") << 0 << 24;
        QTest::newRow("3") << 3 << 24;
        QTest::newRow("23") << 23 << 24;
        QTest::newRow("24") << 24 << 28;
        QTest::newRow("30") << 30 << 34;
    }
    void gridOfAnArea() {
        QFETCH(int, tables);
        QFETCH(int, cells);
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}, {QJsonValue(7), "Sân", tables}});
        QVERIFY(app.openLayout());
        QCOMPARE(app.tabNames(), (QStringList{"Tầng 1*", "Sân"}));
        app.tapTab(1);
        QTRY_VERIFY(app.tabNames().at(1).endsWith('*') && app.layoutSettled() &&
                    app.editor()->grid()->count() == cells);
        QCOMPARE(app.tileNames().count(QString()), cells - tables);
        if (tables > 0) QCOMPARE(app.tileNames().first(), QStringLiteral("Sân 1"));
        QCOMPARE(app.enabledTiles(), cells);
    }

    // Without areas: the add button works, the cells are inert.
    void noAreas() {
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({});
        QVERIFY(app.openLayout());
        QCOMPARE(app.editor()->grid()->count(), 24);
        QCOMPARE(app.enabledTiles(), 0);
        QVERIFY(app.editor()->tabBar()->addButton()->isEnabled());
        QTest::mouseClick(app.editor()->tabBar()->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("  Tầng thượng ")));
        QTRY_COMPARE(app.tabNames(), QStringList{"Tầng thượng*"});
        const QJsonObject body = app.lastBody("POST", "/api/area");
        QCOMPARE(body.value("area_name").toString(), QStringLiteral("Tầng thượng"));
        QCOMPARE(body.value("locationId").toInteger(), qint64(StoreSetupApp::kStore));
        QTRY_COMPARE(app.enabledTiles(), 24);
    }

    // Tables: blank names send nothing; a new table goes to the selected area and shows on the
    // sale screen's lists at once; a rename keeps the area's id; a delete goes at once.
    void tableChanges() {
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}, {QJsonValue(7), "Sân", 1}});
        ProviderContainer &container = *app.s.f.container;
        container.invalidate(posTablesProvider);
        container.invalidate(posAreasProvider);
        container.invalidate(posAllTablesFlatProvider);
        QCOMPARE(runTask(container.future(posAllTablesFlatProvider)).size(), 3);
        QVERIFY(app.openLayout());
        app.tapTab(1);
        QTRY_VERIFY(app.tabNames().at(1).endsWith('*') && app.layoutSettled());

        app.tapTile(5);
        QVERIFY(app.answerName(QStringLiteral("  ")));
        app.tapTile(5);
        QVERIFY(app.answerName(QStringLiteral("Sân 2"), QStringLiteral("Cancel")));
        QVERIFY(app.writes("POST", "/api/table").isEmpty());

        app.tapTile(5);
        QVERIFY(app.answerName(QStringLiteral("Sân 2")));
        QTRY_COMPARE(app.writes("POST", "/api/table").size(), 1);
        QCOMPARE(app.lastBody("POST", "/api/table").value("area_id").toString(), QStringLiteral("7"));
        QVERIFY(!app.lastBody("POST", "/api/table").contains("position"));
        QTRY_COMPARE(app.tileNames().mid(0, 2), (QStringList{"Sân 1", "Sân 2"}));
        // The sale screen's lists have the new table without a restart.
        QTRY_COMPARE(runTask(container.future(posAllTablesFlatProvider)).size(), 4);
        QCOMPARE(runTask(container.future(posTablesProvider("7"))).size(), 2);

        app.tapTile(0);
        QVERIFY(app.answerName(QStringLiteral("Sân trước")));
        QTRY_COMPARE(app.writes("PUT", "/api/table/7-1").size(), 1);
        QCOMPARE(app.lastBody("PUT", "/api/table/7-1").value("area_id").toString(), QStringLiteral("7"));
        QTRY_COMPARE(app.tileNames().first(), QStringLiteral("Sân trước"));

        app.tapTile(0);
        QVERIFY(app.answerName(QString(), QStringLiteral("Delete")));
        QTRY_COMPARE(app.writes("DELETE", "/api/table/7-1").size(), 1);
        QTRY_COMPARE(app.tileNames().first(), QStringLiteral("Sân 2"));
        QCOMPARE(app.tableNames("7"), QStringList{"Sân 2"});
    }

    // Deleting the selected area selects the first remaining one; deleting the last leaves no
    // selection and an inert grid. A rename sends the trimmed name; a blank one nothing.
    void areaChanges() {
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}, {QJsonValue(7), "Sân", 1}});
        QVERIFY(app.openLayout());
        app.doubleTapTab(1);
        QVERIFY(app.answerName(QStringLiteral("   ")));
        app.doubleTapTab(1);
        QVERIFY(app.answerName(QStringLiteral(" Sân vườn ")));
        QTRY_COMPARE(app.tabNames(), (QStringList{"Tầng 1*", "Sân vườn"}));
        QCOMPARE(app.writes("PUT", "/api/area/7").size(), 1);
        QCOMPARE(app.lastBody("PUT", "/api/area/7").value("area_name").toString(), QStringLiteral("Sân vườn"));

        app.doubleTapTab(0);
        QVERIFY(app.answerName(QString(), QStringLiteral("Delete")));
        QTRY_COMPARE(app.tabNames(), QStringList{"Sân vườn*"});
        QTRY_VERIFY(app.layoutSettled());
        QCOMPARE(app.tileNames().first(), QStringLiteral("Sân 1"));

        app.doubleTapTab(0);
        QVERIFY(app.answerName(QString(), QStringLiteral("Delete")));
        QTRY_VERIFY(app.tabNames().isEmpty() && app.layoutSettled());
        QVERIFY(!app.layout()->selectedAreaId());
        QCOMPARE(app.enabledTiles(), 0);
        QCOMPARE(app.tileNames().count(QString()), 24);
    }

    // Areas that could not be loaded at all show their failure and a retry, not an empty layout.
    void firstAreasLoadFails() {
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}});
        app.s.f.fake.failAlways("POST", "/api/area/search", FakeFault::drop());
        app.s.f.container->invalidate(posAreasProvider);
        app.go(QStringLiteral("/home/settings/store-setup/table-layout"));
        QTRY_VERIFY(app.editor() && app.editor()->gridStates()->shownState().startsWith("message: Lỗi: "));
        QVERIFY(app.tabNames().isEmpty());
        app.s.f.fake.clearFaults();
        QTest::mouseClick(app.shown<QPushButton>("tableLayoutGridMessageRetry"), Qt::LeftButton);
        QTRY_VERIFY(app.layoutSettled());
        QCOMPARE(app.tabNames(), QStringList{"Tầng 1*"});
    }

    // Failures: the reply's message after "Lỗi: ", the layout as it was; a failed load of the
    // areas shows its failure and a retry; a write stalled while the editor closes ends quietly.
    void failures() {
        StoreSetupApp app;
        app.start(1280, 800);
        app.setAreas({{QJsonValue("a"), "Tầng 1", 2}});
        QVERIFY(app.openLayout());
        app.s.f.fake.failNext("PUT", "/api/table/*",
                              FakeFault::status(422, R"({"success":false,"message":"Tên bàn đã tồn tại"})"));
        app.tapTile(0);
        QVERIFY(app.answerName(QStringLiteral("Tầng 1 2")));
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Lỗi: Tên bàn đã tồn tại"));
        QTRY_VERIFY(app.layoutSettled());
        QCOMPARE(app.tileNames().mid(0, 2), (QStringList{"Tầng 1 1", "Tầng 1 2"}));

        app.clearSnackBars();
        app.pos().refusedSetupWrites.insert("DELETE /api/table", "Bàn đang có đơn");
        app.tapTile(1);
        QVERIFY(app.answerName(QString(), QStringLiteral("Delete")));
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Lỗi: Bàn đang có đơn"));
        QCOMPARE(app.tableNames("a").size(), 2);

        app.s.f.fake.failNext("POST", "/api/table", FakeFault::stall());
        app.tapTile(4);
        QVERIFY(app.answerName(QStringLiteral("Tầng 1 3")));
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QCOMPARE(app.enabledTiles(), 0);
        QVERIFY(!app.editor()->tabBar()->addButton()->isEnabled());
        app.go(QStringLiteral("/home/settings/store-setup"));
        QTRY_VERIFY(app.shown<StoreSetupScreen>() && !app.layout());
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(app.tableNames("a").size(), 3);

        // A failed reload of the areas keeps the layout it had, under its failure and a retry.
        app.s.f.fake.failAlways("POST", "/api/area/search", FakeFault::drop());
        app.s.f.container->invalidate(posAreasProvider);
        app.go(QStringLiteral("/home/settings/store-setup/table-layout"));
        QTRY_VERIFY(app.editor() && app.editor()->gridStates()->failureLine().startsWith("Lỗi: "));
        QCOMPARE(app.tabNames(), QStringList{"Tầng 1*"});
        app.s.f.fake.clearFaults();
        QTest::mouseClick(app.shown<QPushButton>("tableLayoutGridMessageFailureRetry"), Qt::LeftButton);
        QTRY_VERIFY(app.layoutSettled() && app.editor()->gridStates()->failureLine().isEmpty());
        QCOMPARE(app.tileNames().mid(0, 3), (QStringList{"Tầng 1 1", "Tầng 1 2", "Tầng 1 3"}));
    }
};

QEV_TEST_CLASS(StoreTableLayoutTest)

#include "test_store_table_layout.moc"
