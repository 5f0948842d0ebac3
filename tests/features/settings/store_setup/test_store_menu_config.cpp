#include "core/network/api_client_registry.h"
#include "core/network/api_interceptor.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "core/network/network_providers.h"
#include "store_setup_fixture.h"
#include "test_registry.h"

#include <QListView>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

QStringList itemIds(const QJsonArray &items) {
    QStringList ids;
    for (const QJsonValue &item : items) ids << item.toObject().value("item_id").toString();
    return ids;
}

// Two menus: "Bán chạy" (id 11 as a number, position "2") and "Bánh" (id "12" as text, position
// 1), so "Bánh" comes first. "Bánh" holds items in slots given every way the back office does.
void seedMenus(StoreSetupApp &app) {
    app.setMenus(
        {favourite(11, "Bán chạy", "2"), favourite("12", "Bánh", 1)},
        {{"12",
          {menuItem("text3", "3"), menuItem("past", 25), menuItem("negative", -1), menuItem("letters", "x"),
           menuItem("none", QJsonValue(QJsonValue::Undefined)), menuItem("firstOf7", 7), menuItem("secondOf7", "7")}},
         {"11", {menuItem("cafe", 0), menuItem("tra", 1)}}});
}

// Counts the answers (failed ones too) that reached the app for requests of `method` to paths
// starting with `path`: once it has seen one, whoever sent the request has gone on with its
// outcome.
struct AnswersSeen : ApiInterceptor {
    AnswersSeen(QByteArray method, QString path) : method(std::move(method)), path(std::move(path)) {}
    QByteArray method;
    QString path;
    int count = 0;
    void see(const ApiRequest &r) { count += r.method == method && r.path.startsWith(path) ? 1 : 0; }
    std::optional<ApiFailure> onResponse(ApiResponse &response) override {
        see(response.request);
        return std::nullopt;
    }
    void onError(const ApiFailure &failure) override { see(failure.request()); }
};

std::shared_ptr<AnswersSeen> watchAnswers(StoreSetupApp &app, const QByteArray &method, const QString &path) {
    auto answers = std::make_shared<AnswersSeen>(method, path);
    const QString account = app.s.f.sessions()->currentSession()->config().accountKey;
    app.s.f.container->read(apiClientRegistryProvider)->clientFor(account)->client().addInterceptor(answers);
    return answers;
}

} // namespace

