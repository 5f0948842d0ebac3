#include "common_widgets/ui_refresh.h"
#include "customer_app_fixture.h"
#include "localization/localization_scope.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

namespace {
// The demo café's first store keeps its groups under ids 10101 to 10105.
const QString silver = QStringLiteral("10103");
} // namespace

// The group list and the group form in the running app over the fake back office.
class CustomerGroupsAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheGroupsAsAnIndentedTree() {
        CustomerApp app;
        app.start(1280);
        app.go(customerroutes::groups);
        QVERIFY(app.waitForGroupList());
        QTRY_COMPARE(app.groupRows(), (QStringList{"16:Doanh nghiệp", "16:Khách thân thiết", "36:Thành viên Bạc",
                                                   "56:Thành viên Vàng", "16:Khách thường"}));
        QCOMPARE(app.groupSearches().last().jsonObject().value("params").toObject().value("searchText"),
                 QJsonValue(""));

        // One search once the typing pauses; a group found without its parent is listed as a root.
        const int before = app.groupSearches().size();
        CatalogApp::type(app.searchField(), QStringLiteral(" vàng "));
        QTRY_COMPARE(app.groupRows(), QStringList{"16:Thành viên Vàng"});
        QCOMPARE(app.groupSearches().size(), before + 1);
        QCOMPARE(app.groupSearches().last().jsonObject().value("params").toObject().value("searchText"),
                 QJsonValue("vàng"));

