/*
 * Checks what account storage leaves behind: tests write through AccountStorage, or through a
 * SessionManager above it, then look at both the preferences text and the entries of the in-memory
 * secure store. Tests that need storage build their own StorageFixture, so nothing passes from one
 * to another, and a restart() in the middle separates what reached the file from what was only in
 * memory. Calls that return a task are run to their end by runTask before the next check. Data
 * rows describe secrets as short texts, which the helpers turn into entry names and values, and
 * expected failures become message strings that a row can compare by prefix.
 */
#include "core/exceptions/app_exception.h"
#include "core/storage/ordered_json_object.h"
#include "storage_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace qev;

using testsupport::runTask;
using testsupport::StorageFixture;

namespace {
// What a row of savesKeepTheRecordsAReadLeftOut does between the first read and the checks. Rows
// carry the value as an int column and the test casts it back for its switch, so a new operation
// needs an enumerator here, a row and a case there.
enum Operation {
    SignInOfTen,
    SignInOfSix,
    SwitchToEight,
    RemoveFive,
    NewTokensOfEight,
    RenameFive,
    SignInOfTenWithoutKeychain
};

// Test JSON is written with single quotes to keep it readable.
QString j(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// A secret as "token 5=value" or "refresh 5=value": its secure entry and its value.
QString secretEntry(const QString &secret) {
    // For "token 10=tok-10" the part after the first space is "10=tok-10", and its part before the
    // first '=' is the id "10". An id in this notation therefore cannot contain '='.
    const QString id = secret.section(' ', 1).section('=', 0, 0);
    // Whatever does not begin with "token" is taken as a refresh token, so the first word of a
    // row's secret decides which entry is written or checked.
    return secret.startsWith("token") ? AccountStorage::tokenEntry(id) : AccountStorage::refreshTokenEntry(id);
}
// Takes everything after the first '=', so a value may contain more of them: "token 5=a=b" gives
// "a=b".
QString secretValue(const QString &secret) { return secret.section('=', 1); }

// Runs a read expected to fail with CacheException and gives the exception's message.
template<typename F>
QString cacheFailureOf(F read) {
    // Only CacheException is turned into text. An exception of another type passes through to the
    // test, so a lower layer's error that reaches the caller unwrapped is not taken for the
    // expected failure.
    try {
        read();
    } catch (const CacheException &e) {
        // The code is checked here once for all callers: a marker in angle brackets matches none
        // of the expected messages or prefixes, so a wrong code fails the caller's comparison and
        // shows up in its output.
        if (e.code() != QStringLiteral("CACHE_ERROR")) return QStringLiteral("<wrong code>");
        return e.message();
    }
    // Reached when the read returned normally. Tests also compare with this marker to state that a
    // call must succeed.
    return QStringLiteral("<no failure>");
}

// The same for a task.
template<typename T>
QString cacheFailure(QCoro::Task<T> task) {
    // A task's exception comes out where runTask finishes it, so that has to happen inside the
    // lambda, within the try block of cacheFailureOf. Tasks can only be moved, hence the move into
    // runTask; the task is used up afterwards.
    return cacheFailureOf([&] { runTask(std::move(task)); });
}
} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data only fills
// the table for the test of the same name, which then runs once per row and takes its values with
// QFETCH.
class AccountStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With nothing stored, the readers answer with empty lists or no value instead of failing. The
    // offline data setting is the exception: it reads as true until something else is saved.
    void freshInstallation() {
        StorageFixture f;
        QVERIFY(runTask(f.storage->getAllAccounts()).isEmpty());
        QVERIFY(!f.storage->getActiveAccountId());
        QCOMPARE(f.storage->getUseOfflineData(), true);
        QVERIFY(!runTask(f.storage->getRememberedLoginCredentials()));
        QVERIFY(f.storage->getAccountLocations(QStringLiteral("7")).isEmpty());
        QVERIFY(!f.storage->getAccountDomain(QStringLiteral("7")));
    }

