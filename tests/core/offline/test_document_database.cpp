#include "core/offline/database_error.h"
#include "core/offline/document_database.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QDir>
#include <QJsonDocument>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace qev;

using namespace offlinetest;

namespace {
const QString S = QStringLiteral("s");
const QByteArray kMeta = j("{'version':1,'qev_jsonl':1}");
// The meta line of a file written whole, followed by `lines` record lines.
QByteArray compactedMeta(int lines) {
    return j("{'version':1,'qev_jsonl':1,'lines':") + QByteArray::number(lines) + '}';
}

// Appends the lines of one commit to `file` as the database writes them: lines of a commit of
// several carry its start offset and how many of its lines follow.
void appendCommit(QByteArray &file, const QList<QByteArray> &lines) {
    const QByteArray start = QByteArray::number(file.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = j(lines[i]);
        if (lines.size() > 1) {
            line.chop(1);
            line += j(",'commit':") + start + j(",'more':") + QByteArray::number(lines.size() - 1 - i) + '}';
        }
        file += line + '\n';
    }
}

QJsonObject obj(const char *text) { return QJsonDocument::fromJson(j(text)).object(); }

QStringList keysOf(const QList<DatabaseRecord> &records) {
    QStringList keys;
    for (const auto &r : records) keys << r.key;
    return keys;
}
} // namespace

class DocumentDatabaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name = QStringLiteral("test.db")) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void writesTheFileLineByLine() {
        auto db = DocumentDatabase::open(path());
        QCOMPARE(fileLines(path()), QList<QByteArray>{kMeta});

        db->put(S, QStringLiteral("a"), obj("{'x':1}"));
        // A value given as text keeps its member order; null members stay.
        db->putJson(S, QStringLiteral("b"), j("{'z':'t','a':null,'m':[1,{'q':true}]}"));
        db->remove(S, QStringLiteral("a"));
        db->remove(S, QStringLiteral("never-there")); // changes nothing, writes nothing
        const QByteArray commitAt = QByteArray::number(readFile(path()).size());
        db->transaction([](DatabaseTransaction &txn) {
            txn.put(S, QStringLiteral("c"), obj("{'v':1}"));
            txn.put(QStringLiteral("other"), QStringLiteral("d"), obj("{'v':2}"));
            txn.put(S, QStringLiteral("c"), obj("{'v':3}")); // one line per record, its last value
            txn.remove(S, QStringLiteral("b"));
        });

