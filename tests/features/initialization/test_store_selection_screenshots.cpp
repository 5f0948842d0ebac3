/*
 * Signs the owner in against a fake back office and holds the store selection in one of three
 * states while the layout check goes through its sizes. The fake is prepared before the window
 * starts, because the page asks it for the stores once the owner is in. Each state then waits for
 * a widget of its own, so the check does not begin on a page that is still loading.
 */
#include "layout_check.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include "features/initialization/presentation/widgets/store_card.h"

using namespace qev;

using namespace testsupport;

// The store selection passes the layout check at each checked size, and leaves
// build/screenshots/store_selection_<width>x<height>[_<state>].png for checking it by eye.
class StoreSelectionScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The page with a chain's stores (more than one page holds), after a failed load, and with no
    // store at all.
    void storeSelectionAtEachSize_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("stores") << "stores";
        QTest::newRow("failure") << "failure";
        QTest::newRow("empty") << "empty";
    }

    void storeSelectionAtEachSize() {
        QFETCH(QString, state);
        SignInApp s;
        if (state == "stores") {
            const QStringList names{
                "Hạt Mộc - Lê Lợi",        "Hạt Mộc - Phú Mỹ Hưng",    "Hạt Mộc - Landmark 81 (tầng trệt, cạnh sảnh B)",
                "Hạt Mộc - Bến Thành",     "Hạt Mộc - Thủ Thiêm",      "Hạt Mộc - Gò Vấp",
                "Hạt Mộc - Tân Bình",      "Hạt Mộc - Bình Thạnh",     "Hạt Mộc - Quận 3",
                "Hạt Mộc - Quận 5",        "Hạt Mộc - Quận 7",         "Hạt Mộc - Quận 10",
                "Hạt Mộc - Hồ Con Rùa",    "Hạt Mộc - Nhà Thờ Đức Bà", "Hạt Mộc - Vạn Hạnh",
                "Hạt Mộc - Crescent Mall", "Hạt Mộc - Sala",           "Hạt Mộc - Bitexco",
                "Hạt Mộc - Aeon Tân Phú",  "Hạt Mộc - Estella"};
            // Twenty stores with ids 200 to 219, in the order of the names, so that card N on the
            // first page can be told from its place in the list. The third name is long on purpose
            // of the check: it has to fit its card at each size.
            for (int i = 0; i < names.size(); ++i) {
                FakeLocation store;
                store.locationId = 200 + i;
                store.accountId = democafe::accountId;
                store.name = names[i];
                s.f.fake.state().locations.append(store);
            }
        } else if (state == "failure") {
            // The fault stays in place for every later request too, so a repeated load cannot
            // replace the failure view with stores. The message is long enough to need wrapping.
            s.f.fake.failAlways("GET", "/api/auth/my-locations",
                                FakeFault::status(503,
                                                  "{\"message\":\"Hệ thống đang bảo trì để nâng cấp, vui lòng thử lại "
                                                  "sau ít phút. Xin lỗi quý khách vì sự bất tiện này.\"}"));
        } else {
            s.f.setOwnerStores(0);
        }
        s.start();
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        if (state == "stores") {
            // The lookup gives null until the cards are built, hence the test for null before
            // isVisible(). QTRY_VERIFY looks again each time round.
            QTRY_VERIFY(s.find<StoreCard>("storeCard_5") && s.find<StoreCard>("storeCard_5")->isVisible());
            // The keyboard highlight on the second row.
            QTest::keyClick(s.app->focusWidget() ? s.app->focusWidget() : s.app.get(), Qt::Key_Right);
            // Ending on storeCard_4 fits a start on card 0: Right goes to 1, and Down adds a row
            // of three cards. A different number of columns at the starting size would change the
            // expected card.
            QTest::keyClick(s.app->focusWidget(), Qt::Key_Down);
            QTRY_VERIFY(s.find<StoreCard>("storeCard_4")->hasFocus());
        } else if (state == "failure") {
            QTRY_VERIFY_WITH_TIMEOUT(
                s.find<QWidget>("storeRetryButton") && s.find<QWidget>("storeRetryButton")->isVisible(), 20000);
        } else {
            QTRY_VERIFY(s.find<QWidget>("storeEmptyText") && s.find<QWidget>("storeEmptyText")->isVisible());
        }
        // The stores state has no suffix: at 1280x800 it gives store_selection_1280x800.png, and
        // the failure gives store_selection_1280x800_failure.png.
        const QString suffix = state == "stores" ? QString() : QLatin1Char('_') + state;
        const QStringList problems = layoutProblemsAtEachSize(s.app.get(), [&](QSize size) {
            s.screenshot(QStringLiteral("store_selection_%1x%2%3").arg(size.width()).arg(size.height()).arg(suffix));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(StoreSelectionScreenshotsTest)
#include "test_store_selection_screenshots.moc"