    void recordsRoundTripWithTokensOnlyInTheSecureStore() {
        StorageFixture f;
        // The first account fills nearly every field and the second leaves its optional ones
        // unset, so the expected text covers both forms: an unset field is still written, as null,
        // and the keys keep one fixed order.
        UserAccount a = StorageFixture::account(QStringLiteral("101"));
        a.avatar = QStringLiteral("https://cdn.example.com/a.png");
        // A text and an object in the same list show that roles are stored as the JSON they are,
        // without being forced into one element type.
        a.roles = QJsonArray{QStringLiteral("owner"), QJsonObject{{QStringLiteral("id"), 3}}};
        // The manual clock stands at 09:30:15.250, so the stored date must keep its milliseconds,
        // and it is written without a time zone.
        a.lastActive = f.clock->now();
        a.isActive = true;
        UserAccount b = StorageFixture::account(QStringLiteral("202"), QStringLiteral("Bình"), std::nullopt);
        runTask(f.storage->saveAccounts({a, b}));

        // The stored record keeps its keys in order and carries no token.
        QCOMPARE(f.prefs->getString(QStringLiteral("user_accounts")),
                 j("[{'id':'101','mail':'an@shop.example.com','name':'Nguyễn Văn An',"
                   "'avatar':'https://cdn.example.com/a.png','roles':['owner',{'id':3}],'teams':null,"
                   "'lastActive':'2025-03-04T09:30:15.250','isActive':true},"
                   "{'id':'202','mail':null,'name':'Bình','avatar':null,'roles':null,'teams':null,"
                   "'lastActive':null,'isActive':false}]"));
        // Searches the raw bytes of the file rather than one preference, so a token written under
        // any other key would be found too.
        const QByteArray file = f.fileBytes();
        for (const UserAccount &x : {a, b}) {
            QVERIFY(!file.contains(x.token.toUtf8()));
            QVERIFY(!file.contains(x.refreshToken.toUtf8()));
            QCOMPARE(f.secure->entries().value(AccountStorage::tokenEntry(x.id)), x.token);
            QCOMPARE(f.secure->entries().value(AccountStorage::refreshTokenEntry(x.id)), x.refreshToken);
        }

        // The secure store object lives on through the restart while the preferences are opened
        // again, so the records below come from the file and their tokens from the secure store.
        f.restart();
        QCOMPARE(runTask(f.storage->getAllAccounts()), QList<UserAccount>({a, b}));
        QVERIFY(runTask(f.storage->accountExists(QStringLiteral("202"))));
        QVERIFY(!runTask(f.storage->accountExists(QStringLiteral("303"))));

        // A save of some records keeps the others; only a removal drops one, with its token entries.
        b.name = QStringLiteral("Bình Trần");
        // Saves only the second account. The first must stay, ahead of it, and the second must
        // take its new name in place; a save that replaced the whole list would lose account 101.
        runTask(f.storage->saveAccounts({b}));
        QCOMPARE(runTask(f.storage->getAllAccounts()), QList<UserAccount>({a, b}));
        runTask(f.storage->removeAccount(QStringLiteral("101")));
        QCOMPARE(runTask(f.storage->getAllAccounts()), QList<UserAccount>({b}));
        QVERIFY(!f.secure->entries().contains(AccountStorage::tokenEntry(QStringLiteral("101"))));
        QVERIFY(!f.secure->entries().contains(AccountStorage::refreshTokenEntry(QStringLiteral("101"))));
        QVERIFY(f.secure->entries().contains(AccountStorage::tokenEntry(QStringLiteral("202"))));
    }

    // The read itself does the move: it returns the plain-text tokens, writes them to the secure
    // store and rewrites the list without them. After the restart the same accounts must come back
    // although the file no longer holds any token.
    void legacyTokensMoveIntoTheSecureStoreOnFirstRead() {
        StorageFixture f;
        f.putString(
            QStringLiteral("user_accounts"),
            j("[{'id':'5','mail':'old@x.vn','name':'Old','avatar':null,'roles':null,'teams':null,"
              "'lastActive':'2024-01-02T03:04:05.000','isActive':true,'token':'legacy-t','refreshToken':'legacy-r'},"
              "{'id':'6','name':'No tokens anywhere'}]"));
        const QList<UserAccount> read = runTask(f.storage->getAllAccounts());
        QCOMPARE(read.size(), 1); // the record without tokens is left out
        QCOMPARE(read.at(0).token, QStringLiteral("legacy-t"));
        QCOMPARE(read.at(0).refreshToken, QStringLiteral("legacy-r"));
        QCOMPARE(read.at(0).lastActive, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));