// The favourite menu editor over the fake back office.
class StoreMenuConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Slots as the back office gives them: only whole positions 0-24 show, the later of two in
    // one slot shows, and a slot change sends every other item back as it came.
    void slotsShowAndChange() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());
        QCOMPARE(app.tabNames(), (QStringList{"Bánh*", "Bán chạy"}));
        QStringList shown = app.tileNames();
        QCOMPARE(shown.at(3), QStringLiteral("text3"));
        QCOMPARE(shown.at(7), QStringLiteral("secondOf7"));
        QCOMPARE(shown.count(QString()), 23);
        QCOMPARE(app.enabledTiles(), 25);

        // Emptying slot 7 drops both of its items and keeps the hidden ones.
        app.tapTile(7);
        QVERIFY(app.pickerOpen());
        QTest::mouseClick(app.shown<QPushButton>("slotPickerClear"), Qt::LeftButton);
        QTRY_COMPARE(app.writes("PUT", "/api/favourite/12").size(), 1);
        const QJsonObject body = app.lastBody("PUT", "/api/favourite/12");
        QCOMPARE(itemIds(body.value("items").toArray()), (QStringList{"text3", "past", "negative", "letters", "none"}));
        // The group goes back as loaded, its own keys kept, with who asks.
        QCOMPARE(body.value("color").toString(), QStringLiteral("#ff0000"));
        QCOMPARE(body.value("favourite_name").toString(), QStringLiteral("Bánh"));
        QCOMPARE(body.value("locationId").toInteger(), qint64(StoreSetupApp::kStore));
        QVERIFY(body.contains("accountId"));
        QCOMPARE(body.value("items").toArray().at(0).toObject().value("extra").toInt(), 7);
        QTRY_VERIFY(app.menuSettled() && app.tileNames().at(7).isEmpty());

        // A product picked for an empty slot comes last, in the editor's own shape.
        app.tapTile(0);
        QVERIFY(app.pickerOpen());
        QVERIFY(app.shown<QPushButton>("slotPickerClear") == nullptr);
        MenuSlotPicker *picker = app.shown<MenuSlotPicker>();
        picker->searchField()->setText(QStringLiteral("bạc xỉu"));
        QCOMPARE(picker->list()->model()->rowCount(), 1);
        picker->pick(0);
        QTRY_COMPARE(app.writes("PUT", "/api/favourite/12").size(), 2);
        const QJsonArray items = app.lastBody("PUT", "/api/favourite/12").value("items").toArray();
        const QJsonObject added = items.last().toObject();
        QCOMPARE(added.value("item_type").toString(), QStringLiteral("2"));
        QCOMPARE(added.value("position").toInt(), 0);
        QCOMPARE(added.value("item_name").toString(), QStringLiteral("Bạc xỉu"));
        QCOMPARE(added.keys().size(), 4);
        QTRY_COMPARE(app.tileNames().at(0), QStringLiteral("Bạc xỉu"));

        // A discount for a slot is an item of type "3".
        app.tapTile(1);
        QVERIFY(app.pickerOpen());
        app.shown<MenuSlotPicker>()->showDiscounts(true);
        app.shown<MenuSlotPicker>()->pick(0);
        QTRY_COMPARE(app.writes("PUT", "/api/favourite/12").size(), 3);
        QCOMPARE(app.lastBody("PUT", "/api/favourite/12").value("items").toArray().last().toObject().value("item_type"),
                 QJsonValue("3"));
    }

    // Creating, renaming and deleting groups: a rename of a group whose items are not loaded keeps
    // them, deleting the selected group selects the first remaining one, blank names send nothing.
    void groupChanges() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());

        QTest::mouseClick(app.editor()->tabBar()->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("   ")));
        QTest::mouseClick(app.editor()->tabBar()->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("  Đồ uống  ")));
        QTRY_COMPARE(app.writes("POST", "/api/favourite").size(), 1);
        QCOMPARE(app.lastBody("POST", "/api/favourite").value("favourite_name").toString(), QStringLiteral("Đồ uống"));
        QTRY_COMPARE(app.tabNames(), (QStringList{"Bánh*", "Bán chạy", "Đồ uống"}));

        // "Bán chạy" is not selected: its items are loaded for the rename and go back unchanged.
        // Once the add has settled: the tabs are built again when it ends.
        QTRY_VERIFY(app.menuSettled());
        app.doubleTapTab(1);
        QVERIFY(app.answerName(QStringLiteral("Bán chạy nhất")));
        QTRY_COMPARE(app.writes("PUT", "/api/favourite/11").size(), 1);
        QCOMPARE(itemIds(app.lastBody("PUT", "/api/favourite/11").value("items").toArray()),
                 (QStringList{"cafe", "tra"}));
        QCOMPARE(app.store().favouriteItems.value("11").size(), 2);
        QTRY_COMPARE(app.tabNames(), (QStringList{"Bánh*", "Bán chạy nhất", "Đồ uống"}));
        QTRY_VERIFY(app.menuSettled());

        // Deleting the selected group, at once.
        app.doubleTapTab(0);
        QVERIFY(app.answerName(QString(), QStringLiteral("Delete")));
        QTRY_COMPARE(app.writes("DELETE", "/api/favourite/12").size(), 1);
        QTRY_COMPARE(app.tabNames(), (QStringList{"Bán chạy nhất*", "Đồ uống"}));
        QTRY_VERIFY(app.menuSettled());
        QCOMPARE(app.tileNames().mid(0, 2), (QStringList{"cafe", "tra"}));
    }

    // Only the newest item load applies: group A's late answer does not replace B's items.
    void lateItemsOfAnotherGroupAreDropped() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());
        const auto lateAnswers = watchAnswers(app, "GET", QStringLiteral("/api/favourite/12/items"));
        app.s.f.fake.failNext("GET", "/api/favourite/12/items", FakeFault::stall());
        app.tapTab(1);
        QTRY_VERIFY(app.tabNames().at(1).endsWith('*') && app.menuSettled());
        app.tapTab(0);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        app.tapTab(1);
        QTRY_VERIFY(app.tabNames().at(1).endsWith('*') && app.menuSettled());
        app.s.f.fake.releaseStalled();
        // The late answer has reached the controller.
        QTRY_COMPARE(lateAnswers->count, 1);
        QVERIFY(app.menuSettled());
        QCOMPARE(app.tileNames().mid(0, 2), (QStringList{"cafe", "tra"}));
    }

    // Items that could not be loaded leave every slot inert, so no slot change can send a list
    // without the group's other items; a retry brings them back.
    void failedItemsLeaveSlotsInert() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        app.s.f.fake.failNext("GET", "/api/favourite/12/items",
                              FakeFault::status(500, R"({"success":false,"message":"Máy chủ bận"})"));
        app.go(QStringLiteral("/home/settings/store-setup/menu-config"));
        QTRY_VERIFY(app.menu() && app.menuSettled() && !app.menu()->controller()->state().itemsFailure.isEmpty());
        QCOMPARE(app.snackBar(), QStringLiteral("Lỗi: Máy chủ bận"));
        QCOMPARE(app.enabledTiles(), 0);
        app.tapTile(3);
        QCOMPARE(app.editor()->gridStates()->failureLine(), QStringLiteral("Lỗi: Máy chủ bận"));
        QTest::mouseClick(app.shown<QPushButton>("menuSlotGridMessageFailureRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.enabledTiles(), 25);
        QCOMPARE(app.tileNames().at(3), QStringLiteral("text3"));
        QVERIFY(app.writes("PUT", "/api/favourite/12").isEmpty());
    }

    // A first load of the groups that fails shows its failure and a retry, not an empty editor.
    void failedGroupsOfferARetry() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        app.s.f.fake.failAlways("GET", "/api/favourite", FakeFault::drop());
        app.go(QStringLiteral("/home/settings/store-setup/menu-config"));
        QTRY_VERIFY(app.editor() && app.editor()->gridStates()->shownState().startsWith("message: Lỗi: "));
        QVERIFY(app.tabNames().isEmpty());
        app.s.f.fake.clearFaults();
        QTest::mouseClick(app.shown<QPushButton>("menuSlotGridMessageRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.tabNames(), (QStringList{"Bánh*", "Bán chạy"}));
    }

    // Failures of a write: the message of the reply (or of the client) after "Lỗi: "; the editor
    // keeps what it showed. A refusal with HTTP 200 is a failure too.
    void writeFailures_data() {
        QTest::addColumn<int>("kind"); // 0: 500 with a message, 1: dropped, 2: refused with 200
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << 0 << "Lỗi: Tên nhóm đã tồn tại";
        QTest::newRow("dropped") << 1 << "Lỗi: ";
        QTest::newRow("refused") << 2 << "Lỗi: Không có quyền";
    }
    void writeFailures() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());
        if (kind == 0)
            app.s.f.fake.failNext("POST", "/api/favourite",
                                  FakeFault::status(500, R"({"success":false,"message":"Tên nhóm đã tồn tại"})"));
        if (kind == 1) app.s.f.fake.failAlways("POST", "/api/favourite", FakeFault::drop());
        if (kind == 2) app.pos().refusedSetupWrites.insert("POST /api/favourite", "Không có quyền");
        QTest::mouseClick(app.editor()->tabBar()->addButton(), Qt::LeftButton);
        QVERIFY(app.answerName(QStringLiteral("Mới")));
        QTRY_VERIFY(app.snackBar().startsWith(message));
        QTRY_VERIFY(app.menuSettled());
        QCOMPARE(app.tabNames(), (QStringList{"Bánh*", "Bán chạy"}));
        QVERIFY(app.editor()->tabBar()->addButton()->isEnabled());
    }

    // A write that stalls while the editor is closed ends, saved or refused, without touching
    // the editor or its controller, both gone by then.
    void closedWhileSaving_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }
    void closedWhileSaving() {
        QFETCH(bool, refused);
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());
        const auto answers = watchAnswers(app, "PUT", QStringLiteral("/api/favourite/"));
        const QPointer<StoreMenuConfigController> controller = app.menu()->controller();
        app.s.f.fake.failNext("PUT", "/api/favourite/*", FakeFault::stall());
        app.tapTile(10);
        QVERIFY(app.pickerOpen());
        app.shown<MenuSlotPicker>()->pick(0);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(!app.editor()->tabBar()->addButton()->isEnabled());
        QCOMPARE(app.enabledTiles(), 0);
        app.go(QStringLiteral("/home/settings/store-setup"));
        QTRY_VERIFY(app.shown<StoreSetupScreen>() && !app.menu() && !controller);
        // The stalled write's route runs when released: a refusal set now is its answer.
        if (refused) app.pos().refusedSetupWrites.insert("PUT /api/favourite", "Không có quyền");
        app.s.f.fake.releaseStalled();
        QTRY_COMPARE(answers->count, 1);
        app.pos().refusedSetupWrites.clear();
        // The editor opens again, fresh.
        QVERIFY(app.openMenu());
        QCOMPARE(app.enabledTiles(), 25);
    }

    // The help panel from 1100 px of window width; leaving refreshes the sale screen's menus.
    void helpPanelAndLeaving() {
        StoreSetupApp app;
        app.start(1280, 800);
        seedMenus(app);
        QVERIFY(app.openMenu());
        QVERIFY(app.editor()->helpPanel()->isVisible());
        app.resize(1100);
        QVERIFY(app.editor()->helpPanel()->isVisible());
        app.resize(1099);
        QTRY_VERIFY(!app.editor()->helpPanel()->isVisible());
        QVERIFY(!app.shown<QPushButton>("finishEditingButton"));

        ProviderContainer &container = *app.s.f.container;
        container.invalidate(posFavouritesProvider);
        QCOMPARE(runTask(container.future(posFavouritesProvider)).size(), 2);
        app.store().favourites.append(favourite(13, "Mới", 3));
        QTest::mouseClick(app.shown<QToolButton>("setupBackButton"), Qt::LeftButton);
        QTRY_VERIFY(app.shown<StoreSetupScreen>());
        QCOMPARE(runTask(container.future(posFavouritesProvider)).size(), 3);
    }
};

QEV_TEST_CLASS(StoreMenuConfigTest)

#include "test_store_menu_config.moc"
