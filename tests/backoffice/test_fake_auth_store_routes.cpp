/*
 * Runs a FakeBackOffice on a real port and checks its login, identity, store list and
 * configuration routes through a network client. Before each data row, init builds a new server
 * and seeds its state with the demo cafe, so nothing carries over from one case to the next. Most
 * tests log in, take the token out of the reply and pass it along with the route under test. The
 * shape tests first set state().variants, which selects how the JSON is wrapped and whether
 * numbers come as text, and then expect the same facts in each shape. Tests also reach into the
 * state directly to revoke tokens, add a store or set a parameter.
 */
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "http_exchange.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace qev;

using namespace httpexchange;

// QTest::addColumn and QFETCH pass values through the meta-type system, so an enum used as a
// column type has to be declared here. FakeLocationsShape is not, because its test uses a bool
// column and picks the shape itself.
Q_DECLARE_METATYPE(FakeLoginShape)
Q_DECLARE_METATYPE(FakeMeShape)
Q_DECLARE_METATYPE(FakeConfigShape)

class FakeAuthStoreRoutesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_fake;
    // Replies and connections belong to this client, so it is created after the server and
    // destroyed before it.
    std::unique_ptr<QNetworkAccessManager> m_nam;
    // Only the two passwords are set by init; the user names stay as DemoCredentials supplies
    // them.
    DemoCredentials m_credentials;

    // Returns the whole outcome rather than a token, so that the rejection tests can look at
    // status and message too. The default domain is the one the server accepts; "shop" is refused
    // with 401.
    HttpOutcome login(const QString &userName, const QString &password, const QString &domain = "app") {
        return postJson(*m_nam, *m_fake, "/api/auth/login",
                        QJsonObject{{"user_name", userName}, {"password", password}, {"domain", domain}});
    }

    // Accepts both login shapes: {"data":{"token":"t"}} and {"token":"t"} each give "t". A reply
    // without a token gives an empty string and no failure here, so a login that went wrong shows
    // up only in what the caller checks next.
    QString tokenOf(const HttpOutcome &out) {
        const QJsonObject o = out.object();
        return (o.contains("data") ? o.value("data").toObject() : o).value("token").toString();
    }

    // Each call sends a new login request. Keep the result in a variable when the same token has
    // to be used twice, as the revocation test does.
    QString ownerToken() { return tokenOf(login(m_credentials.ownerUserName, m_credentials.ownerPassword)); }
    QString staffToken() { return tokenOf(login(m_credentials.staffUserName, m_credentials.staffPassword)); }