        const QList<QByteArray> expected{
            kMeta,
            j("{'key':'a','store':'s','value':{'x':1}}"),
            j("{'key':'b','store':'s','value':{'z':'t','a':null,'m':[1,{'q':true}]}}"),
            j("{'key':'a','deleted':true,'store':'s'}"),
            // The lines of a commit of several lines name where it starts and how many follow.
            j("{'key':'c','store':'s','value':{'v':3},'commit':") + commitAt + j(",'more':2}"),
            j("{'key':'d','store':'other','value':{'v':2},'commit':") + commitAt + j(",'more':1}"),
            j("{'key':'b','deleted':true,'store':'s','commit':") + commitAt + j(",'more':0}"),
        };
        QCOMPARE(fileLines(path()), expected);
        QCOMPARE(db->lineCount(), 7);
        QCOMPARE(db->obsoleteLineCount(), 4);
    }

    void lastLineWinsOnOpen() {
        writeFile(path(), kMeta + '\n' +
                              j("{'key':'a','store':'s','value':{'v':1}}\n"
                                "{'key':'a','store':'s','value':{'v':2}}\n"
                                "{'key':'b','store':'s','value':{'v':1}}\n"
                                "{'key':'b','deleted':true,'store':'s'}\n"
                                "{'key':'a','store':'t','value':{'v':9}}\n"
                                "{'store':'t','value':{'v':5},'key':'z'}\n"));
        auto db = DocumentDatabase::open(path());
        QCOMPARE(db->get(S, QStringLiteral("a")), obj("{'v':2}"));
        QVERIFY(!db->get(S, QStringLiteral("b")));
        QCOMPARE(db->get(QStringLiteral("t"), QStringLiteral("a")), obj("{'v':9}"));
        QCOMPARE(db->get(QStringLiteral("t"), QStringLiteral("z")), obj("{'v':5}"));
        QCOMPARE(db->lineCount(), 7);
        QCOMPARE(db->obsoleteLineCount(), 3);
    }

    // `others` records written once, then record "k" written 1 + `rewrites` times: the file has
    // 2 + others + rewrites lines of which `rewrites` are obsolete.
    void compactionThresholds_data() {
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("rewrites");
        QTest::addColumn<bool>("compacted");
        QTest::newRow("5 obsolete lines never compact") << 0 << 5 << false;
        QTest::newRow("6 obsolete lines of 8") << 0 << 6 << true;
        QTest::newRow("6 obsolete lines, exactly 20 percent") << 22 << 6 << false;
        QTest::newRow("6 obsolete lines, just over 20 percent") << 21 << 6 << true;
        QTest::newRow("20 obsolete lines of 122") << 100 << 20 << false;
    }

    void compactionThresholds() {
        QFETCH(int, others);
        QFETCH(int, rewrites);
        QFETCH(bool, compacted);
        auto db = DocumentDatabase::open(path());
        for (int i = 0; i < others; ++i) db->put(S, QStringLiteral("o%1").arg(i), QJsonObject{{"i", i}});
        for (int i = 0; i <= rewrites; ++i)
            db->putJson(S, QStringLiteral("k"), j("{'z':0,'n':%1}").replace("%1", QByteArray::number(i)));

        const int live = others + 1;
        if (compacted) {
            QTRY_COMPARE(db->lineCount(), 1 + live); // written in the background
            QVERIFY(!db->isCompacting());
            QCOMPARE(fileLines(path()).size(), 1 + live);
            QCOMPARE(fileLines(path()).first(), compactedMeta(live));
            // The rewritten record keeps its own member order in the new file.
            QVERIFY(fileLines(path()).contains(
                j("{'key':'k','store':'s','value':{'z':0,'n':%1}}").replace("%1", QByteArray::number(rewrites))));
        } else {
            QVERIFY(!db->isCompacting());
            QCOMPARE(db->lineCount(), 2 + others + rewrites);
            QCOMPARE(fileLines(path()).size(), 2 + others + rewrites);
        }
        QCOMPARE(db->get(S, QStringLiteral("k"))->value("n").toInt(), rewrites);
    }

    void reopenAfterCompaction() {
        {
            auto db = DocumentDatabase::open(path());
            for (int i = 0; i < 6; ++i) db->put(S, QStringLiteral("gone%1").arg(i), QJsonObject{{"i", i}});
            db->put(S, QStringLiteral("kept"), obj("{'v':1}"));
            for (int i = 0; i < 6; ++i) db->remove(S, QStringLiteral("gone%1").arg(i));
            QTRY_COMPARE(fileLines(path()).size(), 2); // compacted in the background: meta and "kept"
            // Appends after compaction go to the new file.
            db->put(S, QStringLiteral("late"), obj("{'v':2}"));
            db->put(QStringLiteral("t"), QStringLiteral("kept"), obj("{'v':3}"));
        }
        QCOMPARE(fileLines(path()),
                 (QList<QByteArray>{compactedMeta(1), j("{'key':'kept','store':'s','value':{'v':1}}"),
                                    j("{'key':'late','store':'s','value':{'v':2}}"),
                                    j("{'key':'kept','store':'t','value':{'v':3}}")}));
        auto db = DocumentDatabase::open(path());
        QCOMPARE(db->count(S), 2);
        QCOMPARE(db->get(S, QStringLiteral("late")), obj("{'v':2}"));
        QVERIFY(!db->get(S, QStringLiteral("gone0")));
        QCOMPARE(db->obsoleteLineCount(), 0);
    }

    // A write cut short at the end of the file (a crash in the middle of an append) is dropped
    // whole, silently: nothing that was acknowledged is lost.
    // Commits made while a compaction is written go on into the old file and follow into the new
    // one, commits of several lines with their marks made anew for their place there.
    void commitsDuringACompactionFollowIt() {
        auto db = DocumentDatabase::open(path());
        const QString filler(300, QLatin1Char('x'));
        for (int i = 0; i < 4000; ++i) db->put(S, QStringLiteral("r%1").arg(i), QJsonObject{{"i", i}, {"f", filler}});
        for (int i = 0; !db->isCompacting(); ++i)
            db->put(S, QStringLiteral("r%1").arg(i), QJsonObject{{"i", -i}, {"f", filler}});
        db->transaction([](DatabaseTransaction &txn) {
            txn.put(S, "during", obj("{'v':1}"));
            txn.remove(S, "r0");
            txn.put(QStringLiteral("t"), "during", obj("{'v':2}"));
        });
        db->put(S, "r1", obj("{'v':3}"));
        QTRY_VERIFY(!db->isCompacting());
        db->put(S, "after", obj("{'v':4}"));
        const int lines = db->lineCount();
        QVERIFY2(lines < 4100, qPrintable(QString::number(lines))); // compacted
        db->close();

        auto reopened = DocumentDatabase::open(path());
        QVERIFY(!reopened->recovery());
        QCOMPARE(reopened->lineCount(), lines);
        QCOMPARE(reopened->count(S), 4000 + 1);
        QVERIFY(!reopened->get(S, "r0"));
        QCOMPARE(reopened->get(S, "r1"), obj("{'v':3}"));
        QCOMPARE(reopened->get(S, "during"), obj("{'v':1}"));
        QCOMPARE(reopened->get(QStringLiteral("t"), "during"), obj("{'v':2}"));
        QCOMPARE(reopened->get(S, "after"), obj("{'v':4}"));
        QCOMPARE(reopened->get(S, "r3999")->value("i").toInt(), 3999);
        QVERIFY(!QFile::exists(path() + ".compact"));
    }

    // A large file's snapshot is copied a slice per turn of the event loop; commits made while it
    // is copied (to records copied already, to records not copied yet, removals, new records and
    // stores) all end up in the new file, and closing during the copy still compacts.
    void commitsDuringASlicedSnapshotFollowIt_data() {
        QTest::addColumn<bool>("closeAtOnce");
        QTest::newRow("compaction finished by the event loop") << false;
        QTest::newRow("file closed while the snapshot is copied") << true;
    }

    void commitsDuringASlicedSnapshotFollowIt() {
        QFETCH(bool, closeAtOnce);
        constexpr int records = 30000;
        auto key = [](int i) { return QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')); };
        auto db = DocumentDatabase::open(path());
        db->transaction([&](DatabaseTransaction &txn) {
            for (int i = 0; i < records; ++i) txn.put(S, key(i), QJsonObject{{"i", i}});
        });
        db->transaction([&](DatabaseTransaction &txn) {
            for (int i = 0; i < records / 3; ++i) txn.put(S, key(i * 3), QJsonObject{{"i", -i * 3}});
        });
        QVERIFY(db->isCompacting());
        db->put(S, key(1), obj("{'v':'copied, then changed'}"));
        db->put(S, key(records - 1), obj("{'v':'changed before its copy'}"));
        db->remove(S, key(records - 2));
        db->put(S, "new", obj("{'v':'new'}"));
        db->put(QStringLiteral("t"), "new", obj("{'v':'new store'}"));
        if (!closeAtOnce) QTRY_VERIFY_WITH_TIMEOUT(!db->isCompacting(), 20000);
        db->close();

        auto reopened = DocumentDatabase::open(path());
        QVERIFY(!reopened->recovery());
        QVERIFY2(reopened->obsoleteLineCount() < 10, qPrintable(QString::number(reopened->obsoleteLineCount())));
        QCOMPARE(reopened->count(S), records - 1 + 1);
        QCOMPARE(reopened->get(S, key(0))->value("i").toInt(), 0);
        QCOMPARE(reopened->get(S, key(3))->value("i").toInt(), -3);
        QCOMPARE(reopened->get(S, key(4))->value("i").toInt(), 4);
        QCOMPARE(reopened->get(S, key(1)), obj("{'v':'copied, then changed'}"));
        QCOMPARE(reopened->get(S, key(records - 1)), obj("{'v':'changed before its copy'}"));
        QVERIFY(!reopened->get(S, key(records - 2)));
        QCOMPARE(reopened->get(S, "new"), obj("{'v':'new'}"));
        QCOMPARE(reopened->get(QStringLiteral("t"), "new"), obj("{'v':'new store'}"));
    }

    // A compaction that ends while a commit waits for it hands that commit to the new file, and
    // the next compaction may start at once (a steady stream of commits that never lets the
    // event loop run): neither may lose the commit. The file is closed right after such a commit.
    // The compaction's worker is held back until enough commits came meanwhile for the new file to
    // need compacting at once: how fast the worker runs does not decide what is tested.
    void commitsSurviveCompactionsBackToBack() {
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        QSemaphore workerHeld;
        pool->setMaxThreadCount(1);
        pool->start([&workerHeld] { workerHeld.acquire(); });
        // Also when a check fails: the worker is never left held.
        const auto restore = qScopeGuard([&] {
            workerHeld.release();
            pool->waitForDone();
            pool->setMaxThreadCount(threads);
        });
        int commits = 0;
        {
            auto db = DocumentDatabase::open(path());
            auto commit = [&] {
                db->transaction([&](DatabaseTransaction &txn) {
                    txn.put(S, QStringLiteral("last"), QJsonObject{{"n", commits}});
                    txn.put(S, QStringLiteral("e%1").arg(commits), QJsonObject{{"n", commits}});
                });
                ++commits;
            };
            while (!db->isCompacting() && commits < 100000) commit();
            QVERIFY(db->isCompacting());
            // Each commit adds two lines, one of them obsolete: this many leave over a fifth of the new
            // file obsolete.
            const int meanwhile = db->lineCount();
            for (int i = 0; i < meanwhile; ++i) commit();
            workerHeld.release();
            bool backToBack = false;
            for (int lines = db->lineCount(); !backToBack && commits < 500000;) {
                commit();
                // One compaction was put in place and another one started.
                backToBack = db->lineCount() < lines && db->isCompacting();
                lines = db->lineCount();
            }
            QVERIFY(backToBack);
        }
        auto db = DocumentDatabase::open(path());
        QVERIFY(!db->recovery());
        QCOMPARE(db->count(S), commits + 1);
        QCOMPARE(db->get(S, "last")->value("n").toInt(), commits - 1);
    }

    void cutLastCommitIsDropped_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("cut inside a line") << j("{'key':'c','store':'s','val");
        QTest::newRow("complete but unterminated") << j("{'key':'c','store':'s','value':{}}");
        QTest::newRow("zero-filled tail") << QByteArray(16, '\0');
        QTest::newRow("torn meta line only") << QByteArray();
        const QByteArray good = kMeta + '\n' + j("{'key':'a','store':'s','value':{'v':1}}\n");
        QByteArray commit = good;
        appendCommit(commit, {"{'key':'c','store':'s','value':{'v':1}}", "{'key':'a','deleted':true,'store':'s'}",
                              "{'key':'d','store':'s','value':{'v':1}}"});
        const QList<QByteArray> lines = commit.mid(good.size()).split('\n');
        QTest::newRow("a commit missing its last line") << lines[0] + '\n' + lines[1] + '\n';
        QTest::newRow("a commit cut inside its last line") << lines[0] + '\n' + lines[1] + '\n' + lines[2].left(20);
    }

    void cutLastCommitIsDropped() {
        QFETCH(QByteArray, tail);
        const bool metaOnly = QByteArray(QTest::currentDataTag()) == "torn meta line only";
        const QByteArray good = metaOnly ? QByteArray() : kMeta + '\n' + j("{'key':'a','store':'s','value':{'v':1}}\n");
        writeFile(path(), good + (metaOnly ? QByteArray("{\"vers") : tail));
        {
            auto db = DocumentDatabase::open(path());
            QVERIFY(!db->recovery());
            QVERIFY(!db->get(S, QStringLiteral("c")));
            if (!metaOnly) QCOMPARE(db->get(S, QStringLiteral("a")), obj("{'v':1}"));
            QCOMPARE(readFile(path()), metaOnly ? kMeta + '\n' : good);
            db->put(S, QStringLiteral("b"), obj("{'v':2}"));
        }
        auto db = DocumentDatabase::open(path());
        QCOMPARE(db->get(S, QStringLiteral("b")), obj("{'v':2}"));
        QCOMPARE(fileLines(path()).last(), j("{'key':'b','store':'s','value':{'v':2}}"));
        QVERIFY(QDir(m_dir->path()).entryList({"*.damaged-*"}).isEmpty());
    }

    // Any other unreadable line: the file is copied aside, every whole commit that can be read is
    // kept (before and after the damage), and the file is rewritten from what was kept.
    void damagedFilesAreSalvaged_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("lost"); // what the report must say, line by line
        const QByteArray head = kMeta + '\n';
        const QByteArray a = j("{'key':'a','store':'s','value':{'v':1}}\n");
        const QByteArray b = j("{'key':'b','store':'s','value':{'v':1}}\n");
        QTest::newRow("garbage in the middle") << head + a + "garbage\n" + b << QStringList{"a", "b"}
                                               << QStringList{"line 3 (store and key unreadable): unreadable"};
        QTest::newRow("value not an object")
            << head + j("{'key':'x','store':'s','value':[1]}\n") + a << QStringList{"a"}
            << QStringList{"line 2 (s x): unreadable (the record value is not an object)"};
        QTest::newRow("zeros over a line and its newline")
            << head + a + QByteArray(b.size(), '\0') + j("{'key':'c','store':'s','value':{'v':1}}\n")
            << QStringList{"a"} << QStringList{"line 3 (store and key unreadable): unreadable"};
        QTest::newRow("zeros over the end of a line") << head + a + b.left(24) + QByteArray(b.size() - 25, '\0') + '\n'
                                                      << QStringList{"a"} << QStringList{"line 3 (s b): unreadable"};
        QTest::newRow("a complete garbage last line")
            << head + a + "{\"key\":\n"
            << QStringList{"a"} << QStringList{"line 3 (store and key unreadable): unreadable"};
        QTest::newRow("a file of only garbage") << QByteArray("hello\nworld\n") << QStringList{}
                                                << QStringList{"line 1 (store and key unreadable): not the meta line",
                                                               "line 2 (store and key unreadable): unreadable"};
        QTest::newRow("a file whose compaction was cut short")
            << compactedMeta(3) + '\n' + a + b.left(10) << QStringList{"a"}
            << QStringList{
                   "line 3 (store and key unreadable): the file ends 2 lines before the end of its compacted part"};
        QTest::newRow("a number beyond a double's range")
            << head + a + j("{'key':'x','store':'s','value':{'v':1e400}}\n") + b << QStringList{"a", "b"}
            << QStringList{"line 3 (s x): unreadable (illegal number)"};
        // Longer than any meta line, so not a first write cut short: every line is still read.
        QByteArray carriageReturns = head;
        QStringList all;
        for (int i = 0; carriageReturns.size() < 20 * 1024; ++i) {
            all << QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0'));
            carriageReturns += j("{'key':'") + all.last().toLatin1() + j("','store':'s','value':{'v':1}}\n");
        }
        QTest::newRow("a 20 KB file whose line ends are all carriage returns")
            << carriageReturns.replace('\n', '\r') << all
            << QStringList{"line 1 (store and key unreadable): the file of"};

        // Lines are read in blocks of thousands: a commit across a block's end is applied whole,
        // and damage further on is reported at its own line.
        QByteArray many = head;
        QStringList manyKept{"c", "d", "e"};
        auto single = [&](int i) {
            manyKept << QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
            many += j("{'key':'") + manyKept.last().toLatin1() + j("','store':'s','value':{'v':1}}\n");
        };
        for (int i = 0; i < 8189; ++i) single(i); // lines 2 to 8190
        appendCommit(many, {"{'key':'c','store':'s','value':{'v':1}}", "{'key':'d','store':'s','value':{'v':1}}",
                            "{'key':'e','store':'s','value':{'v':1}}"});
        many += "garbage\n";
        for (int i = 8189; i < 8300; ++i) single(i);
        QTest::newRow("a commit across thousands of lines, damage after it")
            << many << manyKept << QStringList{"line 8194 (store and key unreadable): unreadable"};

        // A commit of three lines whose middle line is damaged is dropped whole; the commits
        // around it stay.
        QByteArray broken = head + a;
        appendCommit(broken, {"{'key':'c','store':'s','value':{'v':1}}", "{'key':'d','store':'s','value':{'v':1}}",
                              "{'key':'e','store':'s','value':{'v':1}}"});
        broken += b;
        QList<QByteArray> lines = broken.split('\n');
        lines[3] = "garbage";
        QTest::newRow("a commit with an unreadable line")
            << lines.join('\n') << QStringList{"a", "b"}
            << QStringList{"line 3 (s c): line 4 of its commit is unreadable",
                           "line 4 (store and key unreadable): unreadable",
                           "line 5 (s e): the first lines of its commit are missing"};
        lines = broken.split('\n');
        lines.removeAt(3);
        QTest::newRow("a commit missing a line before others")
            << lines.join('\n') << QStringList{"a", "b"}
            << QStringList{"line 3 (s c): its commit was never finished",
                           "line 4 (s e): the first lines of its commit are missing"};
    }

    void damagedFilesAreSalvaged() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, lost);
        writeFile(path(), content);
        {
            auto db = DocumentDatabase::open(path());
            const auto recovery = db->recovery();
            QVERIFY(recovery);
            QCOMPARE(readFile(recovery->damagedCopyPath), content);
            QVERIFY2(QFileInfo(recovery->damagedCopyPath).fileName().startsWith("test.db.damaged-"),
                     qPrintable(recovery->damagedCopyPath));
            QCOMPARE(keysOf(db->find(S)), kept);
            QStringList report;
            for (const LostLine &line : recovery->lostLines) report << line.describe();
            QCOMPARE(report.size(), lost.size());
            for (qsizetype i = 0; i < lost.size(); ++i)
                QVERIFY2(report[i].startsWith(lost[i]), qPrintable(report.join(" | ")));
            QVERIFY(recovery->summary(db->path()).contains(recovery->damagedCopyPath));
            db->put(S, "later", obj("{'v':2}"));
        }
        // The salvaged file is whole again: it opens without damage and keeps later writes.
        auto db = DocumentDatabase::open(path());
        QVERIFY(!db->recovery());
        QCOMPARE(fileLines(path()).first(), compactedMeta(kept.size()));
        QCOMPARE(db->count(S), kept.size() + 1);
        QCOMPARE(QDir(m_dir->path()).entryList({"*.damaged-*"}).size(), 1);
    }

    void aFileOfANewerVersionIsLeftAlone() {
        const QByteArray content = j("{'version':1,'qev_jsonl':2}\n{'key':'a','store':'s','value':{'v':1}}\n");
        writeFile(path(), content);
        for (int attempt = 0; attempt < 2; ++attempt) { // a failed open leaves no lock behind
            try {
                DocumentDatabase::open(path());
                QFAIL("the open should have failed");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), "Cannot open the offline database " + path() +
                                          ": it was written by a newer version of the application");
            }
        }
        QCOMPARE(readFile(path()), content);
        QVERIFY(QDir(m_dir->path()).entryList({"*.damaged-*"}).isEmpty());
    }

    void failedWriteIsRolledBack() {
        auto db = DocumentDatabase::open(path());
        db->put(S, QStringLiteral("a"), obj("{'v':1}"));
        db->put(S, QStringLiteral("b"), obj("{'v':1}"));
        const QByteArray before = readFile(path());

        // Let the file grow by a few bytes only: the next appends are cut short by the system.
        const QJsonObject big{{"text", QString(500, QLatin1Char('x'))}};
        QString singleError, transactionError;
        withFileSizeLimit(before.size() + 10, [&] {
            try {
                db->put(S, QStringLiteral("a"), big);
            } catch (const DatabaseError &e) {
                singleError = e.message();
            }
            try {
                db->transaction([&](DatabaseTransaction &txn) {
                    txn.put(S, QStringLiteral("b"), obj("{'v':2}"));
                    txn.put(S, QStringLiteral("c"), big);
                });
            } catch (const DatabaseError &e) {
                transactionError = e.message();
            }
        });

        QVERIFY(singleError.startsWith(QStringLiteral("Cannot write to the offline database")));
        QVERIFY(!transactionError.isEmpty());
        QCOMPARE(db->get(S, QStringLiteral("a")), obj("{'v':1}"));
        QCOMPARE(db->get(S, QStringLiteral("b")), obj("{'v':1}"));
        QVERIFY(!db->get(S, QStringLiteral("c")));
        QCOMPARE(readFile(path()), before);

        db->put(S, QStringLiteral("a"), obj("{'v':3}"));
        db->close();
        auto reopened = DocumentDatabase::open(path());
        QCOMPARE(reopened->get(S, QStringLiteral("a")), obj("{'v':3}"));
        QCOMPARE(reopened->lineCount(), 4);
    }

    // Each row: a filter and sort over the fixture, with the keys it must give in order. Every
    // query runs without and with indexes, and again after records moved between index values.
    void finds_data() {
        QTest::addColumn<DatabaseQuery>("query");
        QTest::addColumn<QStringList>("expected");
        using F = DatabaseFilter;
        auto q = [](DatabaseFilter f, QList<DatabaseSort> sort = {}, int limit = -1, int offset = 0) {
            DatabaseQuery query;
            query.filter = std::move(f);
            query.sort = std::move(sort);
            query.limit = limit;
            query.offset = offset;
            return query;
        };
        QTest::newRow("all, by key") << q({}) << QStringList{"e1", "e2", "e3", "e4", "e5"};
        QTest::newRow("equals") << q(F::equals("status", "pending")) << QStringList{"e1", "e3"};
        QTest::newRow("in list, sorted by time")
            << q(F::inList("status", {"pending", "failed"}), {{"at", true}}) << QStringList{"e3", "e4", "e1"};
        QTest::newRow("less or equal and equals")
            << q(F::all({F::inList("status", {"pending", "failed"}), F::lessOrEqual("at", 20), F::equals("acc", "A")}))
            << QStringList{"e3", "e4"};
        QTest::newRow("descending, limit") << q({}, {{"at", false}}, 2) << QStringList{"e5", "e1"};
        QTest::newRow("offset") << q({}, {{"at", true}}, 2, 3) << QStringList{"e1", "e5"};
        QTest::newRow("nested path") << q(F::equals("meta.deleted", true)) << QStringList{"e2"};
        QTest::newRow("not equals holds for a missing member")
            << q(F::notEquals("meta.deleted", true)) << QStringList{"e1", "e3", "e4", "e5"};
        QTest::newRow("kinds never compare") << q(F::greaterThan("at", "0")) << QStringList{};
        QTest::newRow("any") << q(F::any({F::equals("acc", "B"), F::greaterThan("at", 40)})) << QStringList{"e2", "e5"};
        QTest::newRow("ties broken by key") << q({}, {{"acc", true}}) << QStringList{"e1", "e3", "e4", "e5", "e2"};
    }

    void finds() {
        QFETCH(DatabaseQuery, query);
        QFETCH(QStringList, expected);
        auto db = DocumentDatabase::open(path());
        // e5 first in "rest" status, then moved to "done" so that the index must follow it.
        db->put(S, "e5", obj("{'acc':'A','status':'pending','at':50}"));
        db->put(S, "e1", obj("{'acc':'A','status':'pending','at':30}"));
        db->put(S, "e2", obj("{'acc':'B','status':'done','at':10,'meta':{'deleted':true}}"));
        db->put(S, "e3", obj("{'acc':'A','status':'pending','at':5}"));
        db->put(S, "e4", obj("{'acc':'A','status':'failed','at':20,'meta':{}}"));
        db->put(S, "e5", obj("{'acc':'A','status':'done','at':50}"));
        db->put(S, "gone", obj("{'acc':'A','status':'pending','at':1}"));
        db->remove(S, "gone");

        // Counts too, which the indexes decide alone when they hold every field the filter names.
        const auto check = [&] {
            QCOMPARE(keysOf(db->find(S, query)), expected);
            if (query.limit < 0 && query.offset == 0) QCOMPARE(db->count(S, query.filter), expected.size());
        };
        check();
        // A store's third index keeps its records' values apart from them.
        db->ensureIndex(S, "status");
        db->ensureIndex(S, "acc");
        db->ensureIndex(S, "meta.deleted");
        check();
        // Moving records between index values after the index exists.
        db->put(S, "e1", obj("{'acc':'A','status':'inflight','at':30,'meta':{'deleted':true}}"));
        db->put(S, "e1", obj("{'acc':'A','status':'pending','at':30}"));
        check();
        // And by text, whose indexed values are read without a parse.
        db->putJson(S, "e1", j("{'acc':'A','status':'inflight','at':30}"));
        db->putJson(S, "e1", j("{'at':30,'meta':{'deleted':false},'status':'pending','acc':'A'}"));
        check();
        // A value that no record holds any more, then again.
        db->put(S, "e4", obj("{'acc':'C','status':'failed','at':20,'meta':{}}"));
        db->put(S, "e4", obj("{'acc':'A','status':'failed','at':20,'meta':{}}"));
        check();
        const QStringList inTransaction = db->transaction(
            [&](DatabaseTransaction &txn) { return keysOf(txn.find(S, query)); });
        QCOMPARE(inTransaction, expected);
    }

    void transactionsSeeTheirOwnWritesAndRollBackOnFailure() {
        auto db = DocumentDatabase::open(path());
        db->ensureIndex(S, "status");
        db->put(S, "a", obj("{'status':'pending'}"));
        const int linesBefore = fileLines(path()).size();
        try {
            db->transaction([&](DatabaseTransaction &txn) {
                txn.put(S, "a", obj("{'status':'inflight'}"));
                txn.put(S, "b", obj("{'status':'pending'}"));
                DatabaseQuery pending;
                pending.filter = DatabaseFilter::equals("status", "pending");
                QCOMPARE(keysOf(txn.find(S, pending)), QStringList{"b"});
                QCOMPARE(txn.count(S, DatabaseFilter::equals("status", "inflight")), 1);
                txn.remove(S, "a");
                QVERIFY(!txn.get(S, "a"));
                QCOMPARE(txn.count(S), 1);
                QVERIFY_THROWS_EXCEPTION(DatabaseError, db->put(S, "c", obj("{}"))); // no write inside a body
                throw std::runtime_error("body failed");
            });
            QFAIL("the transaction should have failed");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("body failed"));
        }
        QCOMPARE(db->get(S, "a"), obj("{'status':'pending'}"));
        QVERIFY(!db->get(S, "b"));
        QVERIFY(!db->get(S, "c"));
        QCOMPARE(fileLines(path()).size(), linesBefore);
        QCOMPARE(db->count(S, DatabaseFilter::equals("status", "pending")), 1);
    }

    void handlesShareOneDatabaseAndCloseOnTheirOwn() {
        auto first = DocumentDatabase::open(path());
        auto second = DocumentDatabase::open(m_dir->path() + "/./test.db");
        first->put(S, "a", obj("{'v':1}"));
        QCOMPARE(second->get(S, "a"), obj("{'v':1}"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DocumentDatabase::deleteFile(path()));

        first->close();
        QVERIFY(!first->isOpen());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, first->get(S, "a"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, first->put(S, "a", obj("{}")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, first->find(S));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, first->count(S));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, first->transaction([](DatabaseTransaction &) {}));

        second->put(S, "b", obj("{'v':2}"));
        QCOMPARE(second->count(S), 2);
        second->close();
        DocumentDatabase::deleteFile(path());
        QVERIFY(!QFile::exists(path()));
        QVERIFY(!QFile::exists(path() + ".lock"));
    }

    // After a restart of the computer this process may get the id of the one that left the lock.
    void aLockNamingThisProcessIdIsFromAnEarlierRun() {
        {
            QLockFile mine(path("other.lock"));
            QVERIFY(mine.tryLock(0));
            QVERIFY(QFile::copy(path("other.lock"), path() + ".lock"));
        }
        auto db = DocumentDatabase::open(path());
        db->put(S, "a", obj("{'v':1}"));
        QVERIFY(QFile::exists(path() + ".lock"));
    }

    // Commits made in a batch are read at once and reach the file together when it finishes; a
    // durable commit meanwhile writes them before its own, so the file keeps the commit order.
    void batchesWriteTheirCommitsTogether() {
        const QString outbox = QStringLiteral("outbox");
        auto db = DocumentDatabase::open(path());
        db->ensureDurable(outbox);
        db->ensureIndex(S, "status");
        {
            auto batch = db->batchWrites();
            db->putJson(S, "a", j("{'status':'new'}"));
            db->transaction([](DatabaseTransaction &txn) {
                txn.put(S, "b", obj("{'status':'new'}"));
                txn.put(S, "c", obj("{'status':'new'}"));
            });
            QCOMPARE(db->count(S, DatabaseFilter::equals("status", "new")), 3);
            QCOMPARE(fileLines(path()).size(), 1);
            db->put(outbox, "e1", obj("{'v':1}"));
            QCOMPARE(fileLines(path()).size(), 1 + 4);
            db->putJson(S, "a", j("{'status':'old'}"));
            QCOMPARE(fileLines(path()).size(), 1 + 4);
            batch.finish();
            QCOMPARE(fileLines(path()).size(), 1 + 5);
        }
        db->close();
        auto reopened = DocumentDatabase::open(path());
        QVERIFY(!reopened->recovery());
        QCOMPARE(reopened->get(S, "a"), obj("{'status':'old'}"));
        QCOMPARE(reopened->get(S, "c"), obj("{'status':'new'}"));
        QCOMPARE(reopened->get(outbox, "e1"), obj("{'v':1}"));
    }

    // A write refused for want of space (the file may grow by a few bytes only): the file is cut
    // back to its last whole commit and the write fails; once space returns, the next write in
    // the same process is stored, over memory read back from the file as last committed (held
    // lines the file never got are gone, indexes agree).
    void recoversAfterARefusedWrite_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("single write") << "single";
        QTest::newRow("batch of held lines") << "batch";
        QTest::newRow("durable sale after held lines") << "durable";
    }
    void recoversAfterARefusedWrite() {
        QFETCH(QString, kind);
        const QString outbox = QStringLiteral("outbox");
        auto db = DocumentDatabase::open(path());
        db->ensureDurable(outbox);
        db->ensureIndex(S, "v");
        db->put(S, "a", obj("{'v':1}"));
        const QByteArray before = readFile(path());
        const QJsonObject big{{"v", 9}, {"text", QString(500, QLatin1Char('x'))}};
        QString error;
        {
            std::optional<DocumentDatabase::WriteBatch> batch;
            if (kind != "single") {
                batch.emplace(db->batchWrites());
                db->put(S, "b", obj("{'v':2}"));
            }
            withFileSizeLimit(before.size() + 10, [&] {
                try {
                    if (kind == "single") db->put(S, "a", big);
                    if (kind == "batch") {
                        db->put(S, "a", big);
                        batch->finish();
                    }
                    if (kind == "durable") db->put(outbox, "sale1", big);
                } catch (const DatabaseError &e) {
                    error = e.message();
                }
            });
        }
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write to the offline database")), qPrintable(error));
        QCOMPARE(readFile(path()), before);

        if (kind != "single") // held lines were lost: memory is read back from the file
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is written again after a failed write"));
        db->put(outbox, "sale2", obj("{'total':45000}"));
        QCOMPARE(db->get(S, "a"), obj("{'v':1}"));
        QVERIFY(!db->get(S, "b"));
        QVERIFY(!db->get(outbox, "sale1"));
        QCOMPARE(db->get(outbox, "sale2"), obj("{'total':45000}"));
        DatabaseQuery byValue;
        byValue.filter = DatabaseFilter::equals("v", 1);
        QCOMPARE(keysOf(db->find(S, byValue)), QStringList{"a"});
        byValue.filter = DatabaseFilter::equals("v", 2);
        QVERIFY(db->find(S, byValue).isEmpty());

        db->close();
        auto reopened = DocumentDatabase::open(path());
        QVERIFY(!reopened->recovery());
        QCOMPARE(reopened->get(S, "a"), obj("{'v':1}"));
        QVERIFY(!reopened->get(S, "b"));
        QCOMPARE(reopened->get(outbox, "sale2"), obj("{'total':45000}"));
    }

    // A compaction that starts and ends while a batch holds lines: the new file has every commit
    // (from the snapshot or from the commits that followed it), with its marks where they belong.
    void compactionsDuringABatchKeepEveryCommit() {
        auto db = DocumentDatabase::open(path());
        for (int i = 0; i < 200; ++i) db->put(S, QStringLiteral("r%1").arg(i), QJsonObject{{"i", i}});
        {
            auto batch = db->batchWrites();
            for (int i = 0; i < 200; ++i) db->put(S, QStringLiteral("r%1").arg(i), QJsonObject{{"i", -i}});
            QVERIFY(db->isCompacting());
            db->put(S, "during", obj("{'v':1}"));
            QTRY_VERIFY(!db->isCompacting());
            db->put(S, "r0", obj("{'v':'after'}"));
            db->transaction([](DatabaseTransaction &txn) {
                txn.put(S, "t1", obj("{'v':2}"));
                txn.put(S, "t2", obj("{'v':3}"));
            });
            batch.finish();
        }
        db->close();
        auto reopened = DocumentDatabase::open(path());
        QVERIFY(!reopened->recovery());
        QCOMPARE(reopened->count(S), 200 + 3);
        QCOMPARE(reopened->get(S, "r0"), obj("{'v':'after'}"));
        QCOMPARE(reopened->get(S, "r199")->value("i").toInt(), -199);
        QCOMPARE(reopened->get(S, "during"), obj("{'v':1}"));
        QCOMPARE(reopened->get(S, "t2"), obj("{'v':3}"));
    }

    void badValuesAreRefused() {
        auto db = DocumentDatabase::open(path());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->putJson(S, "a", "[1,2]"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db->putJson(S, "a", "{\"a\":"));
        // Text over several lines is written on one line all the same.
        db->putJson(S, "multi", "{\n \"b\": 1,\n \"a\": 2\n}");
        // Keys and store names with quotes, newlines and non-ASCII text stay inside their line.
        const QString odd = QStringLiteral("k\"\n\u1EA1");
        db->put(odd, odd, obj("{'v':1}"));
        QCOMPARE(fileLines(path()).size(), 3);
        db->close();
        auto reopened = DocumentDatabase::open(path());
        QCOMPARE(reopened->get(odd, odd), obj("{'v':1}"));
        QCOMPARE(reopened->get(S, "multi"), obj("{'a':2,'b':1}"));
    }
};

QEV_TEST_CLASS(DocumentDatabaseTest)
#include "test_document_database.moc"
