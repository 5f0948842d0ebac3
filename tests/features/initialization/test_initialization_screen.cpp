/*
 * Signs an owner in against the fake back office, lands on the store selection page and checks
 * paging, arrow keys, choosing a store, empty and failed lists, and long names. A test first gives
 * the fake its stores and faults, then drives the app by click or key press, and last compares
 * widgets, route, saved session and the requests the fake received. The helpers and tests share
 * m_s, which holds both the running app and the fixture behind it. Stores go in before the sign-in
 * that leads to the list, and results that arrive later are waited for with the QTRY macros.
 */
#include "backoffice/fake_reply.h"
#include "features/authentication/presentation/controllers/app_language.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "layout_check.h"
#include "localization/localization_notifier.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace qev;

using namespace testsupport;

// The store selection page driven through the whole app, with an owner signed in to the fake.
class InitializationScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInApp> m_s;

    // Looked up on each call and not kept, since the page goes away when the route changes.
    InitializationScreen *screen() const { return m_s->find<InitializationScreen>("initializationScreen"); }
    // The position counts from 0 within the shown page, not within the whole list: on page two of
    // 21 stores, card(0) is store 21.
    StoreCard *card(int position) const { return m_s->find<StoreCard>(QStringLiteral("storeCard_%1").arg(position)); }
    // Counts by visibility because the search also returns cards that are hidden, such as those a
    // shorter page leaves unused.
    int visibleCards() const {
        int n = 0;
        for (StoreCard *c : m_s->app->findChildren<StoreCard *>())
            if (c->isVisible()) ++n;
        return n;
    }
    // Before anything in the app has taken focus there is no focus widget; the key then goes to
    // the page itself, so the first arrow press has a receiver.
    QWidget *focusTarget() const { return m_s->app->focusWidget() ? m_s->app->focusWidget() : screen(); }
    void press(Qt::Key key) { QTest::keyClick(focusTarget(), key); }

    // The owner with `stores` stores signs in and lands on the page.
    void openWith(int stores, int width = 1280) {
        // The stores are in place before the app starts, so the list loaded after the sign-in has
        // exactly this many.
        m_s->f.setOwnerStores(stores);
        m_s->start(width, 800);
        m_s->signIn(m_s->f.credentials.ownerUserName, m_s->f.credentials.ownerPassword);
        QTRY_COMPARE(m_s->location(), QStringLiteral("/initialization"));
        QTRY_VERIFY(screen());
    }
    // The card is tested for null first, because the page is there before its list has arrived.
    void waitForCards() { QTRY_VERIFY_WITH_TIMEOUT(card(0) && card(0)->isVisible(), 10000); }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so faults,
    // sessions and recorded requests never carry over from one row to the next.
    void init() { m_s = std::make_unique<SignInApp>(); }
    void cleanup() { m_s.reset(); }

    // The two rows sit on either side of the page size: 20 stores fill one page exactly, and one
    // more opens a second page and brings up the page bar.
    void pagesOfTwentyStores_data() {
        QTest::addColumn<int>("stores");
        QTest::addColumn<bool>("pageBar");
        QTest::newRow("20 stores: one page") << 20 << false;
        QTest::newRow("21 stores: two pages") << 21 << true;
    }

    void pagesOfTwentyStores() {
        QFETCH(int, stores);
        QFETCH(bool, pageBar);
        openWith(stores);
        waitForCards();
        // Holds for both rows: with 21 stores the first page still shows 20, and the last store
        // waits on page two.
        QCOMPARE(visibleCards(), 20);
        QCOMPARE(m_s->find<QWidget>("storePageBar")->isVisible(), pageBar);
        QCOMPARE(card(0)->location().locationName, QStringLiteral("Cửa hàng 1"));
        QVERIFY(card(0)->location().isDefault);
        if (!pageBar) return;

        auto *previous = m_s->find<QToolButton>("storePreviousPage");
        auto *next = m_s->find<QToolButton>("storeNextPage");
        QCOMPARE(m_s->find<QLabel>("storePageLabel")->text(), QStringLiteral("Trang 1 / 2"));
        QVERIFY(!previous->isEnabled() && next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(m_s->find<QLabel>("storePageLabel")->text(), QStringLiteral("Trang 2 / 2"));
        // 21 stores less the 20 of page one leave a single card. Label and cards are compared
        // right after the click, so the page must change at once; only the highlight may come
        // later.
        QCOMPARE(visibleCards(), 1);
        QCOMPARE(card(0)->location().locationName, QStringLiteral("Cửa hàng 21"));
        QVERIFY(previous->isEnabled() && !next->isEnabled());
        // Once drawn, the new page's first card is highlighted and focused.
        QTRY_COMPARE(screen()->highlightedPosition(), std::optional<int>(0));
        QVERIFY(card(0)->hasFocus() && card(0)->isHighlighted());
        screen()->changePage(2); // beyond the last page: nothing
        // The page number counts from 0 while the label counts from 1, so "Trang 2 / 2" is page 1
        // here and the changePage(2) above asked for a third page.
        QCOMPARE(screen()->currentPage(), 1);
    }

    // At the width of 1280 that openWith uses, the rows expect four cards to a line, so down adds
    // 4 and up takes 4 away. From 1 of 6 stores down gives 5, the last one; from 2 it would give
    // 6, which does not exist, so the highlight stays. A different width or card size changes
    // these numbers.
    void arrowsMoveWithinThePage_data() {
        QTest::addColumn<int>("stores");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("highlighted"); // -1: none
        const int right = Qt::Key_Right, left = Qt::Key_Left, down = Qt::Key_Down, up = Qt::Key_Up;
        QTest::newRow("right from none") << 6 << QList<int>{right} << 0;
        QTest::newRow("down from none") << 6 << QList<int>{down} << 0;
        // Only right and down start a highlight when there is none; left and up leave it unset.
        QTest::newRow("left from none") << 6 << QList<int>{left} << -1;
        QTest::newRow("up from none") << 6 << QList<int>{up} << -1;
        // Four presses over three stores go 0, 1, 2 and then stay at 2: the highlight does not
        // wrap round to the start.
        QTest::newRow("right stops at the last") << 3 << QList<int>{right, right, right, right} << 2;
        QTest::newRow("down from 1 of 6") << 6 << QList<int>{right, right, down} << 5;
        QTest::newRow("down from 2 of 6 stays") << 6 << QList<int>{right, right, right, down} << 2;
        QTest::newRow("up from 1 stays") << 6 << QList<int>{right, right, up} << 1;
        QTest::newRow("left from 0 stays") << 6 << QList<int>{right, left} << 0;
        QTest::newRow("up from 5") << 6 << QList<int>{right, right, down, up} << 1;
    }

    void arrowsMoveWithinThePage() {
        QFETCH(int, stores);
        QFETCH(QList<int>, keys);
        QFETCH(int, highlighted);
        openWith(stores);
        waitForCards();
        for (int key : keys) press(Qt::Key(key));
        // The highlight is an optional, and -1 stands for an empty one so that it can be compared
        // with the data column.
        QCOMPARE(screen()->highlightedPosition().value_or(-1), highlighted);
        if (highlighted >= 0) QVERIFY(card(highlighted)->hasFocus() && card(highlighted)->isHighlighted());
        // Enter without a highlight does nothing; with one it is the choice, tested below.
        if (highlighted < 0) {
            press(Qt::Key_Return);
            QVERIFY(!screen()->isChoosing());
            // A choice made after it reaches the back office alone: the Enter sent nothing before it.
            QSignalSpy finished(screen(), &InitializationScreen::selectionFinished);
            // From no highlight, right selects position 0, so Enter now chooses the first store,
            // whose id is 301.
            press(Qt::Key_Right);
            press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
            // The count covers the whole test, so a request sent by the earlier Enter would make
            // it two.
            QCOMPARE(m_s->f.fake.requestsTo("GET", "/api/config").size(), 1);
            QCOMPARE(m_s->f.sessions()->currentSession()->config().locationId, 301);
        }
    }

    // Two presses of right go from none to 0 and then to 1, the second store, with id 302. The spy
    // is set up before Enter, so the signal can't be missed, and it keeps its count after the page
    // has gone.
    void enterChoosesTheHighlightedStore() {
        openWith(6);
        waitForCards();
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QSignalSpy finished(screen(), &InitializationScreen::selectionFinished);
        press(Qt::Key_Return);
        QTRY_VERIFY(m_s->find<QWidget>("storeInitializingDialog"));
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!m_s->find<QWidget>("storeInitializingDialog"));
        const AccountConfig config = m_s->f.sessions()->currentSession()->config();
        QCOMPARE(config.locationId, 302);
        QCOMPARE(config.locationName, QStringLiteral("Cửa hàng 2"));
        // The configuration keeps the whole list the owner could choose from, not just the chosen
        // store.
        QCOMPARE(config.locations->size(), 6);
        // Comparing the whole list fixes both order and number: open, then start, then one sync,
        // with nothing repeated.
        QCOMPARE(m_s->f.starter->calls, (QStringList{"open 7", "start 7", "syncNow"}));
        QVERIFY(m_s->f.offline->isOpenFor(democafe::ownerId));
    }

    // One store: chosen without input; if that fails, the page stays and a click tries again.
    void aSingleStoreIsChosenOnce() {
        // The fault has to be set before the page opens, because a single store is chosen as soon
        // as the list is there. It hits one request only, so the later click gets a normal reply.
        m_s->f.fake.failNext("GET", "/api/config", FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}"));
        openWith(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->snackBarText(), QStringLiteral("Không chọn được cửa hàng: Lỗi máy chủ"), 20000);
        QCOMPARE(m_s->location(), QStringLiteral("/initialization"));
        QVERIFY(!m_s->find<QWidget>("storeInitializingDialog"));
        QTest::mouseClick(card(0), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/home"), 20000);
        QCOMPARE(m_s->f.sessions()->currentSession()->config().locationId, 301);
        // The failed attempt and the click's: never tried again by itself in between.
        QCOMPARE(m_s->f.fake.requestsTo("GET", "/api/config").size(), 2);
    }

    // Here the back office does answer, but the body says success is false. That has to count as a
    // failure just like an error status, with the server's own message in the snack bar.
    void aRefusedConfigurationIsAFailureAndSavesNothing() {
        openWith(2);
        waitForCards();
        m_s->f.fake.failNext(
            "GET", "/api/config",
            FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}, {"message", "Cửa hàng đã khóa"}})));
        QTest::mouseClick(card(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->snackBarText(), QStringLiteral("Không chọn được cửa hàng: Cửa hàng đã khóa"),
                                  20000);
        QCOMPARE(m_s->location(), QStringLiteral("/initialization"));
        // Nothing may be left half done: the session has no store, the storage has no parameters,
        // and the starter was never called.
        QVERIFY(!m_s->f.sessions()->currentSession()->config().locationId);
        QVERIFY(!m_s->f.sessions()->storage()->getSystemParameters(democafe::ownerId));
        QVERIFY(m_s->f.starter->calls.isEmpty());
    }

    void noStoresShowsTheEmptyCard() {
        openWith(0);
        QTRY_VERIFY(m_s->find<QLabel>("storeEmptyText") && m_s->find<QLabel>("storeEmptyText")->isVisible());
        QCOMPARE(m_s->find<QLabel>("storeEmptyText")->text(), QStringLiteral("Không có cửa hàng nào"));
        // An automatic choice would have been queued with the list; it would be under way by now.
        runQueuedWork();
        QVERIFY(!screen()->isChoosing());
        QVERIFY(!m_s->find<QWidget>("storeInitializingDialog"));
        QVERIFY(m_s->f.fake.requestsTo("GET", "/api/config").isEmpty());
    }

    // A session that expires while a store is being chosen sends the user to the sign-in page;
    // the choice's failure, arriving there, is not shown on that page.
    void aFailureAfterThePageIsGoneShowsNothing() {
        // Two stores, so that none is chosen automatically and the click is the first request for
        // a configuration.
        openWith(2);
        waitForCards();
        // Revoked only after the cards are shown: the list must still load with a valid token, so
        // that the choice is what meets the expired session.
        m_s->f.fake.state().revokeTokens(democafe::ownerId);
        // The page may be destroyed while the test waits. The QPointer turns null then, where a
        // plain pointer would dangle.
        QPointer<InitializationScreen> page = screen();
        QSignalSpy finished(page.data(), &InitializationScreen::selectionFinished);
        QTest::mouseClick(card(1), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_s->location(), QStringLiteral("/login"), 20000);
        // Either the choice reports its end or the page is destroyed first; both orders are
        // accepted, as both mean the choice can no longer report through the page.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 || !page, 20000);
        runQueuedWork();
        // Only the text of a failed choice is ruled out, so another message, such as one about the
        // session, may be shown.
        QVERIFY2(!m_s->snackBarText().startsWith(QStringLiteral("Không chọn được")), qPrintable(m_s->snackBarText()));
    }

    // Names that differ only at their end stay apart on narrow cards: a name takes up to three
    // lines before it is cut, and the card's accessible name is the whole name.
    void longNamesWrapBeforeTheyAreCut() {
        // openWith is not used here, because the names have to be changed after the stores are
        // made and before the app loads them.
        m_s->f.setOwnerStores(3);
        QList<FakeLocation> &stores = m_s->f.fake.state().locations;
        const QString common = QStringLiteral("Hạt Mộc Bình Thạnh ");
        const QString endless = QStringLiteral("Hạt Mộc cửa hàng có một cái tên rất dài không bao giờ hết "
                                               "trên một tấm thẻ nhỏ hẹp của màn hình điện thoại");
        int n = 0;
        for (FakeLocation &store : stores) {
            // The fake's list may hold stores of other accounts. They are skipped without being
            // counted, so n numbers the owner's stores alone: 0 and 1 get the common name ending
            // in 1 and 2, and 2 gets the endless one.
            if (store.accountId != democafe::accountId) continue;
            store.name = n < 2 ? common + QString::number(n + 1) : endless;
            ++n;
        }
        m_s->start(400, 800);
        m_s->signIn(m_s->f.credentials.ownerUserName, m_s->f.credentials.ownerPassword);
        QTRY_COMPARE(m_s->location(), QStringLiteral("/initialization"));
        waitForCards();
        // Line breaks depend on the final card width, so the layout has to come to rest before the
        // names are read.
        settleLayout();
        // Guards the test itself: on wider cards the names might fit without wrapping and the
        // checks below would prove little.
        QVERIFY(card(0)->width() < 120);
        const QStringList first = card(0)->nameLines(), second = card(1)->nameLines();
        QVERIFY2(first != second, qPrintable(first.join(QLatin1Char('|'))));
        // U+2026 is the ellipsis that marks a cut name. Joining the lines with spaces must then
        // give back the full name, so wrapping loses no word.
        QVERIFY(first.size() <= 3 && !first.join(QString()).contains(QChar(0x2026)));
        QCOMPARE(first.join(QLatin1Char(' ')), QString(common + QStringLiteral("1")));
        const QStringList third = card(2)->nameLines();
        QCOMPARE(third.size(), 3);
        QVERIFY(third.last().endsWith(QChar(0x2026)));
        QCOMPARE(card(2)->accessibleName(), endless);
        const QStringList problems = layoutProblems(m_s->app.get());
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // A list that did not load says so where the stores would be, with a named Retry, in the
    // application's language: never the stores a refusal carries, never "no stores".
    void aFailedLoadOffersRetry_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("reason");
        // Carries two stores while the fake holds three, so the three cards after the retry can't
        // have come from the refusal.
        const FakeFault refusedWithStores = jsonBody(
            "{\"success\":false,\"message\":\"Tài khoản đã hết hạn\",\"data\":[{\"location_id\":301,"
            "\"location_name\":\"Cửa hàng 1\"},{\"location_id\":302,\"location_name\":\"Cửa hàng 2\"}]}");
        QTest::newRow("503 with words") << FakeFault::status(503, "{\"message\":\"Bảo trì\"}") << false << "Bảo trì";
        QTest::newRow("refused with stores") << refusedWithStores << false << "Tài khoản đã hết hạn";
        // A message from the server is shown as it was sent, even in English; only the
        // application's own texts, as in the web page rows, follow the language.
        QTest::newRow("refused with stores, English") << refusedWithStores << true << "Tài khoản đã hết hạn";
        // Without a message from the server, the application supplies a general reason of its own.
        QTest::newRow("refused with an empty list")
            << jsonBody("{\"success\":false,\"data\":[]}") << false << "Máy chủ báo lỗi";
        QTest::newRow("web page") << FakeFault::htmlPage() << false << "Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("web page, English") << FakeFault::htmlPage() << true << "The server's reply could not be read";
    }
    void aFailedLoadOffersRetry() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, english);
        QFETCH(QString, reason);
        // Fails each request for the list until the faults are cleared, so a repeated request
        // can't load it before the failure is checked.
        m_s->f.fake.failAlways("GET", "/api/auth/my-locations", fault);
        m_s->f.setOwnerStores(3);
        m_s->start(1280, 800);
        // The language is changed before the sign-in, so it is already in force when the failure
        // is shown.
        if (english)
            runTask(changeAppLanguage(m_s->f.container->read(localizationNotifierProvider), AppLocales::english()));
        m_s->signIn(m_s->f.credentials.ownerUserName, m_s->f.credentials.ownerPassword);
        QTRY_COMPARE(m_s->location(), QStringLiteral("/initialization"));
        QTRY_VERIFY(screen());
        // Looked up once and used without a null check, so the page must create the button from
        // the start and merely show it on failure.
        auto *retry = m_s->find<QPushButton>("storeRetryButton");
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(m_s->find<QLabel>("storeFailureText")->text(), reason);
        QCOMPARE(m_s->find<QLabel>("storeFailureTitle")->text(),
                 english ? QStringLiteral("Could not load the store list")
                         : QStringLiteral("Không thể tải danh sách cửa hàng"));
        QCOMPARE(retry->text(), english ? QStringLiteral("Retry") : QStringLiteral("Thử lại"));
        QCOMPARE(retry->accessibleName(), retry->text());
        QVERIFY(retry->hasFocus());
        // Neither the stores a refusal carries nor "no stores".
        QCOMPARE(visibleCards(), 0);
        QVERIFY(!m_s->find<QLabel>("storeEmptyText")->isVisible());
        QVERIFY(screen()->pageStores().isEmpty());
        // Each run of characters that don't suit a file name becomes one underscore: "refused with
        // stores, English" ends as refused_with_stores_English.
        m_s->screenshot(QStringLiteral("store_selection_failed_") +
                        QString::fromLatin1(QTest::currentDataTag())
                            .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_")));
        // Must come before the click, or the retry would meet the same fault again.
        m_s->f.fake.clearFaults();
        QTest::mouseClick(retry, Qt::LeftButton);
        waitForCards();
        QCOMPARE(visibleCards(), 3);
    }
};

QEV_TEST_CLASS(InitializationScreenTest)
#include "test_initialization_screen.moc"
