/*
 * Runs loadPrintLogo against two local HTTP servers to check which addresses yield a picture and
 * which server gets to see the token. Each data row names a server and a path, which urlOf() turns
 * into a URL once init() has started both servers afresh. The test then compares the loaded image
 * and the requests both servers recorded with the row's numbers. A last load without a token
 * brings out late requests, and a separate test covers a server that never answers.
 */
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "features/printing/data/print_logo_loader.h"
#include "image_bytes.h"
#include "run_task.h"
#include "test_registry.h"

#include <QSet>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {
// Distinct requests (method and target) that carried the token. Qt's HTTP stack may send a GET
// again by itself (seen under load on the first hop of a redirect); that is one request here.
int withToken(const QList<FakeRequest> &requests) {
    QSet<QByteArray> sent;
    // Either header alone is enough to count, so a result of 0 proves that neither form of the
    // token was sent.
    for (const FakeRequest &r : requests)
        if (!r.header("Authorization").isEmpty() || !r.header("token").isEmpty()) sent.insert(r.method + ' ' + r.target);
    return int(sent.size());
}
} // namespace

class PrintLogoLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_backOffice;
    std::unique_ptr<FakeBackOffice> m_other; // another origin: same host, another port

    QString urlOf(const QString &where) const {
        const QString server = where.section(QLatin1Char(':'), 0, 0);
        const QString path = where.section(QLatin1Char(':'), 1);
        if (server == QLatin1String("none")) return path;
        return (server == QLatin1String("main") ? m_backOffice : m_other)->url(path).toString();
    }

private Q_SLOTS:
    void init() {
        m_backOffice = std::make_unique<FakeBackOffice>();
        m_other = std::make_unique<FakeBackOffice>();
        QVERIFY(m_backOffice->listen());
        QVERIFY(m_other->listen());
        for (FakeBackOffice *server : {m_backOffice.get(), m_other.get()})
            server->route("GET", "/logo.png",
                          [](const FakeRequest &) { return FakeReply::raw(200, pngBytes(), "image/png"); });
        m_backOffice->route("GET", "/text", [](const FakeRequest &) { return FakeReply::text("not a picture"); });
        m_backOffice->route("GET", "/empty", [](const FakeRequest &) { return FakeReply::raw(200, {}, "image/png"); });
        // An absolute URL, so the redirect leaves the origin, whereas /here.png below answers with
        // a bare path and stays. The route copies the bytes, since this local is gone by the time
        // a request arrives.
        const QByteArray away = m_other->url(QStringLiteral("/logo.png")).toEncoded();
        m_backOffice->route("GET", "/away.png", [away](const FakeRequest &) {
            return FakeReply::raw(302, {}, "text/plain").withHeader("Location", away);
        });
        m_backOffice->route("GET", "/here.png", [](const FakeRequest &) {
            return FakeReply::raw(302, {}, "text/plain").withHeader("Location", "/logo.png");
        });
        m_backOffice->failAlways("GET", "/stall.png", FakeFault::stall());
    }

    void cleanup() {
        m_backOffice.reset();
        m_other.reset();
    }

    void fetchesTheLogoAndKeepsTheTokenHome_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<int>("homeWithToken"); // requests to the back office carrying the token
        QTest::addColumn<int>("otherRequests");

        QTest::newRow("no URL, no request") << "none:"
                                            << "tok" << false << 0 << 0;
        QTest::newRow("blank URL, no request") << "none:   "
                                               << "tok" << false << 0 << 0;
        QTest::newRow("not a web address") << "none:file:///etc/hostname"
                                           << "tok" << false << 0 << 0;
        // The blanks around tok must be trimmed: the test expects the header to read exactly
        // "Bearer tok".
        QTest::newRow("same origin, token sent") << "main:/logo.png"
                                                 << " tok " << true << 1 << 0;
        // A token of blanks only counts as none: the logo still loads, but no token header goes
        // out.
        QTest::newRow("same origin, no token") << "main:/logo.png"
                                               << "  " << true << 0 << 0;
        QTest::newRow("404") << "main:/missing.png"
                             << "tok" << false << 1 << 0;
        QTest::newRow("not an image") << "main:/text"
                                      << "" << false << 0 << 0;
        QTest::newRow("empty body") << "main:/empty"
                                    << "" << false << 0 << 0;
        QTest::newRow("other origin directly, no token") << "other:/logo.png"
                                                         << "tok" << true << 0 << 1;
        // The 1 is the request for /away.png itself, which carries the token. The other server
        // must see nothing, so the logo is given up rather than fetched from there.
        QTest::newRow("redirect away with the token is not followed") << "main:/away.png"
                                                                      << "tok" << false << 1 << 0;
        QTest::newRow("redirect away without a token") << "main:/away.png"
                                                       << "" << true << 0 << 1;
        // Both hops carry the token, and /here.png and /logo.png are different targets, so
        // withToken() gives 2.
        QTest::newRow("same-origin redirect with the token") << "main:/here.png"
                                                             << "tok" << true << 2 << 0;
    }
    void fetchesTheLogoAndKeepsTheTokenHome() {
        QFETCH(QString, where);
        QFETCH(QString, token);
        QFETCH(bool, logo);
        QFETCH(int, homeWithToken);
        QFETCH(int, otherRequests);
        const PrintLogoOptions options{m_backOffice->baseUrl(), std::chrono::seconds(10)};

        const auto image = runTask(loadPrintLogo(options, urlOf(where), token));
        QCOMPARE(image.has_value(), logo);
        if (image) QCOMPARE(image->size(), QSize(40, 20));
        QCOMPARE(withToken(m_backOffice->requests()), homeWithToken);
        // Counts every request, not just those with a token, so a followed redirect shows up even
        // when its token was dropped.
        QCOMPARE(m_other->requests().size(), otherRequests);
        QCOMPARE(withToken(m_other->requests()), 0);
        if (homeWithToken > 0) {
            const FakeRequest first = m_backOffice->requests().first();
            QCOMPARE(first.header("Authorization"), QByteArray("Bearer tok"));
            QCOMPARE(first.header("token"), QByteArray("tok"));
        }

        // A logo load that must reach the back office: anything the case above sent has
        // arrived before it.
        const int before = m_backOffice->requests().size();
        QVERIFY(runTask(loadPrintLogo(options, urlOf(QStringLiteral("main:/logo.png")), std::nullopt)));
        QCOMPARE(m_backOffice->requests().size(), before + 1);
        // withToken() would miss a request sent without the token, so the plain count proves that
        // these rows sent nothing at all.
        if (where.startsWith(QLatin1String("none:"))) QCOMPARE(before, 0);
    }

    // A logo host that never answers gives up after the time-out; the print goes on without it.
    void stalledLogoHostGivesNoLogo() {
        const PrintLogoOptions options{m_backOffice->baseUrl(), std::chrono::milliseconds(300)};
        QVERIFY(!runTask(loadPrintLogo(options, urlOf(QStringLiteral("main:/stall.png")), QStringLiteral("tok"))));
        // One recorded request shows that the load got through to the server and ended in the
        // stall, not in a failed connection.
        QCOMPARE(m_backOffice->requestsTo("GET", QStringLiteral("/stall.png")).size(), 1);
    }
};

QEV_TEST_CLASS(PrintLogoLoaderTest)
#include "test_print_logo_loader.moc"
