#include "sign_in_fixture.h"
#include "test_registry.h"

#include "features/initialization/presentation/widgets/store_card.h"

using namespace qev;

using namespace testsupport;

// Writes build/screenshots/store_selection_<width>.png for checking the page by eye.
class StoreSelectionScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storeSelectionAtEachWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("desktop") << 1280 << 800;
        QTest::newRow("tablet") << 900 << 760;
        QTest::newRow("mobile") << 400 << 780;
    }

    void storeSelectionAtEachWidth() {
        QFETCH(int, width);
        QFETCH(int, height);
        SignInApp s;
        // A chain with more stores than one page holds.
        const QStringList names{"Hạt Mộc - Lê Lợi", "Hạt Mộc - Phú Mỹ Hưng", "Hạt Mộc - Landmark 81 (tầng trệt, cạnh sảnh B)",
                                "Hạt Mộc - Bến Thành", "Hạt Mộc - Thủ Thiêm", "Hạt Mộc - Gò Vấp", "Hạt Mộc - Tân Bình",
                                "Hạt Mộc - Bình Thạnh", "Hạt Mộc - Quận 3", "Hạt Mộc - Quận 5", "Hạt Mộc - Quận 7",
                                "Hạt Mộc - Quận 10", "Hạt Mộc - Hồ Con Rùa", "Hạt Mộc - Nhà Thờ Đức Bà", "Hạt Mộc - Vạn Hạnh",
                                "Hạt Mộc - Crescent Mall", "Hạt Mộc - Sala", "Hạt Mộc - Bitexco", "Hạt Mộc - Aeon Tân Phú",
                                "Hạt Mộc - Estella"};
        for (int i = 0; i < names.size(); ++i) {
            FakeLocation store;
            store.locationId = 200 + i;
            store.accountId = democafe::accountId;
            store.name = names[i];
            s.f.fake.state().locations.append(store);
        }
        s.start(width, height);
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        QTRY_VERIFY(s.find<StoreCard>("storeCard_5") && s.find<StoreCard>("storeCard_5")->isVisible());
        QTest::keyClick(s.app->focusWidget() ? s.app->focusWidget() : s.app.get(), Qt::Key_Right);
        QTest::keyClick(s.app->focusWidget(), Qt::Key_Down);
        QTest::qWait(50);
        s.screenshot(QStringLiteral("store_selection_%1").arg(width));
    }
};

QEV_TEST_CLASS(StoreSelectionScreenshotsTest)
#include "test_store_selection_screenshots.moc"