private Q_SLOTS:
    // The passwords must be set before seeding, since seedDemoCafe is given these credentials and
    // the tests log in with the same ones.
    void init() {
        m_credentials.ownerPassword = "owner-secret";
        m_credentials.staffPassword = "staff-secret";
        m_fake = std::make_unique<FakeBackOffice>();
        seedDemoCafe(m_fake->state(), m_credentials);
        // A failure inside init makes Qt Test skip the test function, so no case runs against a
        // server that is not listening.
        QVERIFY(m_fake->listen());
        m_nam = std::make_unique<QNetworkAccessManager>();
    }

    // The client goes first: its replies and connections end while the server they talk to still
    // exists.
    void cleanup() {
        m_nam.reset();
        m_fake.reset();
    }

    void loginGivesATokenInEitherShape_data() {
        QTest::addColumn<FakeLoginShape>("shape");
        QTest::newRow("wrapped in data") << FakeLoginShape::Wrapped;
        QTest::newRow("bare") << FakeLoginShape::Bare;
    }

    void loginGivesATokenInEitherShape() {
        QFETCH(FakeLoginShape, shape);
        // The variant has to be in place before the request that it shapes.
        m_fake->state().variants.login = shape;
        const HttpOutcome out = login(m_credentials.ownerUserName, m_credentials.ownerPassword);
        QCOMPARE(out.status, 200);
        const QJsonObject body = out.object();
        // Only the wrapped form has "success" at the top level; the bare form puts the token
        // fields there instead.
        QCOMPARE(body.contains("success"), shape == FakeLoginShape::Wrapped);
        const QJsonObject token = shape == FakeLoginShape::Wrapped ? body.value("data").toObject() : body;
        QVERIFY(!token.value("token").toString().isEmpty());
        QCOMPARE(token.value("token_type"), QJsonValue("Bearer"));
        // isDouble is true for any JSON number, so this rejects an expiry sent as text without
        // fixing its value.
        QVERIFY(token.value("expires_in").isDouble());
        // The request body was captured as sent, password included, for assertions.
        QCOMPARE(m_fake->lastRequest().jsonObject().value("domain"), QJsonValue("app"));

        // Using the token at once shows that it is registered with the server, whichever shape
        // delivered it.
        QCOMPARE(get(*m_nam, *m_fake, "/api/auth/me", token.value("token").toString()).status, 200);
    }

    // Filled-in credentials that do not match give 401, while an empty user name or password gives
    // 400. The two must stay apart: the first is a refused login, the second an incomplete
    // request.
    void loginRejectsBadInput_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong password") << "lan.nguyen"
                                        << "nope"
                                        << "app" << 401;
        QTest::newRow("unknown user") << "nobody"
                                      << "owner-secret"
                                      << "app" << 401;
        QTest::newRow("other domain") << "lan.nguyen"
                                      << "owner-secret"
                                      << "shop" << 401;
        // The trailing space is the whole point of this row: a server that trimmed passwords would
        // let it in.
        QTest::newRow("password not trimmed") << "lan.nguyen"
                                              << "owner-secret "
                                              << "app" << 401;
        QTest::newRow("empty password") << "lan.nguyen"
                                        << ""
                                        << "app" << 400;
        QTest::newRow("empty user name") << ""
                                         << "owner-secret"
                                         << "app" << 400;
    }

    void loginRejectsBadInput() {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, domain);
        QFETCH(int, status);
        const HttpOutcome out = login(userName, password, domain);
        QCOMPARE(out.status, status);
        QCOMPARE(out.object().value("success"), QJsonValue(false));
        QVERIFY(!out.object().value("message").toString().isEmpty());
        // The state is new for each row, so a token found here could only come from the login that
        // was just refused.
        QVERIFY(m_fake->state().tokens.isEmpty());
    }

    void authenticatedRoutesNeedAnIssuedToken_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("me") << "/api/auth/me";
        QTest::newRow("my locations") << "/api/auth/my-locations";
        // The store in the query is a valid one, so the token alone decides between 401 and 200 on
        // this path.
        QTest::newRow("config") << "/api/config?locationId=101";
        QTest::newRow("config by name") << "/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=101";
    }

    // Takes one path through four stages: no token, a token that was never issued, an issued one,
    // and the same one after revocation. Because path and token are unchanged between the last two
    // requests, only the revocation can explain the step from 200 to 401.
    void authenticatedRoutesNeedAnIssuedToken() {
        QFETCH(QString, path);
        QCOMPARE(get(*m_nam, *m_fake, path).status, 401);
        QCOMPARE(get(*m_nam, *m_fake, path, "made-up-token").status, 401);
        const QString token = ownerToken();
        QCOMPARE(get(*m_nam, *m_fake, path, token).status, 200);
        m_fake->state().revokeTokens(democafe::ownerId);
        const HttpOutcome out = get(*m_nam, *m_fake, path, token);
        QCOMPARE(out.status, 401);
        QCOMPARE(out.object().value("success"), QJsonValue(false));
    }

    void meRepliesInEveryShape_data() {
        QTest::addColumn<FakeMeShape>("shape");
        QTest::addColumn<bool>("numbersAsText");
        QTest::addColumn<int>("depth"); // how many "data" levels hold the user
        QTest::newRow("wrapped") << FakeMeShape::Wrapped << false << 1;
        QTest::newRow("double wrapped") << FakeMeShape::DoubleWrapped << false << 2;
        QTest::newRow("bare") << FakeMeShape::Bare << false << 0;
        QTest::newRow("wrapped, numbers as text") << FakeMeShape::Wrapped << true << 1;
    }

    void meRepliesInEveryShape() {
        QFETCH(FakeMeShape, shape);
        QFETCH(bool, numbersAsText);
        QFETCH(int, depth);
        m_fake->state().variants.me = shape;
        m_fake->state().variants.numbersAsText = numbersAsText;

        for (const bool staff : {false, true}) {
            const HttpOutcome out = get(*m_nam, *m_fake, "/api/auth/me", staff ? staffToken() : ownerToken());
            QCOMPARE(out.status, 200);
            QJsonObject user = out.object();
            // Peels one wrapper per level. With depth 2,
            // {"success":true,"data":{"success":true,"data":{user}}} is opened twice; with depth 0
            // the loop is skipped and the reply is the user itself.
            for (int i = 0; i < depth; ++i) {
                QCOMPARE(user.value("success"), QJsonValue(true));
                user = user.value("data").toObject();
            }
            // Catches a reply wrapped once more than expected, which would still have "success" at
            // this point.
            QVERIFY(!user.contains("success"));
            const QString id = staff ? democafe::staffId : democafe::ownerId;
            // Of the fields checked here, only user_id follows numbersAsText; the user type is
            // text in both settings, and the store keeps one expected value.
            QCOMPARE(user.value("user_id"), numbersAsText ? QJsonValue(id) : QJsonValue(id.toInt()));
            QCOMPARE(user.value("user_type"), QJsonValue(staff ? "2" : "1"));
            QCOMPARE(user.value("user_full_name"), QJsonValue(staff ? "Trần Văn Minh" : "Nguyễn Thị Lan"));
            QCOMPARE(user.value("account_id"), QJsonValue(democafe::accountId));
            // The owner has no single store, and the key must be present with a null: a missing
            // key reads as undefined, which does not equal null.
            QCOMPARE(user.value("location_id"),
                     staff ? QJsonValue(democafe::firstStoreId) : QJsonValue(QJsonValue::Null));
            // first() on an empty array gives an undefined value, so a user without roles fails
            // this check instead of crashing it.
            QVERIFY(!user.value("roles").toArray().first().toObject().value("role_code").toString().isEmpty());
        }
    }

    void myLocationsListsTheUsersStores_data() {
        QTest::addColumn<bool>("bare");
        QTest::addColumn<bool>("numbersAsText");
        QTest::newRow("wrapped") << false << false;
        QTest::newRow("bare list") << true << false;
        QTest::newRow("numbers as text") << false << true;
    }

    void myLocationsListsTheUsersStores() {
        QFETCH(bool, bare);
        QFETCH(bool, numbersAsText);
        m_fake->state().variants.locations = bare ? FakeLocationsShape::Bare : FakeLocationsShape::Wrapped;
        m_fake->state().variants.numbersAsText = numbersAsText;
        // toArray() gives an empty array for anything that is not an array, so a reply in the
        // wrong shape shows up as a row count of 0.
        const auto rowsOf = [&](const HttpOutcome &out) {
            return bare ? out.json.toArray() : out.object().value("data").toArray();
        };
        // Gives the expected JSON for a number in the current setting: 1 becomes "1" with
        // numbersAsText and stays 1 without it. A JSON true would match neither.
        const auto number = [&](int n) { return numbersAsText ? QJsonValue(QString::number(n)) : QJsonValue(n); };

        const QJsonArray owner = rowsOf(get(*m_nam, *m_fake, "/api/auth/my-locations", ownerToken()));
        // Order matters below: the first store comes first and is the default one.
        QCOMPARE(owner.size(), 2);
        const QJsonObject first = owner.at(0).toObject();
        QCOMPARE(first.value("location_id"), number(democafe::firstStoreId));
        QCOMPARE(first.value("location_name"), QJsonValue("Hạt Mộc - Nguyễn Huệ"));
        QCOMPARE(first.value("is_default"), number(1));
        QVERIFY(!first.value("address").toString().isEmpty());
        QCOMPARE(owner.at(1).toObject().value("location_id"), number(democafe::secondStoreId));
        QCOMPARE(owner.at(1).toObject().value("is_default"), number(0));

        const QJsonArray staff = rowsOf(get(*m_nam, *m_fake, "/api/auth/my-locations", staffToken()));
        // The staff member sees just one of the owner's two stores.
        QCOMPARE(staff.size(), 1);
        QCOMPARE(staff.at(0).toObject().value("location_id"), number(democafe::firstStoreId));
    }

    void configRepliesInEveryShape_data() {
        QTest::addColumn<FakeConfigShape>("shape");
        QTest::addColumn<bool>("numbersAsText");
        QTest::newRow("rows in data") << FakeConfigShape::DataList << false;
        QTest::newRow("map in data") << FakeConfigShape::DataMap << false;
        QTest::newRow("bare map") << FakeConfigShape::Bare << false;
        QTest::newRow("rows, numbers as text") << FakeConfigShape::DataList << true;
    }

    void configRepliesInEveryShape() {
        QFETCH(FakeConfigShape, shape);
        QFETCH(bool, numbersAsText);
        m_fake->state().variants.config = shape;
        m_fake->state().variants.numbersAsText = numbersAsText;
        const HttpOutcome out = get(*m_nam, *m_fake, "/api/config?locationId=102", ownerToken());
        QCOMPARE(out.status, 200);

        // Brings the three shapes to one form, rows keyed by parameter name, so the value checks
        // below are written once. If a list repeated a name, the later row would replace the
        // earlier one.
        QHash<QString, QJsonObject> rows;
        if (shape == FakeConfigShape::DataList) {
            for (const QJsonValue &row : out.object().value("data").toArray())
                rows.insert(row.toObject().value("param_name").toString(), row.toObject());
        } else {
            const QJsonObject map = shape == FakeConfigShape::Bare ? out.object()
                                                                   : out.object().value("data").toObject();
            // The map may hold parameters only; a stray "success" key would be taken for one of
            // them.
            QCOMPARE(map.contains("success"), false);
            for (auto it = map.begin(); it != map.end(); ++it) rows.insert(it.key(), it.value().toObject());
        }
        QCOMPARE(out.object().contains("success"), shape != FakeConfigShape::Bare);
        for (const char *code :
             {"SP_POS_TABLE_MANAGEMENT_OPTION", "SP_POS_SALES_INTERFACE", "SP_SELL_VAT_OPTION", "SP_SELL_VAT_VALUE",
              "SP_SELL_LOCATION_NAME", "SP_SELL_LOCATION_ADDRESS", "SP_SELL_LOCATION_PHONE", "SP_SELL_THANK_MESSAGE"})
            QVERIFY2(rows.contains(code), code);
        // This value is text in both settings, whereas the VAT value changes between 8 and "8".
        QCOMPARE(rows.value("SP_POS_TABLE_MANAGEMENT_OPTION").value("param_value"), QJsonValue("0"));
        // In the map shapes the name is already the key, yet the row must repeat it.
        QCOMPARE(rows.value("SP_SELL_VAT_VALUE").value("param_name"), QJsonValue("SP_SELL_VAT_VALUE"));
        QCOMPARE(rows.value("SP_SELL_VAT_VALUE").value("param_value"), numbersAsText ? QJsonValue("8") : QJsonValue(8));
        QCOMPARE(rows.value("SP_SELL_VAT_VALUE").value("location_id"),
                 numbersAsText ? QJsonValue("102") : QJsonValue(102));
        // The token argument is evaluated before get runs, so the login came earlier and the last
        // captured request is the config one.
        QCOMPARE(m_fake->lastRequest().queryValue("locationId"), QString("102"));
    }

    void configByParamNameGivesOneRow() {
        const QString token = staffToken();
        HttpOutcome out = get(*m_nam, *m_fake, "/api/config/by-param-name/SP_SELL_VAT_VALUE?locationId=101", token);
        QCOMPARE(out.status, 200);
        QCOMPARE(out.object().value("success"), QJsonValue(true));
        QCOMPARE(out.object().value("data").toObject().value("param_value"), QJsonValue(8));

        // An unknown name is no HTTP error: the status is 200, with success false and an explicit
        // null as data. A missing data key would fail isNull.
        out = get(*m_nam, *m_fake, "/api/config/by-param-name/SP_UNKNOWN?locationId=101", token);
        QCOMPARE(out.status, 200);
        QCOMPARE(out.object().value("success"), QJsonValue(false));
        QVERIFY(out.object().value("data").isNull());

        // A name is one path segment, percent-encoded.
        m_fake->state().location(democafe::firstStoreId)->setParam("SP ODD/NAME", "x");
        // %20 stands for the space and %2F for the slash. The path must be split before it is
        // decoded, or the name would become two segments, which this route answers with 404.
        out = get(*m_nam, *m_fake, "/api/config/by-param-name/SP%20ODD%2FNAME?locationId=101", token);
        QCOMPARE(out.object().value("data").toObject().value("param_name"), QJsonValue("SP ODD/NAME"));
    }

    // Without a numeric store id the answer is 400. An id that is well formed but not in the
    // caller's account gives 404, the same as one that does not exist.
    void configRejectsAMissingOrForeignStore_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("no store") << "/api/config" << 400;
        QTest::newRow("store not a number") << "/api/config?locationId=abc" << 400;
        QTest::newRow("unknown store") << "/api/config?locationId=999" << 404;
        QTest::newRow("store of another account") << "/api/config?locationId=300" << 404;
        QTest::newRow("by name, no store") << "/api/config/by-param-name/SP_SELL_VAT_VALUE" << 400;
        QTest::newRow("by name, two segments") << "/api/config/by-param-name/A/B?locationId=101" << 404;
    }

    void configRejectsAMissingOrForeignStore() {
        QFETCH(QString, path);
        QFETCH(int, status);
        // Store 300 is added for each row, though one row asks for it. It exists but belongs to
        // account 999, so that row shows that ownership is checked, not just existence.
        FakeLocation foreign;
        foreign.locationId = 300;
        foreign.accountId = 999;
        foreign.name = "Quán khác";
        m_fake->state().locations.append(foreign);
        const HttpOutcome out = get(*m_nam, *m_fake, path, ownerToken());
        QCOMPARE(out.status, status);
        QCOMPARE(out.object().value("success"), QJsonValue(false));
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file; it
// has to stay after the class.
QEV_TEST_CLASS(FakeAuthStoreRoutesTest)
#include "test_fake_auth_store_routes.moc"
