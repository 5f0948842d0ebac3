/*
 * Checks the value types behind the accounts without any storage: user account, account
 * configuration, session and the exceptions. The helpers build the same complete values on every
 * call, so a test can change one thing and see which result follows from it. Two notions of
 * sameness run through the session checks: equality compares values, while sameSignIn follows a
 * session through its changed copies.
 */
#include "core/account/account_session.h"
#include "core/account/user_account.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace qev;

namespace {
// Both tokens start with SECRET, so one search finds either of them in a text. Teams are left
// unset, which lets the equality test make a difference by adding them.
UserAccount sample() {
    UserAccount a;
    a.id = QStringLiteral("u-1");
    a.mail = QStringLiteral("an@shop.vn");
    a.name = QStringLiteral("Nguyễn Văn An");
    a.roles = QJsonArray{QStringLiteral("owner"), QStringLiteral("cashier")};
    a.token = QStringLiteral("SECRET-TOKEN-123");
    a.refreshToken = QStringLiteral("SECRET-REFRESH-456");
    a.lastActive = QDateTime(QDate(2025, 1, 2), QTime(8, 0));
    a.isActive = true;
    return a;
}

// Called without an argument it leaves the user type absent, which is a different case from
// holding an empty text.
AccountConfig config(std::optional<QString> userType = std::nullopt) {
    AccountConfig c;
    c.accountKey = QStringLiteral("u-1");
    c.domain = QStringLiteral("shop");
    c.env = QStringLiteral("production");
    c.userType = std::move(userType);
    return c;
}
} // namespace

class AccountRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names the one field in which the second account will differ. The roles row keeps
    // the same two roles and swaps them, so order counts as part of the value.
    void equalityComparesEveryFieldAndHashAgrees_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("roles order") << "roles";
        QTest::newRow("teams") << "teams";
        QTest::newRow("token") << "token";
        QTest::newRow("lastActive") << "lastActive";
        QTest::newRow("isActive") << "isActive";
        QTest::newRow("mail null vs empty") << "mail";
    }

    void equalityComparesEveryFieldAndHashAgrees() {
        QFETCH(QString, field);
        const UserAccount a = sample();
        UserAccount copy = sample();
        QVERIFY(a == copy);
        QCOMPARE(qHash(a), qHash(copy));

        // Starts again from the full sample, so the field changed below is the sole difference
        // from a. Even one millisecond in lastActive or one added character in the token must make
        // the accounts unequal.
        UserAccount b = sample();
        if (field == QLatin1String("roles")) b.roles = QJsonArray{QStringLiteral("cashier"), QStringLiteral("owner")};
        else if (field == QLatin1String("teams")) b.teams = QJsonArray{1};
        else if (field == QLatin1String("token")) b.token += QLatin1Char('x');
        else if (field == QLatin1String("lastActive")) b.lastActive = b.lastActive->addMSecs(1);
        else if (field == QLatin1String("isActive")) b.isActive = false;
        else if (field == QLatin1String("mail")) b.mail = QString();
        QVERIFY(!(a == b));
        // Equal accounts must also hash alike or the set would keep both: a and copy fall
        // together, b stays apart, which leaves 2.
        QCOMPARE(QSet<UserAccount>({a, copy, b}).size(), 2);
    }

    void diagnosticTextNeverShowsTokens() {
        const UserAccount a = sample();
        QString debugText;
        QDebug(&debugText) << a;
        // toString and the debug stream are separate ways into a log, so both texts are checked
        // for hidden tokens and for the fields a reader needs.
        for (const QString &text : {a.toString(), debugText}) {
            QVERIFY2(!text.contains(QStringLiteral("SECRET")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("id: u-1")) && text.contains(QStringLiteral("name: Nguyễn Văn An")) &&
                         text.contains(QStringLiteral("roles: [\"owner\",\"cashier\"]")) &&
                         text.contains(QStringLiteral("isActive: true")),
                     qPrintable(text));
        }
        // The session receives the same SECRET tokens, so leaving them out of the account's text
        // is not enough; its own two text forms must hide them too.
        const AccountSession session(config(), a.token, a.refreshToken);
        QString sessionDebug;
        QDebug(&sessionDebug) << session;
        QVERIFY(!session.toString().contains(QStringLiteral("SECRET")));
        QVERIFY(!sessionDebug.contains(QStringLiteral("SECRET")));
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The first letters of the first two words are taken and put in upper case: "nguyễn văn
        // an" gives N and V, and the third word is ignored.
        QTest::newRow("three words") << "nguyễn văn an"
                                     << "NV";
        QTest::newRow("one word") << "linh"
                                  << "L";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks only") << "   "
                                     << "?";
        // Runs of blanks must not count as empty words; otherwise the gap between "trần" and "thị"
        // would use up the second initial.
        QTest::newRow("doubled and outer blanks") << " trần  thị "
                                                  << "TT";
        // This first letter takes two UTF-16 units in a QString. Taking a single QChar would cut
        // it in half, so the initial has to be a whole code point.
        QTest::newRow("outside the basic plane") << "𝒜nna b"
                                                 << "𝒜B";
    }

    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        UserAccount a;
        a.name = name;
        QCOMPARE(a.initials(), initials);
    }

    // Type "1" and an absent type are not staff; "0" and "2" are. An account whose type is not yet
    // known is therefore treated like the owner.
    void staffUser_data() {
        QTest::addColumn<std::optional<QString>>("userType");
        QTest::addColumn<bool>("staff");
        QTest::newRow("owner") << std::optional<QString>(QStringLiteral("1")) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
        QTest::newRow("2") << std::optional<QString>(QStringLiteral("2")) << true;
        QTest::newRow("0") << std::optional<QString>(QStringLiteral("0")) << true;
    }

    void staffUser() {
        QFETCH(std::optional<QString>, userType);
        QFETCH(bool, staff);
        QCOMPARE(config(userType).isStaffUser(), staff);
    }

    void sessionsKeepTheirSignInAcrossChanges() {
        const AccountSession signedIn(config(), QStringLiteral("t1"), QStringLiteral("t1"));
        AccountConfig withStore = signedIn.config();
        withStore.locationId = 12;
        // withConfig and withTokens return changed copies, and the sign-in passes through both
        // steps. The original keeps token t1, so code that holds an older session must fetch the
        // new one to see t2.
        const AccountSession changed = signedIn.withConfig(withStore).withTokens(QStringLiteral("t2"),
                                                                                 QStringLiteral("t2"));
        QVERIFY(changed.sameSignIn(signedIn));
        QCOMPARE(changed.config().locationId, 12);
        QCOMPARE(changed.token(), QStringLiteral("t2"));
        QCOMPARE(signedIn.token(), QStringLiteral("t1"));

        // Same values, new sign-in: equal as values, but another line.
        const AccountSession again(config(), QStringLiteral("t1"), QStringLiteral("t1"));
        QVERIFY(again == signedIn);
        QVERIFY(!again.sameSignIn(signedIn));
    }

    void exceptionTextForm() {
        // The code goes in brackets after the message. Without a code the bracket is dropped but
        // the blank before it stays, hence the trailing space in the last expected text.
        const AccountNotFoundException missing(QStringLiteral("Account not found: 9"));
        QCOMPARE(missing.toString(), QStringLiteral("AppException: Account not found: 9 (Code: ACCOUNT_NOT_FOUND)"));
        // what() must give the same text in UTF-8, so a handler that knows only std::exception
        // still sees message and code.
        QCOMPARE(QString::fromUtf8(missing.what()), missing.toString());
        QCOMPARE(CacheException(QStringLiteral("x")).code(), QStringLiteral("CACHE_ERROR"));
        QCOMPARE(AppException(QStringLiteral("No internet connection")).toString(),
                 QStringLiteral("AppException: No internet connection "));
    }
};

QEV_TEST_CLASS(AccountRecordsTest)
#include "test_account_records.moc"
