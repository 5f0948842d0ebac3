/*
 * Tests the account picture widget and the image cache that feeds it, with a fake HTTP server
 * answering for the image addresses. The widget tests read the state the widget reports and then
 * single pixels of what it paints. The cache tests drive the cache directly and tell a download
 * from a stored copy by the number of requests the server has recorded. Asynchronous loads are
 * awaited with runTask or, for the widget, through its settled signal.
 */
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "common_widgets/account_avatar.h"
#include "common_widgets/network_image_cache.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "layout_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

using testsupport::LayoutFixture;
using testsupport::runTask;

namespace {

// Encodes a one-colour image as PNG through a buffer that writes straight into the returned array.
// PNG is lossless, so a decoded pixel can be compared exactly with the colour given.
QByteArray pngOf(const QColor &color, QSize size = QSize(40, 40)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The id is the same for every account made here. An avatar left out (nullopt) and one given as an
// empty string stay distinct, which the initials rows rely on.
UserAccount account(const QString &name, std::optional<QString> avatar = std::nullopt, bool active = false) {
    UserAccount a;
    a.id = QStringLiteral("u1");
    a.name = name;
    a.avatar = std::move(avatar);
    a.isActive = active;
    return a;
}

// Colours differ by a step or two where antialiasing blends; near enough is the same colour.
bool near(const QColor &a, const QColor &b) {
    // Each channel is judged by itself and alpha is ignored: (249, 6, 0) passes for red (255, 0,
    // 0), (248, 0, 0) does not.
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

// Serves one real PNG and one text body. /avatars/gone.png has no route, which makes it the
// missing image of the tests.
struct ImageServer {
    FakeBackOffice fake;
    ImageServer() {
        // A QVERIFY here would return only from the constructor and let the test go on without a
        // server, so the whole run is stopped.
        if (!fake.listen()) qFatal("fake back office did not start");
        fake.route("GET", "/avatars/red.png",
                   [](const FakeRequest &) { return FakeReply::raw(200, pngOf(Qt::red), "image/png"); });
        fake.route("GET", "/avatars/not-an-image", [](const FakeRequest &) { return FakeReply::text("hello"); });
    }
    QString url(const QString &path) const { return fake.url(path).toString(); }
    int hits(const QString &path) const { return fake.requestsTo("GET", path).size(); }
};

} // namespace

class AccountAvatarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Missing, empty and blank avatars all count as none. The initials are the first letters of
    // the first two words, in capitals: "trần bình" gives TB, and the third word of "  Lê   Minh
    // Châu " is left out, giving LM.
    void initialsWithoutAvatar_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("avatar");
        QTest::addColumn<QString>("initials");
        QTest::newRow("no avatar") << "Nguyễn Văn An" << std::optional<QString>() << "NV";
        QTest::newRow("empty avatar") << "trần bình" << std::optional<QString>("") << "TB";
        QTest::newRow("blank avatar") << "Lan" << std::optional<QString>("   ") << "L";
        QTest::newRow("spaces in the name") << "  Lê   Minh  Châu " << std::optional<QString>() << "LM";
        QTest::newRow("no name") << "" << std::optional<QString>("") << "?";
    }
    void initialsWithoutAvatar() {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, avatar);
        QFETCH(QString, initials);
        AccountAvatar picture(account(name, avatar), false);
        QCOMPARE(picture.shown(), AccountAvatar::Shown::initials);
        QCOMPARE(picture.initialsText(), initials);
        QCOMPARE(picture.size(), QSize(56, 56));
    }

    // The avatar comes through the image cache; an address that fails shows the initials.
    void avatarImageOrInitials_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("image");
        QTest::newRow("image") << "/avatars/red.png" << true;
        QTest::newRow("missing") << "/avatars/gone.png" << false;
        QTest::newRow("not an image") << "/avatars/not-an-image" << false;
    }
    void avatarImageOrInitials() {
        QFETCH(QString, path);
        QFETCH(bool, image);
        // Declared before the app so that it is destroyed after it: the server outlives the
        // widgets that load from it.
        ImageServer server;
        LayoutFixture app;
        app.show(800, "/home");
        auto *picture = new AccountAvatar(account("Mai Anh", server.url(path)), false);
        QCOMPARE(picture->shown(), AccountAvatar::Shown::loading);
        // The spy is in place before the picture joins the window, so a load that settles at once
        // is counted too.
        QSignalSpy settled(picture, &AccountAvatar::imageSettled);
        picture->setParent(app.mainLayout()->navigator());
        // setParent leaves a widget hidden, and the new parent is already on screen, so the
        // picture has to be shown explicitly.
        picture->show();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(picture->shown(), image ? AccountAvatar::Shown::image : AccountAvatar::Shown::initials);
        if (image) QVERIFY(near(picture->grab().toImage().pixelColor(28, 28), Qt::red));
    }

    // The selected account gets a ring in the primary colour, an active one a green dot.
    void selectedRingAndActiveDot() {
        LayoutFixture app;
        app.show(800, "/home");
        auto *host = app.mainLayout()->navigator();
        auto *selected = new AccountAvatar(account("Mai Anh", std::nullopt, true), true, host);
        auto *plain = new AccountAvatar(account("Mai Anh"), false, host);
        selected->show();
        plain->show();
        const ColorScheme &scheme = ThemeScope::themeOf(selected)->colorScheme;
        const QImage withRing = selected->grab().toImage();
        const QImage without = plain->grab().toImage();
        // The picture is 56 px wide, so (28, 1) is the middle of its top edge: the ring when
        // selected, the plain fill otherwise.
        QVERIFY(near(withRing.pixelColor(28, 1), scheme.primary));
        QVERIFY(near(without.pixelColor(28, 1), scheme.primaryContainer));
        // (49, 49) is towards the lower right corner, where the dot sits.
        QVERIFY(near(withRing.pixelColor(49, 49), QColor::fromRgba(0xFF4CAF50)));
        QVERIFY(!near(without.pixelColor(49, 49), QColor::fromRgba(0xFF4CAF50)));
    }

    // Downloaded files are recorded on disk: a later run reads them from there until they are
    // stale; a stale file still serves while the network fails.
    void cacheKeepsFilesBetweenRuns() {
        ImageServer server;
        QTemporaryDir dir;
        // The options hold a shared pointer to this clock, so advancing it moves the time for the
        // caches built later from the same options.
        auto clock = std::make_shared<ManualClock>();
        NetworkImageCacheOptions options;
        options.folder = dir.path();
        options.clock = clock;
        options.stalePeriod = std::chrono::hours(24);
        const QString url = server.url("/avatars/red.png");
        {
            // Each block stands for one run of the app: a new cache with empty memory over the
            // same folder.
            NetworkImageCache cache(options);
            QVERIFY(cache.hasDiskCache());
            QCOMPARE(runTask(cache.load(url)).size(), QSize(40, 40));
            runTask(cache.load(url)); // from memory
            QCOMPARE(server.hits("/avatars/red.png"), 1);
        }
        {
            NetworkImageCache cache(options);
            // Nothing is in memory yet, so the load below must come from disk: the request count
            // stays at 1.
            QVERIFY(!cache.cachedImage(url));
            QCOMPARE(runTask(cache.load(url)).pixelColor(5, 5), QColor(Qt::red));
            QCOMPARE(server.hits("/avatars/red.png"), 1);
        }
        // 25 hours is past the stale period of 24, so the next load asks the server again and the
        // count goes to 2.
        clock->advanceSeconds(25 * 3600);
        {
            NetworkImageCache cache(options);
            runTask(cache.load(url));
            QCOMPARE(server.hits("/avatars/red.png"), 2);
        }
        clock->advanceSeconds(25 * 3600);
        // The file is stale once more and the server now answers 500. The third request shows that
        // the cache did try the network before it fell back on the old file.
        server.fake.failAlways("GET", "/avatars/red.png", FakeFault::status(500));
        {
            NetworkImageCache cache(options);
            QCOMPARE(runTask(cache.load(url)).size(), QSize(40, 40));
            QCOMPARE(server.hits("/avatars/red.png"), 3);
        }
    }

    void cacheRefusesBadAddressesAndBodies_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("not http") << "file:///etc/passwd";
        QTest::newRow("no host") << "https://";
        QTest::newRow("not a url") << "::::";
        QTest::newRow("not an image") << "/avatars/not-an-image";
        QTest::newRow("missing") << "/avatars/gone.png";
    }
    void cacheRefusesBadAddressesAndBodies() {
        QFETCH(QString, address);
        ImageServer server;
        QTemporaryDir dir;
        NetworkImageCache cache(NetworkImageCacheOptions{.folder = dir.path()});
        // Rows that begin with a slash are paths on the fake server; the others are passed to the
        // cache as they stand.
        const QString url = address.startsWith('/') ? server.url(address) : address;
        QVERIFY_THROWS_EXCEPTION(NetworkImageError, runTask(cache.load(url)));
    }

    void cacheCutsOffLargeDownloads() {
        ImageServer server;
        // The body is a valid image, so only its length can make the load fail. Deflate shrinks
        // data by about 1032 to 1 at best, so 600 x 600 pixels of four bytes, 1.44 million bytes,
        // still need over 1300, above the limit of 1000.
        server.fake.route("GET", "/avatars/huge.png", [](const FakeRequest &) {
            return FakeReply::raw(200, pngOf(Qt::blue, QSize(600, 600)), "image/png");
        });
        QTemporaryDir dir;
        NetworkImageCache cache(NetworkImageCacheOptions{.folder = dir.path(), .maxBytes = 1000});
        QVERIFY_THROWS_EXCEPTION(NetworkImageError, runTask(cache.load(server.url("/avatars/huge.png"))));
    }
};

QEV_TEST_CLASS(AccountAvatarTest)
#include "test_account_avatar.moc"
