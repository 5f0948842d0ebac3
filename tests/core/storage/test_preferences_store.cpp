/*
 * Runs the preferences store against real temporary folders and compares two views of it: what its
 * getters answer from memory, and what the JSON file holds once a write's task has run. The
 * helpers go round the store, so a test can look at the file on its own or plant one before
 * opening. Each test makes its own folder, so no state passes between them. Setters return tasks,
 * and the file is looked at only after runTask() has driven the event loop, except where a test
 * checks that nothing is written yet.
 */
#include "core/exceptions/app_exception.h"
#include "core/storage/preferences_store.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

using testsupport::runTask;

namespace {
// A missing or unopenable file gives empty bytes, the same as an empty file.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// The file closes when `file` leaves scope, so the bytes are out before a caller opens a store on
// the path.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
// A missing or unparsable file gives a null document, whose object() is empty; a value check then
// fails in the ordinary way instead of crashing.
QJsonObject onDisk(const PreferencesStore &store) {
    return QJsonDocument::fromJson(readFile(store.filePath())).object();
}
} // namespace

// Q_OBJECT in a .cpp needs the .moc include at the end of the file, or the class does not link.
class PreferencesStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAnswerAtOnceAndWritesCompleteOnDisk() {
        QTemporaryDir dir;
        auto store = PreferencesStore::open(dir.path());
        QCOMPARE(store->filePath(), QDir(dir.path()).filePath(QStringLiteral("preferences.json")));
        QVERIFY(!store->getString(QStringLiteral("app_locale")));

        // Not awaited: the value is readable at once, the file follows on the event loop.
        auto pending = store->setString(QStringLiteral("app_locale"), QStringLiteral("vi"));
        QCOMPARE(store->getString(QStringLiteral("app_locale")), QStringLiteral("vi"));
        // Has to come before runTask(), which turns the event loop and lets the write happen.
        QVERIFY(!QFile::exists(store->filePath()));
        runTask(std::move(pending));
        QCOMPARE(onDisk(*store).value(QStringLiteral("app_locale")).toString(), QStringLiteral("vi"));

        // Writes in one turn share a flush; each completes only once its value is on disk.
        auto a = store->setBool(QStringLiteral("use_offline_data"), false);
        auto b = store->setInt(QStringLiteral("count"), 42);
        auto c = store->remove(QStringLiteral("app_locale"));
        runTask(std::move(a));
        // Read after awaiting `a` alone: finding the results of `b` and `c` here as well is what
        // shows that one flush carried all three.
        const QJsonObject disk = onDisk(*store);
        QCOMPARE(disk.value(QStringLiteral("use_offline_data")), QJsonValue(false));
        QCOMPARE(disk.value(QStringLiteral("count")).toInteger(), 42);
        QVERIFY(!disk.contains(QStringLiteral("app_locale")));
        runTask(std::move(b));
        runTask(std::move(c));
    }

    void valuesSurviveReopeningWithTheirKinds() {
        QTemporaryDir dir;
        {
            // The inner scope ends this store before the second one opens, so the values checked
            // below can come only from the file.
            auto store = PreferencesStore::open(dir.path());
            runTask(store->setString(QStringLiteral("s"), QStringLiteral("Cà phê")));
            runTask(store->setBool(QStringLiteral("b"), true));
            // 2^53 + 1, the first whole number a double cannot hold: a trip through a double would
            // bring back 9007199254740992.
            runTask(store->setInt(QStringLiteral("i"), 9007199254740993LL));
            runTask(store->setDouble(QStringLiteral("d"), 2.5));
            runTask(store->setStringList(QStringLiteral("l"), {QStringLiteral("x"), QStringLiteral("y")}));
        }
        auto store = PreferencesStore::open(dir.path());
        QCOMPARE(store->getString(QStringLiteral("s")), QStringLiteral("Cà phê"));
        QCOMPARE(store->getBool(QStringLiteral("b")), true);
        QCOMPARE(store->getInt(QStringLiteral("i")), 9007199254740993LL);
        QCOMPARE(store->getDouble(QStringLiteral("d")), 2.5);
        QCOMPARE(store->getStringList(QStringLiteral("l")), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
        // A read of another kind is an error, not a silent default.
        QVERIFY_THROWS_EXCEPTION(CacheException, store->getBool(QStringLiteral("s")));
        QVERIFY_THROWS_EXCEPTION(CacheException, store->getInt(QStringLiteral("d")));
    }

    void writesWaitingWhenTheStoreCloses() {
        QTemporaryDir dir;
        auto store = PreferencesStore::open(dir.path());
        // Taken now because `store` is null after reset().
        const QString path = store->filePath();
        auto pending = store->setString(QStringLiteral("k"), QStringLiteral("v"));
        // Closes the store before the event loop has turned, with the write still waiting; its
        // task must complete all the same.
        store.reset();
        runTask(std::move(pending));
        QCOMPARE(PreferencesStore::open(dir.path())->getString(QStringLiteral("k")), QStringLiteral("v"));
        QVERIFY(QFile::exists(path));
    }

    void unreadableFileIsReportedAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated") << QByteArray("{\"user_accounts\": \"[") << false << "damaged";
        QTest::newRow("not an object") << QByteArray("[1, 2]") << false << "does not hold a JSON object";
        // The length is given because the first byte is NUL, which would otherwise end the text at
        // once.
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xff", 3) << false << "damaged";
        QTest::newRow("a folder in its place") << QByteArray() << true << "not a file";
    }

    void unreadableFileIsReportedAndLeftAlone() {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(PreferencesStore::fileName());
        // A folder under the file's name is something that exists but cannot be read as a file, on
        // any platform and without touching permissions.
        if (asFolder) QVERIFY(QDir().mkpath(path));
        else writeFile(path, content);

        try {
            PreferencesStore::open(dir.path());
            QFAIL("opening a damaged preferences file must fail");
        } catch (const CacheException &e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("left unchanged")), qPrintable(e.message()));
            QCOMPARE(e.code(), QStringLiteral("CACHE_ERROR"));
        }
        // Opening must not repair, empty or replace the damaged file, so its bytes are compared
        // whole.
        if (!asFolder) QCOMPARE(readFile(path), content);
    }

    // Blank content counts as no preferences yet, unlike the truncated or non-object content
    // above, which is refused.
    void emptyFileOpensEmpty() {
        QTemporaryDir dir;
        writeFile(QDir(dir.path()).filePath(PreferencesStore::fileName()), "  \n");
        QVERIFY(PreferencesStore::open(dir.path())->keys().isEmpty());
    }

    void failedWriteIsReportedAndKeptInMemory() {
        QTemporaryDir dir;
        // The store's folder cannot be made: a file stands where its parent folder should be.
        writeFile(QDir(dir.path()).filePath(QStringLiteral("blocker")), "x");
        // Opening succeeds, since there is simply no file to read; the blocked folder shows only
        // at the first write.
        auto store = PreferencesStore::open(QDir(dir.path()).filePath(QStringLiteral("blocker/app")));
        try {
            runTask(store->setString(QStringLiteral("k"), QStringLiteral("v")));
            QFAIL("the write must fail");
        } catch (const CacheException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Failed to write preferences ")), qPrintable(e.message()));
        }
        // The failed write is not rolled back in memory, so the run goes on with the new value.
        QCOMPARE(store->getString(QStringLiteral("k")), QStringLiteral("v"));
    }
};

QEV_TEST_CLASS(PreferencesStoreTest)
#include "test_preferences_store.moc"