        // Opening the page again starts with all groups, as its empty field says.
        app.go(customerroutes::customers);
        app.go(customerroutes::groups);
        QVERIFY(app.waitForGroupList());
        QTRY_COMPARE(app.groupRows().size(), 5);
        QCOMPARE(app.groupSearches().last().jsonObject().value("params").toObject().value("searchText"),
                 QJsonValue(""));
    }

    void showsEmptyAndFailedLoadsApart() {
        CustomerApp app;
        app.groups().clear();
        app.start(900);
        app.go(customerroutes::groups);
        QTRY_VERIFY(app.named<QWidget>("customerGroupListEmpty"));
        QCOMPARE(app.named<CatalogStateView>("customerGroupListEmpty")->text(), QString("Không có nhóm khách hàng"));

        // A failed search is a failure with a retry, not an empty store.
        app.addGroup(1, "Khách quen", 0);
        app.s.f.fake.failAlways("POST", "/api/customer-category/search", FakeFault::plainText(500, "oops"));
        QTest::mouseClick(app.named<QAbstractButton>("catalogBackButton"), Qt::LeftButton);
        app.go(customerroutes::groups);
        QTRY_VERIFY(app.named<QWidget>("customerGroupListRetry"));
        QVERIFY(app.named<CatalogStateView>("customerGroupListError")->text().contains("Máy chủ báo lỗi"));
        app.s.f.fake.clearFaults();
        QTest::mouseClick(app.named<QPushButton>("customerGroupListRetry"), Qt::LeftButton);
        QTRY_COMPARE(app.groupRows(), QStringList{"16:Khách quen"});
    }

    // A row opens its group's form with the id as one path segment.
    void opensAGroupWhateverItsId() {
        CustomerApp app;
        app.groups().clear();
        app.addGroup("a/b", "Khách sỉ", "");
        app.start(1280);
        app.go(customerroutes::groups);
        QTRY_COMPARE(app.groupRows(), QStringList{"16:Khách sỉ"});
        QTest::mouseClick(app.named<QWidget>("customerGroupRow_0"), Qt::LeftButton);
        QVERIFY(app.waitForGroupForm());
        QCOMPARE(app.s.location(), QString("/customers/groups/a%2Fb/edit"));
        QCOMPARE(app.s.f.fake.requestsTo("GET", "/api/customer-category/*").last().path,
                 QString("/api/customer-category/a%2Fb"));
        QCOMPARE(app.named<QLineEdit>("customerCategoryName")->text(), QString("Khách sỉ"));
    }

    // Depth and path come from the parent as the back office holds it.
    void createsAGroupBelowTheChosenParent() {
        CustomerApp app;
        app.start(1280);
        app.go(customerroutes::newGroup + "?parentId=" + silver);
        QVERIFY(app.waitForGroupForm());
        QTRY_COMPARE(app.named<QComboBox>("customerCategoryParentPicker")->currentText(), QString("Thành viên Bạc"));
        CatalogApp::type(app.named("customerCategoryName"), " Thành viên Kim cương ");
        QVERIFY(app.save(app.groupForm(), "customerCategorySave"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu nhóm khách hàng"));
        const QJsonObject body = app.groupWrites().last().jsonObject();
        QCOMPARE(body, (QJsonObject{{"parent_id", 10103},
                                    {"category_name", "Thành viên Kim cương"},
                                    {"description", QJsonValue::Null},
                                    {"level_depth", 2},
                                    {"tree_path", "10102,10103"},
                                    {"location_id", 101},
                                    {"account_id", "501"}}));
        QTRY_VERIFY(!app.groupForm());
        QCOMPARE(app.groups().last().value("category_name"), QJsonValue("Thành viên Kim cương"));
    }

    void refusesAParentThatCannotBeFound() {
        CustomerApp app;
        app.start(1280);
        app.go(customerroutes::newGroup + "?parentId=999");
        QVERIFY(app.waitForGroupForm());
        // Not offered: the picker shows the root, the save still means 999.
        QCOMPARE(app.named<QComboBox>("customerCategoryParentPicker")->currentIndex(), 0);
        CatalogApp::type(app.named("customerCategoryName"), "Mới");
        QVERIFY(app.save(app.groupForm(), "customerCategorySave"));
        QCOMPARE(app.takeSnackBar(), QString("Không lưu được: Không tìm thấy nhóm cha"));
        QVERIFY(app.groupWrites().isEmpty());
        QCOMPARE(app.named<QLineEdit>("customerCategoryName")->text(), QString("Mới"));
    }

    // The default group keeps its name; no group can move below itself.
    void editingLocksTheDefaultNameAndLeavesTheSubtreeOut() {
        CustomerApp app;
        app.start(1280);
        app.go(customerroutes::groupEdit("10101"));
        QVERIFY(app.waitForGroupForm());
        QVERIFY(app.named<QLineEdit>("customerCategoryName")->isReadOnly());
        QCOMPARE(app.named<QLabel>("customerCategoryFormBackTitle")->text(), QString("Sửa nhóm khách hàng"));

        app.go(customerroutes::groupEdit("10102"));
        QVERIFY(app.waitForGroupForm());
        QVERIFY(!app.named<QLineEdit>("customerCategoryName")->isReadOnly());
        QComboBox *picker = app.named<QComboBox>("customerCategoryParentPicker");
        QTRY_VERIFY(picker->count() > 1);
        QStringList offered;
        for (int i = 0; i < picker->count(); ++i) offered << picker->itemData(i).toString();
        QCOMPARE(offered, (QStringList{"0", "10105", "10101"}));
        QCOMPARE(picker->itemText(0), QString("— Gốc —"));

        // An unchanged save sends the loaded values, and a root as 0.
        QVERIFY(app.save(app.groupForm(), "customerCategorySave"));
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu nhóm khách hàng"));
        const QJsonObject body = app.groupWrites().last().jsonObject();
        QCOMPARE(body.value("customer_category_id"), QJsonValue("10102"));
        QCOMPARE(body.value("parent_id"), QJsonValue(0));
        QCOMPARE(body.value("category_name"), QJsonValue("Khách thân thiết"));
        QCOMPARE(body.value("description"), QJsonValue("Khách mua từ 5 lần"));
    }

    // Without a store a group does not open: the page asks for one in its language, and asks
    // the back office nothing.
    void withoutAStoreAsksForOne() {
        StorelessWindow w;
        w.signIn(); // a session, but no store chosen
        installRefreshScopes(&w.window);
        LocalizationScope *scope = LocalizationScope::of(&w.window);
        auto *screen = w.show(new CustomerCategoryFormScreen(QStringLiteral("10102"), std::nullopt));
        QSignalSpy ended(screen, &CustomerCategoryFormScreen::loadEnded);
        QTRY_COMPARE(ended.count(), 1);
        auto *error = screen->findChild<QLabel *>("customerCategoryFormError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QString("Cần đăng nhập và chọn cửa hàng."));
        QVERIFY(!screen->findChild<QWidget *>("customerCategorySave")->isVisible());
        scope->setLocale(AppLocales::english());
        QTRY_COMPARE(error->text(), QString("Sign in and select a store."));
        QVERIFY(w.s.f.fake.requestsTo("GET", "/api/customer-category/*").isEmpty());
    }

    // A form left while it saves is not touched by the reply; the list shows how it ended.
    void formLeftWhileSavingIsLeftAlone() {
        CustomerApp app;
        app.start(1280);
        app.go(customerroutes::groups);
        QVERIFY(app.waitForGroupList());
        QTest::mouseClick(app.named<QAbstractButton>("catalogAddButton"), Qt::LeftButton);
        QVERIFY(app.waitForGroupForm());
        CatalogApp::type(app.named("customerCategoryName"), "Khách VIP");
        app.s.f.fake.failNext("POST", "/api/customer-category", FakeFault::stallAfterCommit());
        QTest::mouseClick(app.named<QPushButton>("customerCategorySave"), Qt::LeftButton);
        QTRY_COMPARE(app.s.f.fake.stalledCount(), 1);
        QVERIFY(app.router().pop());
        QTRY_VERIFY(!app.groupForm());
        app.s.f.fake.releaseStalled();
        QCOMPARE(app.takeSnackBar(), QString("Đã lưu nhóm khách hàng"));
        QTRY_VERIFY(app.groupRows().contains("16:Khách VIP"));
    }
};

QEV_TEST_CLASS(CustomerGroupsAppTest)

#include "test_customer_groups_app.moc"