        QCOMPARE(f.secure->entries().value(AccountStorage::tokenEntry(QStringLiteral("5"))),
                 QStringLiteral("legacy-t"));
        QCOMPARE(f.secure->entries().value(AccountStorage::refreshTokenEntry(QStringLiteral("5"))),
                 QStringLiteral("legacy-r"));
        // Both old values begin with "legacy-", so one search covers the two tokens. The rewritten
        // list must already be on disk when the task of the read ends.
        QVERIFY(!f.fileBytes().contains("legacy-"));
        f.restart();
        QCOMPARE(runTask(f.storage->getAllAccounts()), read);
    }

    // When both places hold tokens, the secure entry is the one returned and the plain copy is
    // just dropped from the file. Copying it over would put outdated tokens in place of the
    // current ones.
    void secureEntriesWinOverLegacyTokens() {
        StorageFixture f;
        runTask(f.secure->write(AccountStorage::tokenEntry(QStringLiteral("5")), QStringLiteral("new-t")));
        runTask(f.secure->write(AccountStorage::refreshTokenEntry(QStringLiteral("5")), QStringLiteral("new-r")));
        f.putString(QStringLiteral("user_accounts"),
                    j("[{'id':'5','name':'A','token':'old-t','refreshToken':'old-r'}]"));
        QCOMPARE(runTask(f.storage->getAllAccounts()).at(0).token, QStringLiteral("new-t"));
        QVERIFY(!f.fileBytes().contains("old-t"));
    }

    // Moving plain-text tokens into the secure store rewrites the list with every record it held,
    // in order and without tokens: one read with its tokens as the account's stored record, one
    // that the read leaves out for want of tokens with its keys as they were (a lone token it
    // held goes into the secure store, and its secure entries stay).
    void theMoveIntoTheSecureStoreKeepsEveryRecord_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("secureBefore"); // "entry of id=value", entry "token" or "refresh"
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QStringList>("secureAfter");
        // Account 5 as storage writes it after reading a record that had only an id, a name and
        // tokens: the missing fields become null, isActive becomes false and the keys stand in
        // their fixed order.
        const QString five = j("{'id':'5','mail':null,'name':'A','avatar':null,'roles':null,'teams':null,"
                               "'lastActive':null,'isActive':false}");
        // The number 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992.
        // It sits in a member that accounts do not have, so the record left out must be carried
        // over without loss, and stay ahead of account 5.
        QTest::newRow("legacy tokens beside a record without any")
            << j("[{'id':'6','name':'Sáu','mail':'six@x.vn','extra':{'id':9007199254740993}},"
                 "{'id':'5','name':'A','token':'t5','refreshToken':'r5'}]")
            << QStringList()
            << j("[{'id':'6','name':'Sáu','mail':'six@x.vn','extra':{'id':9007199254740993}},") + five + "]"
            << QStringList{"token 5=t5", "refresh 5=r5"};
        // Token keys that hold null have no value to move, yet they still cause the rewrite that
        // removes them. Record 6 has only a refresh token in the secure store, so it is not
        // listed, but neither the record nor that entry may go.
        QTest::newRow("null token keys, the secure store holding the tokens")
            << j("[{'id':'5','name':'A','token':null,'refreshToken':null},{'id':'6','name':'B','token':null}]")
            << QStringList{"token 5=s5", "refresh 5=sr5", "refresh 6=sr6"}
            << QStringLiteral("[") + five + j(",{'id':'6','name':'B'}]")
            << QStringList{"token 5=s5", "refresh 5=sr5", "refresh 6=sr6"};
        // Account 6 has a token but no refresh token, so the read cannot list it. Its token still
        // goes into the secure store, because the rewrite takes it out of the file and it would
        // otherwise be lost.
        QTest::newRow("a lone plain token on the record left out")
            << j("[{'id':'5','name':'A','token':'t5','refreshToken':'r5'},{'id':'6','name':'B','token':'t6'}]")
            << QStringList() << QStringLiteral("[") + five + j(",{'id':'6','name':'B'}]")
            << QStringList{"token 5=t5", "refresh 5=r5", "token 6=t6"};
    }
    void theMoveIntoTheSecureStoreKeepsEveryRecord() {
        QFETCH(QString, stored);
        QFETCH(QStringList, secureBefore);
        QFETCH(QString, rewritten);
        QFETCH(QStringList, secureAfter);
        StorageFixture f;
        // The secrets must be in place before the first read, since that read decides which
        // accounts are complete and what has to be moved.
        for (const QString &secret : secureBefore) runTask(f.secure->write(secretEntry(secret), secretValue(secret)));
        f.putString(AccountStorage::accountsKey(), stored);

        const QList<UserAccount> read = runTask(f.storage->getAllAccounts());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).id, QStringLiteral("5"));
        f.restart();
        const QString after = f.prefs->getString(AccountStorage::accountsKey()).value_or(QString());
        // Compared as parsed JSON, so spacing and the order of keys inside a record do not matter
        // here, while the order of the records does.
        QCOMPARE(QJsonDocument::fromJson(after.toUtf8()), QJsonDocument::fromJson(rewritten.toUtf8()));
        // Ignoring case lets one search find both "token" and "refreshToken".
        QVERIFY2(!after.contains(QStringLiteral("token"), Qt::CaseInsensitive), qPrintable(after));
        // The equal count rules out extra entries and the loop checks each expected one, so
        // together they require exactly the listed secrets. A missing entry reads as an empty text
        // and fails the comparison.
        QCOMPARE(f.secure->entries().size(), secureAfter.size());
        for (const QString &secret : secureAfter)
            QCOMPARE(f.secure->entries().value(secretEntry(secret)), secretValue(secret));

        // Nothing left to move: a later read writes nothing and reads the same.
        const QByteArray file = f.fileBytes();
        QCOMPARE(runTask(f.storage->getAllAccounts()), read);
        QCOMPARE(f.fileBytes(), file);
    }

    // Every save of the list after a read that left records out (5 and 8 are read whole, 6 holds
    // only its refresh token): the records and secure entries it was not asked to change stay as
    // they were, listed or not. "rewritten" is the one record the operation writes anew.
    void savesKeepTheRecordsAReadLeftOut_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QStringList>("records"); // stored afterwards, in order
        QTest::addColumn<QStringList>("listed");  // what a read gives afterwards
        QTest::addColumn<QStringList>("secrets"); // every secure entry afterwards
        const QStringList all = {"5", "6", "8"};
        const QStringList eight = {"token 8=t8", "refresh 8=r8"};
        // The secure entries as the test sets them up. Record 6 has only its refresh token here,
        // which is why a read gives 5 and 8 alone.
        const QStringList untouched = QStringList{"token 5=t5", "refresh 5=r5", "refresh 6=r6"} + eight;
        QTest::newRow("sign-in of a new account")
            << int(SignInOfTen) << "10" << (all + QStringList{"10"}) << QStringList{"5", "8", "10"}
            << (untouched + QStringList{"token 10=tok-10", "refresh 10=ref-10"});
        // The sign-in brings both tokens, so account 6 becomes complete and is listed from then
        // on. It keeps its old place between 5 and 8 instead of being added at the end, and ref-6
        // replaces r6.
        QTest::newRow("sign-in again of the account left out")
            << int(SignInOfSix) << "6" << all << all
            << (QStringList{"token 5=t5", "refresh 5=r5", "token 6=tok-6", "refresh 6=ref-6"} + eight);
        // No record starts out active, so making 8 active changes record 8 alone; the text of 5
        // has to stay exactly as it was.
        QTest::newRow("switch") << int(SwitchToEight) << "8" << all << QStringList{"5", "8"} << untouched;
        // Both secure entries of 5 go with its record. The refresh token of 6 must survive, even
        // though no read has listed that account.
        QTest::newRow("removal of another account")
            << int(RemoveFive) << "5" << QStringList{"6", "8"} << QStringList{"8"}
            << QStringList{"refresh 6=r6", "token 8=t8", "refresh 8=r8"};
        QTest::newRow("token update") << int(NewTokensOfEight) << "8" << all << QStringList{"5", "8"}
                                      << QStringList{"token 5=t5", "refresh 5=r5", "refresh 6=r6", "token 8=t8b",
                                                     "refresh 8=r8b"};
        // The account passed in carries tokens of its own, tok-5 and ref-5, so this update
        // replaces the secrets of 5 along with its name.
        QTest::newRow("account details update")
            << int(RenameFive) << "5" << all << QStringList{"5", "8"}
            << QStringList{"token 5=tok-5", "refresh 5=ref-5", "refresh 6=r6", "token 8=t8", "refresh 8=r8"};
        // No keychain in that run: the secure store in its place holds no token, so the read lists
        // nothing. The sign-in's tokens stay with that store; the keychain keeps what it held.
        QTest::newRow("sign-in with no keychain") << int(SignInOfTenWithoutKeychain) << "10"
                                                  << (all + QStringList{"10"}) << QStringList{"5", "8"} << untouched;
    }
    void savesKeepTheRecordsAReadLeftOut() {
        QFETCH(int, operation);
        QFETCH(QString, rewritten);
        QFETCH(QStringList, records);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, secrets);
        // Gives a record in exactly the form storage writes for an account without optional
        // values. The later check looks for this text as it stands, so key order and spacing have
        // to match.
        const auto stored = [](const char *id) {
            return j("{'id':'%1','mail':null,'name':'A','avatar':null,'roles':null,'teams':null,'lastActive':null,"
                     "'isActive':false}")
                .arg(QLatin1String(id));
        };
        // The record left out keeps its own key order and a member this version does not know.
        const QMap<QString, QString> before = {
            {"5", stored("5")},
            {"6", j("{'name':'Sáu','id':'6','extra':{'n':9007199254740993},'mail':'six@x.vn'}")},
            {"8", stored("8")}};
        StorageFixture f;
        // QMap goes through its keys in sorted order, so the records are stored as 5, 6, 8, the
        // order the rows expect.
        f.putString(AccountStorage::accountsKey(), "[" + QStringList(before.values()).join(',') + "]");
        for (const char *secret : {"token 5=t5", "refresh 5=r5", "refresh 6=r6", "token 8=t8", "refresh 8=r8"})
            runTask(f.secure->write(secretEntry(secret), secretValue(secret)));

        // The accounts are read before the operation so that the manager has seen only 5 and 8. A
        // save that wrote back just what was read would then lose record 6, and the checks below
        // would show it.
        auto manager = f.manager();
        QCOMPARE(runTask(manager->getAccounts()).size(), 2);
        switch (Operation(operation)) {
        case SignInOfTen: runTask(manager->addAccount(StorageFixture::account("10"))); break;
        case SignInOfSix: runTask(manager->addAccount(StorageFixture::account("6"))); break;
        case SwitchToEight: runTask(manager->setActiveAccount("8")); break;
        case RemoveFive: runTask(manager->removeAccount("5")); break;
        case NewTokensOfEight: runTask(manager->updateAccountTokens("8", "t8b", "r8b")); break;
        case RenameFive: runTask(manager->updateAccountInfo(StorageFixture::account("5", "Năm"))); break;
        case SignInOfTenWithoutKeychain: {
            // This storage shares the fixture's preferences but has an empty secure store of its
            // own, so it finds the three records and no tokens. The tokens of 10 end up in that
            // separate store, so the fixture's storage later finds record 10 in the list but
            // leaves it out of a read.
            auto noKeychain = std::make_shared<AccountStorage>(std::make_shared<InMemorySecureStorage>(),
                                                               std::make_shared<SharedPreferencesStorage>(f.prefs));
            auto run = std::make_shared<SessionManager>(noKeychain, ApiConstants(), f.clock);
            QVERIFY(runTask(run->getAccounts()).isEmpty());
            runTask(run->addAccount(StorageFixture::account("10")));
            break;
        }
        }

        f.restart();
        const QString after = f.prefs->getString(AccountStorage::accountsKey()).value_or(QString());
        // Ids are taken from the stored text and not from a read, because a read would hide the
        // records without a full pair of tokens.
        QStringList ids;
        for (const QJsonValue &record : QJsonDocument::fromJson(after.toUtf8()).array())
            ids.append(record[QStringLiteral("id")].toString());
        QCOMPARE(ids, records);
        // Looks for the old text of each untouched record, not for equal JSON, so a changed key
        // order, a dropped member or a rounded number fails. Skipped are the record the operation
        // writes anew and any that is no longer expected in the list.
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key() != rewritten && records.contains(it.key())) QVERIFY2(after.contains(*it), qPrintable(after));
        }
        QStringList read;
        for (const UserAccount &account : runTask(f.storage->getAllAccounts())) read.append(account.id);
        QCOMPARE(read, listed);
        QCOMPARE(f.secure->entries().size(), secrets.size());
        for (const QString &secret : secrets)
            QCOMPARE(f.secure->entries().value(secretEntry(secret)), secretValue(secret));
    }

    // A read fails on any damage. A save passes damaged records through as they are, and fails,
    // writing nothing, only when the list itself cannot be parsed.
    void damagedAccountListFailsAsAWhole_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("saveFails");
        // The first record is complete and valid, yet the read must not return it alone: one bad
        // record fails the whole list, so a caller never takes a shortened list for the full one.
        QTest::newRow("name null")
            << j("[{'id':'1','name':'ok','token':'t','refreshToken':'r'},{'id':'2','name':null}]") << false;
        // An id has to be text; the number 2 is not converted to "2".
        QTest::newRow("id a number") << j("[{'id':2,'name':'x','token':'t','refreshToken':'r'}]") << false;
        QTest::newRow("not JSON") << QStringLiteral("[{'id'") << true;
        QTest::newRow("not a list") << j("{'id':'1'}") << true;
        QTest::newRow("element not an object") << j("['1']") << false;
        // This record and the next have no tokens, which alone would only leave them out of the
        // result. The failure shows that a damaged field counts even in a record that could not be
        // listed anyway.
        QTest::newRow("date that does not parse") << j("[{'id':'1','name':'x','lastActive':'yesterday'}]") << false;
        QTest::newRow("isActive as text") << j("[{'id':'1','name':'x','isActive':'yes'}]") << false;
    }

    void damagedAccountListFailsAsAWhole() {
        QFETCH(QString, stored);
        QFETCH(bool, saveFails);
        StorageFixture f;
        f.putString(QStringLiteral("user_accounts"), stored);
        const QByteArray before = f.fileBytes();
        // The read must fail before it changes the file. Some rows hold plain tokens that a
        // successful read would move, so a list rewritten halfway would show in the comparison of
        // the bytes.
        const QString message = cacheFailure(f.storage->getAllAccounts());
        QVERIFY2(message.startsWith(QStringLiteral("Failed to load accounts: ")), qPrintable(message));
        QCOMPARE(f.fileBytes(), before);

        const QString saving = cacheFailure(f.storage->saveAccounts({StorageFixture::account(QStringLiteral("3"))}));
        if (saveFails) {
            QVERIFY2(saving.startsWith(QStringLiteral("Failed to save accounts: ")), qPrintable(saving));
            QCOMPARE(f.fileBytes(), before);
        } else {
            QCOMPARE(saving, QStringLiteral("<no failure>"));
            const QString after = f.prefs->getString(QStringLiteral("user_accounts")).value_or(QString());
            // Dropping the closing bracket leaves the old list as a prefix that the new text must
            // begin with. For the list holding just the text "1", the result has to start with
            // that element unchanged, followed by a comma and the record of account 3.
            QVERIFY2(after.startsWith(stored.chopped(1) + QStringLiteral(",{\"id\":\"3\"")), qPrintable(after));
        }
    }

    void failingSecureStore() {
        StorageFixture f;
        // One account is stored while the secure store still works; with an empty list the read
        // would have no tokens to ask for.
        runTask(f.storage->saveAccounts({StorageFixture::account(QStringLiteral("1"))}));
        const QByteArray before = f.fileBytes();
        f.secure->setFailure(QStringLiteral("keychain is locked"));

        QCOMPARE(cacheFailure(f.storage->getAllAccounts()),
                 QStringLiteral("Failed to load accounts: keychain is locked"));
        // A refused token write must stop the save before the list is written, or the file would
        // name account 2 while its tokens are stored nowhere.
        QCOMPARE(cacheFailure(f.storage->saveAccounts({StorageFixture::account(QStringLiteral("2"))})),
                 QStringLiteral("Failed to save accounts: keychain is locked"));
        QCOMPARE(f.fileBytes(), before);

        // The remembered sign-in never fails to its caller; each failure leaves one log line.
        const QRegularExpression logged(QStringLiteral("^❌ .* sign-in failed: keychain is locked$"));
        // Four lines are expected from the three calls below. Qt Test also fails a test when a
        // message announced this way does not arrive, so this checks that the failures are logged
        // and does not just silence them.
        for (int i = 0; i < 4; ++i) QTest::ignoreMessage(QtWarningMsg, logged);
        runTask(f.storage->saveRememberedLoginCredentials(QStringLiteral("an"), QStringLiteral("pw")));
        QVERIFY(!runTask(f.storage->getRememberedLoginCredentials()));
        runTask(f.storage->clearRememberedLoginCredentials());
    }

    // After a password change the remembered sign-in never keeps the old password, whatever the
    // secure store answers: replaced when it is this user's, removed when it cannot be read or
    // replaced, left alone when it is another user's.
    void passwordChangeLeavesNoStalePassword_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("failure"); // "read", "write" or none
        QTest::addColumn<QString>("left");    // the remembered password afterwards, "<none>" when removed
        // The matcher in the test accepts only the name "an", so this row gets the new password,
        // while "binh" in the next row keeps the old one.
        QTest::newRow("this user") << "an"
                                   << ""
                                   << "new-pw";
        QTest::newRow("another user") << "binh"
                                      << ""
                                      << "old-pw";
        // When the read fails, nobody can tell whose password is stored, so it is removed. In the
        // row after this one the owner is known but the new password cannot be written, and the
        // outdated one is removed as well.
        QTest::newRow("read fails") << "an"
                                    << "read"
                                    << "<none>";
        QTest::newRow("write fails") << "an"
                                     << "write"
                                     << "<none>";
    }
    void passwordChangeLeavesNoStalePassword() {
        QFETCH(QString, username);
        QFETCH(QString, failure);
        QFETCH(QString, left);
        StorageFixture f;
        runTask(f.storage->saveRememberedLoginCredentials(username, QStringLiteral("old-pw")));
        // Announced only for the rows that fail, because an expected message that never comes
        // would fail the others.
        if (!failure.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^❌ .* sign-in failed: locked$"));
        if (failure == "read") f.secure->setReadFailure(QStringLiteral("locked"));
        // A write refused is the store failing for everything but the removal that follows.
        struct WriteRefused final : SecureStorage {
            // The same store the fixture uses, so the removal made through this wrapper is visible
            // in the entries checked at the end.
            std::shared_ptr<InMemorySecureStorage> inner;
            QCoro::Task<std::optional<QString>> read(const QString &key) override { return inner->read(key); }
            QCoro::Task<void> write(const QString &, const QString &) override {
                throw SecureStorageError(QStringLiteral("locked"));
            }
            QCoro::Task<void> remove(const QString &key) override { return inner->remove(key); }
        };
        std::shared_ptr<AccountStorage> storage = f.storage;
        if (failure == "write") {
            auto refusing = std::make_shared<WriteRefused>();
            refusing->inner = f.secure;
            // Built over the fixture's own preferences, so only the secure side differs from the
            // storage that saved the old password.
            storage = std::make_shared<AccountStorage>(refusing, std::make_shared<SharedPreferencesStorage>(f.prefs));
        }
        runTask(storage->replaceRememberedPassword([](const QString &name) { return name == "an"; },
                                                   QStringLiteral("new-pw")));
        // The failure has to be lifted before the check. Otherwise the next read would fail as
        // well and answer with nothing, which would look like a removal even if the old password
        // were still there.
        f.secure->setReadFailure(QString());
        const auto remembered = runTask(f.storage->getRememberedLoginCredentials());
        QCOMPARE(remembered ? remembered->password : QStringLiteral("<none>"), left);
        // A removal takes the user name along with the password, so no half of the sign-in stays
        // behind.
        if (left == "<none>") QVERIFY(f.secure->entries().isEmpty());
    }

    // Clearing everything covers the accounts, their tokens and the choice of the active one.
    // Settings, account configurations and the remembered sign-in stay.
    void clearAllKeepsConfigurationsAndTheRememberedSignIn() {
        StorageFixture f;
        runTask(f.storage->saveAccounts(
            {StorageFixture::account(QStringLiteral("1")), StorageFixture::account(QStringLiteral("2"))}));
        runTask(f.storage->setActiveAccountId(QStringLiteral("2")));
        runTask(f.storage->saveAccountDomainEnv(QStringLiteral("1"), QStringLiteral("shop"), QStringLiteral("test")));
        runTask(f.storage->saveRememberedLoginCredentials(QStringLiteral("an"), QStringLiteral("secret")));
        // Saved as false because an unset value reads as true: if clearing wiped the setting, the
        // check below would get true.
        runTask(f.storage->setUseOfflineData(false));

        runTask(f.storage->clearAll());
        QVERIFY(runTask(f.storage->getAllAccounts()).isEmpty());
        QVERIFY(!f.storage->getActiveAccountId());
        // Two accounts with two tokens each and the two parts of the sign-in make six entries; the
        // four token entries must be gone.
        QCOMPARE(f.secure->entries().size(), 2); // only the remembered sign-in
        QCOMPARE(f.storage->getAccountDomain(QStringLiteral("1")), QStringLiteral("shop"));
        QCOMPARE(f.storage->getUseOfflineData(), false);
        const auto remembered = runTask(f.storage->getRememberedLoginCredentials());
        QVERIFY(remembered);
        QCOMPARE(remembered->username, QStringLiteral("an"));
        QCOMPARE(remembered->password, QStringLiteral("secret"));
    }

    void rememberedSignInNeedsBothParts_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("both") << "an"
                              << "pw" << true;
        QTest::newRow("empty password") << "an"
                                        << "" << false;
        QTest::newRow("empty user name") << ""
                                         << "pw" << false;
    }

    // A sign-in with an empty part is never offered back. Clearing must still leave the secure
    // store empty, whatever the save had put there for the incomplete pair.
    void rememberedSignInNeedsBothParts() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, remembered);
        StorageFixture f;
        runTask(f.storage->saveRememberedLoginCredentials(username, password));
        QCOMPARE(runTask(f.storage->getRememberedLoginCredentials()).has_value(), remembered);
        QVERIFY(!f.fileBytes().contains("pw"));
        runTask(f.storage->clearRememberedLoginCredentials());
        QVERIFY(f.secure->entries().isEmpty());
    }

    // Ids the back office sends as whole numbers keep every digit into the stored configuration
    // and back, also beyond 2^53 where a double is rounded.
    void wholeNumbersKeepEveryDigit_data() {
        QTest::addColumn<qint64>("id");
        // As a double this would become 9007199254740992, so any step that goes through floating
        // point loses the last digit.
        QTest::newRow("2^53 + 1") << qint64(9007199254740993);
        QTest::newRow("-(2^53 + 1)") << qint64(-9007199254740993);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("small") << qint64(7);
    }
    void wholeNumbersKeepEveryDigit() {
        QFETCH(qint64, id);
        StorageFixture f;
        const QString key = QStringLiteral("42");
        // As a store list arrives in a reply.
        const QByteArray reply = "{\"locationId\":" + QByteArray::number(id) + ",\"locationName\":\"Quận 1\"}";
        // Parsed from reply text, not built in code, so the path from the parser into the integer
        // field is covered before anything is stored.
        const Location location = Location::fromJson(QJsonDocument::fromJson(reply).object());
        QCOMPARE(location.locationId, id);
        // The same id goes in as account id, as current location and inside the list of stores,
        // since each of these is written and read back on its own.
        runTask(f.storage->saveAccountConfig(key, {.accountIdValue = id, .locationId = id, .locations = {{location}}}));
        f.restart();
        QCOMPARE(f.storage->getAccountIdValue(key), id);
        QCOMPARE(f.storage->getLocationId(key), id);
        QCOMPARE(f.storage->getAccountLocations(key).value(0).locationId, id);
        // The reply up to its first comma, for the small row the opening brace and "locationId":7,
        // must occur in the stored text. This checks the written digits themselves, so a number in
        // exponent form would fail.
        QVERIFY(f.prefs->getString(AccountStorage::configKey(key))
                    ->contains(QString::fromUtf8(reply.left(reply.indexOf(',')))));
    }

    void configMergeKeepsOrderAndValues() {
        StorageFixture f;
        const QString key = QStringLiteral("42");
        // Domain and environment come first in the stored object, then the fields that were given.
        // Fields left unset are not written at all, unlike in the account records, where they
        // appear as null.
        runTask(f.storage->saveAccountConfig(key,
                                             {.accountNo = QStringLiteral("AC-9"), .userType = QStringLiteral("1")},
                                             QStringLiteral("shop"), QStringLiteral("production")));
        // A merge adds new keys at the end and leaves the earlier ones alone, so the domain and
        // the account number outlive saves that do not mention them.
        runTask(f.storage->saveAccountConfig(key, {.locationId = 7, .locationName = QStringLiteral("Quận 1")}));
        // Only the account id is passed, and the location saved before must keep its value 7.
        runTask(f.storage->saveAccountIdAndLocationId(key, 1025));
        // Changing a key that already exists keeps its place: the location name stays ahead of
        // accountId, although it is written after it.
        runTask(f.storage->saveAccountConfig(key, {.locationName = QStringLiteral("Quận 3")}));
        QCOMPARE(f.prefs->getString(QStringLiteral("account_42_config")),
                 j("{'domain':'shop','env':'production','accountNo':'AC-9','userType':'1','locationId':7,"
                   "'locationName':'Quận 3','accountId':1025}"));
        QCOMPARE(f.storage->getLocationId(key), 7);
        QCOMPARE(f.storage->getAccountIdValue(key), 1025);
        QCOMPARE(f.storage->getUserType(key), QStringLiteral("1"));

        Location home{.locationId = 7,
                      .locationName = QStringLiteral("Quận 3"),
                      .address = QStringLiteral("1 Lê Lợi"),
                      .isDefault = true};
        Location other{.locationId = 8, .locationName = QStringLiteral("Thủ Đức")};
        const QJsonObject params{{QStringLiteral("SP_SELL_VAT_OPTION"), QStringLiteral("1")}};
        runTask(
            f.storage->saveAccountConfig(key, {.locations = QList<Location>{home, other}, .systemParameters = params}));
        QCOMPARE(f.storage->getAccountLocations(key), QList<Location>({home, other}));
        QCOMPARE(f.storage->getSystemParameters(key), params);
        QVERIFY(f.prefs->getString(QStringLiteral("account_42_config"))
                    ->contains(j("{'locationId':7,'locationName':'Quận 3','locationCode':null,'address':'1 Lê Lợi',"
                                 "'description':null,'isDefault':true}")));

        // Removals keep the order of what stays.
        runTask(f.storage->clearAccountLocationData(key));
        runTask(f.storage->removeAccountDomainEnv(key));
        // The location id, its name and the list of stores went with the first removal, domain and
        // env with the second. What remains keeps its order, with accountId still before the
        // system parameters.
        QCOMPARE(
            f.prefs->getString(QStringLiteral("account_42_config")),
            j("{'accountNo':'AC-9','userType':'1','accountId':1025,'systemParameters':{'SP_SELL_VAT_OPTION':'1'}}"));
        runTask(f.storage->removeAccountIdAndLocationId(key));
        QVERIFY(!f.storage->getAccountIdValue(key));

        // Without a configuration the removals write nothing.
        runTask(f.storage->removeAccountIdAndLocationId(QStringLiteral("none")));
        QVERIFY(!f.prefs->containsKey(AccountStorage::configKey(QStringLiteral("none"))));
    }

    // The account number may be stored as a number or as text, and both are read as trimmed text.
    // Null or nothing but blanks counts as no value, not as an empty one.
    void accountNoIsReadAsTrimmedText_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << j("{'accountNo':1025}") << "1025";
        QTest::newRow("padded text") << j("{'accountNo':'  AC-1 '}") << "AC-1";
        QTest::newRow("blanks") << j("{'accountNo':'   '}") << "<none>";
        QTest::newRow("null") << j("{'accountNo':null}") << "<none>";
    }

    void accountNoIsReadAsTrimmedText() {
        QFETCH(QString, config);
        QFETCH(QString, expected);
        StorageFixture f;
        f.putString(AccountStorage::configKey(QStringLiteral("1")), config);
        QCOMPARE(f.storage->getAccountNo(QStringLiteral("1")).value_or(QStringLiteral("<none>")), expected);
    }

    void damagedConfigurationFailsItsReaders_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("prefix");
        const QString notJson = QStringLiteral("not json");
        const QString load = QStringLiteral("Failed to load account config: ");
        QTest::newRow("domain of non-JSON") << notJson << "domain" << load;
        QTest::newRow("locationId of non-JSON") << notJson << "locationId" << load;
        QTest::newRow("accountNo of non-JSON") << notJson << "accountNo" << load;
        // The reader of the stores puts its own prefix before the message of the configuration it
        // could not load, so both appear here. The rows with a bad store have only the first, as
        // the configuration itself loads.
        QTest::newRow("locations of non-JSON") << notJson << "locations"
                                               << "Failed to load account locations: Failed to load account config: ";
        QTest::newRow("a JSON list") << j("[1]") << "domain" << load;
        // Types are strict here: the text '7' is not accepted as a location id, although an
        // account number may be either text or a number.
        QTest::newRow("locationId as text") << j("{'locationId':'7'}") << "locationId" << load;
        QTest::newRow("domain as number") << j("{'domain':5}") << "domain" << load;
        QTest::newRow("systemParameters as list") << j("{'systemParameters':[]}") << "systemParameters" << load;
        // A store needs both its id and a name that is text; one bad store fails the reading of
        // the whole list.
        QTest::newRow("store without name") << j("{'locations':[{'locationId':1}]}") << "locations"
                                            << "Failed to load account locations: ";
        QTest::newRow("store name a number") << j("{'locations':[{'locationId':1,'locationName':2}]}") << "locations"
                                             << "Failed to load account locations: ";
        QTest::newRow("store isDefault text")
            << j("{'locations':[{'locationId':1,'locationName':'a','isDefault':'1'}]}") << "locations"
            << "Failed to load account locations: ";
    }

    void damagedConfigurationFailsItsReaders() {
        QFETCH(QString, config);
        QFETCH(QString, reader);
        QFETCH(QString, prefix);
        StorageFixture f;
        const QString key = QStringLiteral("9");
        f.putString(AccountStorage::configKey(key), config);
        QString message;
        // Picks the getter named by the row. Any name not listed falls to the stores at the end,
        // so a row for a further getter needs a branch of its own.
        if (reader == QLatin1String("domain"))
            message = cacheFailureOf([&] { return f.storage->getAccountDomain(key); });
        else if (reader == QLatin1String("locationId"))
            message = cacheFailureOf([&] { return f.storage->getLocationId(key); });
        else if (reader == QLatin1String("accountNo"))
            message = cacheFailureOf([&] { return f.storage->getAccountNo(key); });
        else if (reader == QLatin1String("systemParameters"))
            message = cacheFailureOf([&] { return f.storage->getSystemParameters(key); });
        else message = cacheFailureOf([&] { return f.storage->getAccountLocations(key); });
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        // A merge over a damaged configuration fails before writing anything.
        const QByteArray before = f.fileBytes();
        // Only the text that is no JSON is tried with a merge. Writing over it would silently
        // replace content that could not be read, so the save fails and the file keeps its bytes.
        if (config == QLatin1String("not json")) {
            QVERIFY(cacheFailure(f.storage->saveAccountConfig(key, {.locationId = 1}))
                        .startsWith(QStringLiteral("Failed to load account config: ")));
            QCOMPARE(f.fileBytes(), before);
        }
    }

    void storesAreReadLikeTheirJson_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("isDefault");
        // A fraction is cut off, not rounded: 3.9 gives 3.
        QTest::newRow("number truncated") << j("{'locationId':3.9,'locationName':'a'}") << qint64(3) << false;
        // Null counts as false, just like a missing key, whereas text in the same place fails the
        // read in the test above.
        QTest::newRow("isDefault null") << j("{'locationId':1,'locationName':'a','isDefault':null}") << qint64(1)
                                        << false;
        QTest::newRow("all fields") << j("{'locationId':2,'locationName':'a','locationCode':'C','address':null,"
                                         "'description':'d','isDefault':true}")
                                    << qint64(2) << true;
    }

    void storesAreReadLikeTheirJson() {
        QFETCH(QString, json);
        QFETCH(qint64, id);
        QFETCH(bool, isDefault);
        const Location location = Location::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(location.locationId, id);
        QCOMPARE(location.isDefault, isDefault);
        // Writing a store and parsing it again must give an equal one, including values that were
        // cut or filled in by the first read.
        QCOMPARE(Location::fromJson(QJsonDocument::fromJson(location.toJsonBytes()).object()), location);
    }

    void craftedAccountKeysStayInsideTheirNames() {
        StorageFixture f;
        // The ids try path parts, a separator, a letter outside ASCII, a blank and a line break.
        // The second and third differ only in a character that is replaced in the names.
        const QStringList keys = {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a_b"),
                                  QStringLiteral("üser id\n")};
        QList<UserAccount> accounts;
        for (const QString &key : keys) {
            accounts.append(StorageFixture::account(key));
            runTask(f.storage->saveAccountConfig(key, {.userType = QStringLiteral("2")}));
        }
        runTask(f.storage->saveAccounts(accounts));

        // Both dots and the slash each become an underscore; with the one already after "account"
        // that makes four in a row before the x.
        QCOMPARE(AccountStorage::configKey(QStringLiteral("../x")), QStringLiteral("account____x_config"));
        const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]+$"));
        for (const QString &name : f.prefs->keys()) QVERIFY2(safe.match(name).hasMatch(), qPrintable(name));
        for (const QString &name : f.secure->entries().keys()) QVERIFY2(safe.match(name).hasMatch(), qPrintable(name));

        // Keys that sanitise alike never share token entries; the records keep the raw keys.
        QCOMPARE(f.secure->entries().size(), 2 * keys.size());
        f.restart();
        const QList<UserAccount> read = runTask(f.storage->getAllAccounts());
        // The accounts come back with their ids unchanged and in the order saved, so the replaced
        // characters affect only the names of entries.
        QCOMPARE(read, accounts);
        QCOMPARE(read.at(1).token, QStringLiteral("tok-a/b"));
        QCOMPARE(read.at(2).token, QStringLiteral("tok-a_b"));
    }

    void orderedObjectKeepsMemberText() {
        // The value of b holds a closing brace inside a text and that of a an escaped quote, so
        // the parser must follow texts and nesting to find where a member ends.
        OrderedJsonObject o = OrderedJsonObject::parse(j(" { 'b' : [1, {'x':'}'}], 'a':\"q\\\"\", 'c':{} } ").toUtf8());
        o.set(QStringLiteral("a"), 2);
        o.set(QStringLiteral("d"), QStringLiteral("new"));
        o.remove(QStringLiteral("c"));
        // Blanks around members are dropped, but the value of b keeps its own, as in "[1, ". The
        // changed member a stays second, the new d goes to the end and c is gone.
        QCOMPARE(o.toJson(), j("{'b':[1, {'x':'}'}],'a':2,'d':'new'}").toUtf8());
        // Only an object is accepted at the top level; a valid JSON list is refused with an
        // exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, OrderedJsonObject::parse("[]"));
    }
};

// The generated meta-object code is included after the class because the class is defined in this
// source file and not in a header; the code needs the full definition to compile.
QEV_TEST_CLASS(AccountStorageTest)
#include "test_account_storage.moc"
