/*
 * Opens, switches, damages, copies and deletes account databases in a temporary folder and checks
 * what the offline module keeps, reports and refuses. Most tests drive a module through its tasks
 * to completion with runTask, then look at its stores or at the bytes on disk. A module has to
 * open an account before it gives out stores, and stores taken earlier stop working once their
 * database is closed. The damage tests write a file with a fixed line order, alter chosen lines,
 * open it through a module, and finally read the records directly to see how each event was
 * stored.
 */
#include "core/exceptions/state_error.h"
#include "core/offline/database_error.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_module_provider.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/utils/clock.h"
#include "core/utils/safe_key.h"
#include "offline_test_support.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

using namespace offlinetest;
using testsupport::runTask;

class OfflineModuleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Modules and stores made in a test share this clock, and nothing in the class moves it, so
    // records written in one test carry the same time.
    std::shared_ptr<ManualClock> m_clock;

    QString supportFolder() const { return m_dir->filePath("support"); }
    QString documentsFolder() const { return m_dir->filePath("documents"); }
    // Goes through the provider's own naming, so tests find the file whatever characters the
    // account id holds.
    QString dbPath(const QString &accountId) const {
        return supportFolder() + "/offline_dbs/" + DatabaseFileProvider::fileNameFor(accountId);
    }
    // Legacy names hold the account id unchanged, which is why an id with a slash would lead into
    // a sub-folder.
    QString legacyPath(const QString &accountId) const {
        return documentsFolder() + "/offline_dbs/vyx_offline_" + accountId + ".db";
    }
    // Each call gives a module with its own provider on the same folders, so a second one can
    // stand for another window or for a restart of the program.
    std::unique_ptr<OfflineModule> makeModule() const {
        return std::make_unique<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(supportFolder(), documentsFolder()), m_clock);
    }
    // An account's file with one event in it, written through a module of its own.
    void seedEvent(const QString &folderFile, const QString &accountId, const QString &eventId) {
        // The database is opened here without a module, so the folder has to be made first. The
        // path is given by the caller because the legacy tests write outside the folder that
        // dbPath uses.
        QDir().mkpath(QFileInfo(folderFile).absolutePath());
        auto db = DocumentDatabase::open(folderFile);
        OutboxStore store(db, m_clock);
        runTask(store.enqueue(pendingEvent(eventId, accountId, m_clock->nowSeconds())));
    }
    // Needs an open module, as the store getter throws StateError otherwise. The account is passed
    // on separately from the one that is open, which lets a test ask one account's file for
    // another's events.
    static int eventCount(OfflineModule &module, const QString &accountId) {
        return runTask(module.outboxStore()->countPending(accountId));
    }

    // The account's file, written through the stores: documents, the outbox and a pull cursor,
    // one record write per line:
    //   1 meta, 2 P1, 3 E1 pending, 4 P2, 5 E2 pending, 6 E2 succeeded, 7 cursor, 8 P3, 9 E3 pending
    QString writeAccountFile() {
        // The order of the writes below fixes the line numbers that the damages and the expected
        // reports rely on. Adding, removing or moving a write means changing the indexes in
        // damaged() and the "line N" texts in the data table.
        const QString path = dbPath("u1");
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto db = DocumentDatabase::open(path);
        DocumentStore documents(db, m_clock);
        OutboxStore outbox(db, m_clock);
        SyncStateStore cursors(db);
        auto document = [&](const QString &id) {
            OfflineDocument d;
            d.id = id;
            d.entity = "product";
            d.data = QJsonObject{{"name", QString("Cà phê " + id)}};
            d.meta = OfflineMeta{"u1", m_clock->nowSeconds(), m_clock->nowSeconds(), false};
            d.sync = OfflineSync{SyncState::synced, m_clock->nowSeconds(), m_clock->nowSeconds(), std::nullopt};
            runTask(documents.upsert(d));
        };
        document("P1");
        runTask(outbox.enqueue(pendingEvent("E1", "u1", m_clock->nowSeconds())));
        document("P2");
        runTask(outbox.enqueue(pendingEvent("E2", "u1", m_clock->nowSeconds())));
        runTask(outbox.ackSuccess("E2"));
        runTask(cursors.setLastPulledAt("u1", "product", 500));
        document("P3");
        runTask(outbox.enqueue(pendingEvent("E3", "u1", m_clock->nowSeconds())));
        // Closed before the path is returned, because the callers read the file and write it anew.
        db->close();
        return path;
    }

    enum Damage {
        ZerosInADocumentLine,
        ZerosInAnOutboxLine,
        TruncatedCompaction,
        GarbageLastLine,
        OnlyGarbage,
        InflightEventOfWrongKind,
        PendingEventOfWrongKind,
        NumberBeyondRangeInAnEvent,
        NumberBeyondRangeInADocument,
        CarriageReturnLineEnds
    };

    // Gives back the damaged bytes and leaves writing them to the caller. TruncatedCompaction is
    // the exception that also changes the file on disk, since it opens the database to have it
    // compacted; the file must therefore be closed when this is called.
    static QByteArray damaged(Damage damage, const QString &path) {
        // A line end at the end of the file gives an empty last element, so joining the list again
        // restores it.
        QList<QByteArray> lines = readFile(path).split('\n'); // lines[0] is line 1
        auto replace = [&](int line, const QByteArray &from, const QByteArray &to) {
            // QByteArray::replace changes nothing when the text is not found, so a change in the
            // record format would otherwise leave the file undamaged without notice.
            QVERIFY2(lines[line - 1].contains(from), lines[line - 1].constData());
            lines[line - 1].replace(from, to);
        };
        switch (damage) {
        case ZerosInADocumentLine: // the line and its newline, as a lost page of the disk would
            lines[3] = QByteArray(lines[3].size(), '\0') + lines[4];
            lines.removeAt(4);
            break;
        case ZerosInAnOutboxLine: // the event's last state; its key still shows
            // The key and store members take up the first 29 bytes, so keeping 40 leaves both
            // readable and the report can name E2.
            lines[5] = lines[5].left(40) + QByteArray(lines[5].size() - 40, '\0');
            break;
        // The control character makes the line invalid JSON, while its key and store can still be
        // made out. E3 has no earlier line to fall back on.
        case GarbageLastLine: lines[8] = "{\"key\":\"E3\",\"store\":\"outbox\",\"value\":{\"id\":\"E3\"\x01}"; break;
        case OnlyGarbage: return "not a database at all\n";
        case InflightEventOfWrongKind:
            // Two edits on one line: E1 becomes in flight, and its creation time becomes text. The
            // old number moves to a member named "was", so "createdAt":N turns into
            // "createdAt":"yesterday","was":N and the line remains valid JSON.
            replace(3, "\"status\":\"pending\"", "\"status\":\"inflight\"");
            replace(3, "\"createdAt\":", "\"createdAt\":\"yesterday\",\"was\":");
            break;
        case PendingEventOfWrongKind: replace(9, "\"nextRetryAt\":", "\"nextRetryAt\":\"soon\",\"was\":"); break;
        // Well-formed text, but a number no double holds: the parser refuses it like any damage.
        case NumberBeyondRangeInAnEvent: replace(6, "\"createdAt\":", "\"createdAt\":1e400,\"was\":"); break;
        case NumberBeyondRangeInADocument: replace(4, "\"createdAt\":", "\"createdAt\":1e400,\"was\":"); break;
        // No newline is left, so the whole file reads as a single line even though each record in
        // it is intact.
        case CarriageReturnLineEnds: return lines.join('\r');
        case TruncatedCompaction: {
            // Rewrites of a scratch record make the sixth one compact the file (documents, the
            // outbox, the scratch record, then the cursor); the file is then cut inside E2's line.
            {
                // The inner block ends the database's life before the file is read again; reading
                // earlier would miss the compacted file.
                auto db = DocumentDatabase::open(path);
                for (int i = 0; i < 6; ++i) db->put("scratch", "x", QJsonObject{{"i", i}});
            } // closing puts the compaction in place
            const QByteArray whole = readFile(path);
            // The 8 lines are three documents, three events, the scratch record and the cursor. If
            // the file was not compacted in this way, the cut would fall elsewhere and the row
            // would test something different, so the run stops.
            if (!whole.startsWith("{\"version\":1,\"qev_jsonl\":1,\"lines\":8}"))
                qFatal("the scratch writes did not compact the file");
            return whole.left(whole.indexOf("{\"key\":\"E2\"") + 30);
        }
        }
        return lines.join('\n');
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no file is carried over
    // from one to the next. Replacing the folder object also removes the previous folder.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_clock = std::make_shared<ManualClock>();
    }

    void fileNamesAreSafeAndDistinct() {
        QCOMPARE(DatabaseFileProvider::fileNameFor("12345"), "vyx_offline_" + uniqueSafeKeyPart("12345") + ".db");
        QVERIFY(DatabaseFileProvider::fileNameFor("12345").startsWith("vyx_offline_12345_"));
        // Replacing the slash by an underscore alone would give both accounts the same file, and
        // they would share their data.
        QVERIFY(DatabaseFileProvider::fileNameFor("a/b") != DatabaseFileProvider::fileNameFor("a_b"));
        QVERIFY(!DatabaseFileProvider::fileNameFor("../../etc/x").contains('/'));

        auto module = makeModule();
        runTask(module->openForAccount("u1"));
        QVERIFY(QFileInfo(dbPath("u1")).isFile());
        // A new database holds just the meta line, with no "lines" member because nothing in it
        // has been compacted.
        QCOMPARE(fileLines(dbPath("u1")), QList<QByteArray>{j("{'version':1,'qev_jsonl':1}")});
    }

    void storeGettersNeedAnOpenDatabase() {
        auto module = makeModule();
        auto expectNotOpen = [&] {
            // The unary plus turns each lambda into a plain function pointer; without it every
            // lambda has a type of its own and the list could not be looped over.
            for (auto getter :
                 {+[](OfflineModule &m) { (void)m.documentStore(); }, +[](OfflineModule &m) { (void)m.outboxStore(); },
                  +[](OfflineModule &m) { (void)m.syncStateStore(); },
                  +[](OfflineModule &m) { (void)m.indexStore(); }}) {
                try {
                    getter(*module);
                    QFAIL("a store was given without an open database");
                } catch (const StateError &e) {
                    QCOMPARE(e.message(), "Database not open. Call openForAccount first.");
                }
            }
        };
        expectNotOpen();
        runTask(module->closeCurrent()); // nothing open: nothing happens
        runTask(module->openForAccount("u1"));
        QVERIFY(module->isOpenFor("u1"));
        QCOMPARE(runTask(module->outboxStore()->countPending("u1")), 0);
        runTask(module->closeCurrent());
        QVERIFY(!module->currentAccountId());
        expectNotOpen();
    }

    void openingResetsInflightEventsOnlyOnARealOpen() {
        auto module = makeModule();
        runTask(module->openForAccount("u1"));
        runTask(module->outboxStore()->enqueue(pendingEvent("E1", "u1", m_clock->nowSeconds())));
        // Claiming puts E1 in flight, the state that the two opens below must treat differently.
        QCOMPARE(runTask(module->outboxStore()->claimBatch("u1")).size(), 1);

        runTask(module->openForAccount("u1")); // already open: the event stays in flight
        // An empty batch shows that E1 was not made pending again. Resetting it here would let an
        // event that is being sent be claimed and sent twice.
        QCOMPARE(runTask(module->outboxStore()->claimBatch("u1")).size(), 0);

        runTask(module->closeCurrent());
        runTask(module->openForAccount("u1"));
        // After a real close and open nobody is sending E1 any more, so it counts as pending again
        // instead of staying in flight for good.
        QCOMPARE(eventCount(*module, "u1"), 1);
    }

    void switchingAccountsClosesThePreviousDatabase() {
        auto module = makeModule();
        runTask(module->openForAccount("A"));
        // Kept across the switch on purpose, to check later that a store does not move over to the
        // newly opened account.
        auto storeOfA = module->outboxStore();
        runTask(storeOfA->enqueue(pendingEvent("E1", "A", m_clock->nowSeconds())));
        const QByteArray fileOfA = readFile(dbPath("A"));

        runTask(module->openForAccount("B"));
        QCOMPARE(module->currentAccountId(), std::optional<QString>("B"));
        QCOMPARE(eventCount(*module, "A"), 0); // B's file holds nothing of A
        // Compares every byte, so neither closing A nor opening B may write to A's file.
        QCOMPARE(readFile(dbPath("A")), fileOfA);
        // A store handed out before the switch refuses work instead of touching a closed file.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(storeOfA->countPending("A")));

        runTask(module->openForAccount("A"));
        // The event is still there on return, so the count of 0 above came from reading B's file
        // and not from a loss.
        QCOMPARE(eventCount(*module, "A"), 1);
    }

    void deletingADatabase() {
        auto module = makeModule();
        runTask(module->openForAccount("B"));
        runTask(module->closeCurrent());
        runTask(module->openForAccount("A"));

        // Deleting by account id must not disturb the open database, so A is checked to be open
        // still.
        runTask(module->deleteDatabase("B")); // another account's, while A is open
        QVERIFY(!QFile::exists(dbPath("B")));
        QVERIFY(module->isOpenFor("A"));

        runTask(module->deleteDatabase("A")); // the open one: closed first
        QVERIFY(!QFile::exists(dbPath("A")));
        QVERIFY_THROWS_EXCEPTION(StateError, module->documentStore());

        // A file another window still uses is not deleted under it.
        auto window = makeModule();
        // Two modules hold C at once, so the delete has to be refused even though the module asked
        // to delete is itself one of the users. The other window must find both its file and its
        // open database as they were.
        runTask(window->openForAccount("C"));
        runTask(module->openForAccount("C"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(module->deleteDatabase("C")));
        QVERIFY(QFile::exists(dbPath("C")));
        QVERIFY(window->isOpenFor("C"));
        runTask(window->dispose());
    }

    void legacyDatabaseIsCopiedOnce() {
        seedEvent(legacyPath("u7"), "u7", "LEGACY");
        // Taken before the first open, to prove that the legacy file is copied and neither moved
        // nor changed.
        const QByteArray legacyBytes = readFile(legacyPath("u7"));

        auto module = makeModule();
        runTask(module->openForAccount("u7"));
        QCOMPARE(eventCount(*module, "u7"), 1);
        QCOMPARE(readFile(legacyPath("u7")), legacyBytes); // the legacy file stays as it was

        // A later open keeps the copy and what was written to it.
        runTask(module->outboxStore()->enqueue(pendingEvent("NEW", "u7", m_clock->nowSeconds())));
        runTask(module->closeCurrent());
        runTask(module->openForAccount("u7"));
        // The two events are LEGACY and NEW. Copying the legacy file again at this open would
        // overwrite NEW and give 1.
        QCOMPARE(eventCount(*module, "u7"), 2);

        // A deliberate delete does not bring the legacy file back.
        runTask(module->deleteDatabase("u7"));
        runTask(module->openForAccount("u7"));
        // A count of 1 would mean that the missing database was filled from the legacy file again,
        // undoing the delete.
        QCOMPARE(eventCount(*module, "u7"), 0);
    }

    void legacyLookupNeedsAPlainFileName() {
        // "x/y" would name a file in a sub-folder of the legacy folder.
        seedEvent(documentsFolder() + "/offline_dbs/vyx_offline_x/y.db", "x/y", "E1");
        auto module = makeModule();
        runTask(module->openForAccount("x/y"));
        // The account opens normally under its safe file name but starts empty, since the legacy
        // file is not looked up for such an id.
        QCOMPARE(eventCount(*module, "x/y"), 0);
    }

    // Each row: a damage, then what the open keeps and reports. Outbox events as "id:status",
    // "id:dead(unreadable)" when set aside; the lost lines by the start of their description.
    void damagedFilesOpen_data() {
        // The enum travels as an int, a type Qt Test can already store in a column; the test casts
        // it back.
        QTest::addColumn<int>("damage");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<QStringList>("lost");
        const QStringList all{"P1", "P2", "P3"};
        QTest::newRow("zeros in a middle document line")
            << int(ZerosInADocumentLine) << QStringList{"P1", "P3"}
            << QStringList{"E1:pending", "E2:succeeded", "E3:pending"} << qint64(0)
            << QStringList{"line 4 (store and key unreadable): unreadable"};
        QTest::newRow("zeros in a middle outbox line")
            << int(ZerosInAnOutboxLine) << all << QStringList{"E1:pending", "E2:dead(unreadable)", "E3:pending"}
            << qint64(0) << QStringList{"line 6 (outbox E2): unreadable"};
        // Compaction puts the documents before the outbox, so all three survive the cut. E2 and E3
        // are gone along with the cursor, and just E1 is left to send.
        QTest::newRow("a truncated compaction file")
            << int(TruncatedCompaction) << all << QStringList{"E1:pending"} << qint64(0)
            << QStringList{
                   "line 6 (store and key unreadable): the file ends 4 lines before the end of its compacted part"};
        // E3 is missing from the events, not dead: its single line is damaged, so no readable
        // record of it exists to be set aside.
        QTest::newRow("a complete garbage last line")
            << int(GarbageLastLine) << all << QStringList{"E1:pending", "E2:succeeded"} << qint64(0)
            << QStringList{"line 9 (outbox E3): unreadable"};
        QTest::newRow("a file of only garbage")
            << int(OnlyGarbage) << QStringList{} << QStringList{} << qint64(0)
            << QStringList{"line 1 (store and key unreadable): not the meta line of a database file"};
        // The line is valid JSON, so the file itself counts as undamaged: no line is lost, no copy
        // is made and the cursor stays. Just the event whose field cannot be used is set aside.
        QTest::newRow("an in-flight event with a field of the wrong kind")
            << int(InflightEventOfWrongKind) << all << QStringList{"E1:dead(unreadable)", "E2:succeeded", "E3:pending"}
            << qint64(500) << QStringList{};
        QTest::newRow("a pending event with a field of the wrong kind")
            << int(PendingEventOfWrongKind) << all << QStringList{"E1:pending", "E2:succeeded", "E3:dead(unreadable)"}
            << qint64(500) << QStringList{};
        QTest::newRow("1e400 in an outbox event")
            << int(NumberBeyondRangeInAnEvent) << all << QStringList{"E1:pending", "E2:dead(unreadable)", "E3:pending"}
            << qint64(0) << QStringList{"line 6 (outbox E2): unreadable (illegal number)"};
        QTest::newRow("1e400 in a document")
            << int(NumberBeyondRangeInADocument) << QStringList{"P1", "P3"}
            << QStringList{"E1:pending", "E2:succeeded", "E3:pending"} << qint64(0)
            << QStringList{"line 4 (documents product:P2): unreadable (illegal number)"};
        QTest::newRow("every line end a carriage return")
            << int(CarriageReturnLineEnds) << all << QStringList{"E1:pending", "E2:succeeded", "E3:pending"}
            << qint64(0) << QStringList{"line 1 (store and key unreadable): the file of"};
    }

    void damagedFilesOpen() {
        QFETCH(int, damage);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, events);
        QFETCH(qint64, cursor);
        QFETCH(QStringList, lost);
        const QString path = writeAccountFile();
        const QByteArray content = damaged(Damage(damage), path);
        writeFile(path, content);

        auto module = makeModule();
        runTask(module->openForAccount("u1"));
        QVERIFY(module->isOpenFor("u1"));
        const auto recovery = module->recovery();
        // A recovery is reported exactly when lines were lost; events set aside for a field of the
        // wrong kind do not count as one.
        QCOMPARE(bool(recovery), !lost.isEmpty());
        if (recovery) {
            // The damaged file is kept, as it was, beside the database.
            QCOMPARE(readFile(recovery->damagedCopyPath), content);
            QVERIFY(recovery->damagedCopyPath.startsWith(path + ".damaged-"));
            QStringList report;
            for (const LostLine &line : recovery->lostLines) report << line.describe();
            // A difference in size ends the test here, which keeps the indexing of both lists in
            // the loop below within range.
            QCOMPARE(report.size(), lost.size());
            for (qsizetype i = 0; i < lost.size(); ++i)
                QVERIFY2(report[i].startsWith(lost[i]), qPrintable(report.join(" | ")));
        }
        QStringList keptDocuments;
        for (const QString &id : QStringList{"P1", "P2", "P3"})
            if (runTask(module->documentStore()->get("product", id))) keptDocuments << id;
        QCOMPARE(keptDocuments, documents);
        QCOMPARE(runTask(module->syncStateStore()->getLastPulledAt("u1", "product")), cursor);
        // Every readable pending event is sent; nothing set aside is.
        QStringList due;
        for (const QString &e : events)
            if (e.endsWith(":pending")) due << e.section(':', 0, 0);
        // Claiming checks two things together: pending events that survived can still be sent, in
        // their order, and dead ones are not handed out.
        QCOMPARE(idsOf(runTask(module->outboxStore()->claimBatch("u1"))), due);
        runTask(module->dispose());

        // The module is disposed first, then the records are read without it, because the stored
        // status and error fields are needed here and not just what the outbox store hands out.
        auto db = DocumentDatabase::open(path);
        QStringList stored;
        for (const DatabaseRecord &r : db->find("outbox")) {
            const QString status = r.value.value("status").toString();
            if (status != "dead") {
                // The claim made above has moved pending events to in flight, and this direct open
                // does not reset them. They are turned back into "pending" to match the expected
                // list.
                stored << r.key + ':' + (status == "inflight" ? QString("pending") : status); // claimed above
                continue;
            }
            stored << r.key + ":dead(" + r.value.value("lastErrorCode").toString() + ')';
            const QString why = r.value.value("lastErrorMessage").toString();
            if (recovery) QVERIFY2(why.contains(recovery->damagedCopyPath), qPrintable(why));   // names the copy
            else QVERIFY2(why.contains("Retry") || why.contains("createdAt"), qPrintable(why)); // names the field
        }
        QCOMPARE(stored, events);
    }

    void failedOpenLeavesTheModuleClosedAndTheFileUnchanged() {
        QDir().mkpath(supportFolder() + "/offline_dbs");
        // A file of a newer version is never touched.
        const QByteArray newer = "{\"version\":1,\"qev_jsonl\":2}\n";
        writeFile(dbPath("B"), newer);
        auto module = makeModule();
        // A is opened first so that the failure also shows what becomes of the previous account:
        // the module ends up with no account open and does not return to A.
        runTask(module->openForAccount("A"));
        try {
            runTask(module->openForAccount("B"));
            QFAIL("the open should have failed");
        } catch (const DatabaseError &e) {
            // The message has to name the file that failed, as the module's own state no longer
            // tells which account was asked for.
            QVERIFY2(e.message().contains(dbPath("B")), qPrintable(e.message()));
        }
        QVERIFY(!module->currentAccountId());
        QVERIFY_THROWS_EXCEPTION(StateError, module->outboxStore());
        QCOMPARE(readFile(dbPath("B")), newer);
        runTask(module->openForAccount("A"));
        QVERIFY(module->isOpenFor("A"));
        runTask(module->closeCurrent());

        // An unreadable event that cannot be set aside (the disk refuses the write) fails the open.
        const QString path = writeAccountFile();
        // The damaged bytes are complete before the write begins, so reading and writing the same
        // path in one statement is in order.
        writeFile(path, damaged(InflightEventOfWrongKind, path));
        const QByteArray before = readFile(path);
        QString error;
        // With the limit at the present size the file can still be read but cannot grow, so the
        // record that would set E1 aside fails to be written.
        withFileSizeLimit(before.size(), [&] {
            try {
                runTask(module->openForAccount("u1"));
            } catch (const DatabaseError &e) {
                error = e.message();
            }
        });
        // The text stays empty if the open did not throw, so this also catches an open that
        // wrongly succeeded.
        QVERIFY2(error.contains(path) && error.contains("E1"), qPrintable(error));
        QVERIFY(!module->currentAccountId());
        QVERIFY_THROWS_EXCEPTION(StateError, module->outboxStore());
        QCOMPARE(readFile(path), before);
        runTask(module->openForAccount("u1")); // the file is not held by the failed open
        // Without the limit the open succeeds. E1 is set aside as dead and E2 has already
        // succeeded, which leaves E3 as the one event to claim.
        QCOMPARE(idsOf(runTask(module->outboxStore()->claimBatch("u1"))), (QStringList{"E3"}));
    }

    void twoWindowsShareTheAccountsDatabase() {
        auto first = makeModule();
        auto second = makeModule();
        runTask(first->openForAccount("u1"));
        runTask(second->openForAccount("u1"));
        runTask(first->outboxStore()->enqueue(pendingEvent("E1", "u1", m_clock->nowSeconds())));
        // The second window sees the event without opening again, so a write through one module
        // reaches the other at once.
        QCOMPARE(eventCount(*second, "u1"), 1);

        runTask(first->dispose());
        // Disposing the first window must not close the database under the second, which still
        // writes to it.
        runTask(second->outboxStore()->enqueue(pendingEvent("E2", "u1", m_clock->nowSeconds())));
        QCOMPARE(eventCount(*second, "u1"), 2);
        runTask(second->dispose());

        auto reopened = makeModule();
        runTask(reopened->openForAccount("u1"));
        // Read by a new module after both windows are gone, so the two events must have reached
        // the file and not just shared memory.
        QCOMPARE(eventCount(*reopened, "u1"), 2);
    }

    void theProviderEntryDisposesItsModule() {
        // The module comes from the provider and is not given the temporary folders. The process
        // id keeps the account name apart from those of other test runs going on at the same time.
        const QString account = "provider-test-" + QString::number(QCoreApplication::applicationPid());
        ProviderContainer container;
        auto module = container.read(offlineModuleProvider);
        QCOMPARE(container.read(offlineModuleProvider), module);
        runTask(module->openForAccount(account));
        // Taken before the invalidation, because the getter itself would throw StateError
        // afterwards and hide whether the database was really closed.
        auto outbox = module->outboxStore();

        container.invalidate(offlineModuleProvider);
        // Checked right after invalidating, with no task run in between, so the module has to be
        // closed by the time the call returns.
        QVERIFY(!module->currentAccountId());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(outbox->countPending(account)));

        auto fresh = container.read(offlineModuleProvider);
        QVERIFY(fresh != module);
        // Removes the database made above, which the temporary folder's clean-up would not reach.
        runTask(fresh->deleteDatabase(account));
    }
};

QEV_TEST_CLASS(OfflineModuleTest)
#include "test_offline_module.moc"
