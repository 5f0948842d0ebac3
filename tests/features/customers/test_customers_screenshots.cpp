/*
 * Opens the customers pages in a running app with a fake back office and walks them through the
 * checked window sizes. A table of rows supplies a state name, a route and the object that proves
 * the page is up. The state name steers the test body: it picks which data is emptied or which
 * request is made to fail, and that happens before the app starts. The page is then opened, waited
 * for, and handed to the layout checker, whose callback takes the picture and collects
 * accessibility problems. Both lists of problems are judged at the end, after the pictures are
 * taken.
 */
#include "customer_app_fixture.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customer_edit_screen.h"
#include "features/customers/presentation/screens/customer_list_screen.h"
#include "live_theme_check.h"
#include "test_registry.h"

using namespace qev;
using namespace testsupport;

// The customers pages at each checked size: the layout check, the accessibility pass, and
// pictures in build/screenshots/customers_<state>_<width>x<height>.png to look at.
class CustomersScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs this with customersAtEachSize by the _data suffix and runs the test once per
    // row. The state strings are compared literally in the test body, so renaming one here without
    // changing it there would quietly drop its setup: "groupsEmpty" would open the groups page
    // with its groups still in place.
    void customersAtEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready"); // an object shown once the page is ready
        QTest::newRow("menu") << "menu"
                              << "/customers"
                              << "customerRow_0";
        QTest::newRow("directory") << "directory"
                                   << "/customers/all"
                                   << "customerRow_0";
        QTest::newRow("directoryEmpty") << "directoryEmpty"
                                        << "/customers/all"
                                        << "customerListEmpty";
        QTest::newRow("directoryError") << "directoryError"
                                        << "/customers/all"
                                        << "customerListRetry";
        QTest::newRow("detail") << "detail"
                                << "/customers/all/101801"
                                << "customerDetailTabs";
        // No fault is installed for this row. It differs from detailError by its id, 4040, and by
        // waiting for a message object instead of the retry object.
        QTest::newRow("detailFailed") << "detailFailed"
                                      << "/customers/all/4040"
                                      << "customerDetailMessage";
        QTest::newRow("detailError") << "detailError"
                                     << "/customers/all/101801"
                                     << "customerDetailRetry";
        QTest::newRow("edit") << "edit"
                              << "/customers/all/101801/edit"
                              << "customerEditSave";
        QTest::newRow("groups") << "groups"
                                << "/customers/groups"
                                << "customerGroupRow_0";
        QTest::newRow("groupsEmpty") << "groupsEmpty"
                                     << "/customers/groups"
                                     << "customerGroupListEmpty";
        QTest::newRow("groupsError") << "groupsError"
                                     << "/customers/groups"
                                     << "customerGroupListRetry";
        QTest::newRow("groupForm") << "groupForm"
                                   << "/customers/groups/10104/edit"
                                   << "customerCategorySave";
        // The location stays empty because this state is reached by a click in the directory and
        // not by a route; the test body never passes it to go().
        QTest::newRow("create") << "create"
                                << ""
                                << "customerCreateGroup";
    }
    void customersAtEachSize() {
        QFETCH(QString, state);
        QFETCH(QString, location);
        QFETCH(QString, ready);
        CustomerApp app;
        // Has to be a reference: the clear() below must empty the customers held in the fake's own
        // state, not those of a local copy.
        PosStoreData &store = app.s.f.fake.state().feature<FakePosData>().store(democafe::firstStoreId);
        if (state == "directoryEmpty") store.customers.clear();
        if (state == "groupsEmpty") app.groups().clear();
        // One body for the two search failures, so the pictures show how a long Vietnamese message
        // wraps.
        const QByteArray busy = "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng thử lại sau ít phút.\"}";
        if (state == "directoryError")
            app.s.f.fake.failAlways("POST", "/api/customer/search", FakeFault::status(503, busy));
        // Here the failure travels in the body, as success false with a message, while the two
        // search states fail with HTTP status 503. That covers both ways a request can be refused.
        if (state == "detailError")
            app.s.f.fake.failAlways("GET", "/api/customer/101801",
                                    FakeFault::replyWith(FakeReply::json(obj(
                                        "{'success':false,'message':'Hệ thống đang bảo trì để nâng cấp, vui lòng thử "
                                        "lại sau ít phút.'}"))));
        if (state == "groupsError")
            app.s.f.fake.failAlways("POST", "/api/customer-category/search", FakeFault::status(503, busy));
        app.start(1280);
        // The create form is opened as a user would: go to the directory, wait until its first row
        // exists, then click the add button. Clicking straight after go() could come before the
        // page is built.
        if (state == "create") {
            app.go(customerroutes::all);
            QVERIFY(QTest::qWaitFor([&] { return app.named("customerRow_0") != nullptr; }, 10000));
            QTest::mouseClick(app.named<QAbstractButton>("catalogAddButton"), Qt::LeftButton);
        } else {
            app.go(location);
        }
        // Polls for up to 10 seconds and returns false on timeout. It is used once before the
        // checks and again at each size, since a resize may rebuild the page.
        const auto isReady = [&] {
            return QTest::qWaitFor(
                [&] {
                    // The menu route counts as ready with either the first customer row or the
                    // hub's entry, so the row holds whichever of the two a size shows.
                    if (state == "menu") return app.named(ready) != nullptr || app.named("customersHubAll") != nullptr;
                    return app.named(ready) != nullptr;
                },
                10000);
        };
        QVERIFY(isReady());
        QStringList accessibility;
        // The directory in its split layout is also read after switching the theme live.
        const auto check = state == "directory" ? layoutProblemsAtEachSizeSwitchingLive : layoutProblemsAtEachSize;
        // QVERIFY2 returns from the callback alone, not from the test. A size that never gets
        // ready is recorded as a failure and has no picture, and the walk goes on with the next
        // size.
        const QStringList problems = check(app.s.app.get(), [&](QSize size) {
            QVERIFY2(isReady(), qPrintable(QStringLiteral("not ready at %1").arg(size.width())));
            // Must come before the picture and the accessibility pass, so that both see the layout
            // at rest.
            settleLayout();
            // For example, state "edit" at 1280 by 720 gives customers_edit_1280x720.
            app.s.screenshot(QStringLiteral("customers_%1_%2x%3").arg(state).arg(size.width()).arg(size.height()));
            for (const QString &problem :
                 accessibilityProblems(app.s.app.get(), {"customerCreateScreen", "customerCategoryFormScreen",
                                                         "customerDetailScreen", "customerEditScreen"}))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
        });
        // Layout problems are reported first; if there are some, the test returns here and the
        // accessibility list isn't printed.
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QEV_TEST_CLASS(CustomersScreenshotsTest)

#include "test_customers_screenshots.moc"
