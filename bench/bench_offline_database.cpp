// The offline document database against SQLite (WAL, synchronous FULL) doing the same work on
// the same records: opening an account's database of 25,000 documents and 5,000 outbox events
// in which a quarter of the file's lines are obsolete; durable outbox enqueues (p50/p99 over
// many, taken in turn with SQLite's, each followed by the acknowledgement of the one before, so
// compactions come and go among them; and the one that sets off a compaction); one claim of 50
// due events. The goals are printed as ratios at the end.
//
// Files live in a temporary folder under $QEV_BENCH_DIR (default: the system's temporary folder),
// which must be on a real disk for the durable writes to mean anything.

#include "bench_cpu.h"
#include "bench_fixtures.h"
#include "core/offline/database_core.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_document.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_event.h"
#include "core/offline/outbox_store.h"
#include "core/utils/clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

using namespace qev;

namespace {

constexpr int kDocuments = 25000;
constexpr int kEvents = 5000;
constexpr int kObsoleteDocumentLines = 8000; // with the events' 2,000: 10,000 of 40,001 lines
constexpr int kObsoleteEventLines = 2000;
constexpr int kDueEvents = 400;
constexpr int kFailedLaterEvents = 100;
const QString kAccount = QStringLiteral("u1");
const qint64 kNow = 1765000000;

using Clock = std::chrono::steady_clock;
double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

OfflineDocument makeDocument(int i, int version) {
    OfflineDocument d;
    d.id = QStringLiteral("P%1").arg(i);
    d.entity = i % 5 == 0 ? QStringLiteral("customer") : QStringLiteral("product");
    d.data = QJsonObject{
        {"product_id", d.id},
        {"product_name", QStringLiteral("Cà phê sữa đá %1").arg(i)},
        {"product_code", QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'))},
        {"barcode", QStringLiteral("893%1").arg(i, 10, 10, QLatin1Char('0'))},
        {"price", 25000 + version * 1000},
        {"unit_name", QStringLiteral("Ly")},
        {"is_active", true},
        {"description", QStringLiteral("Pha phin truyền thống, đá viên, sữa đặc.")},
        {"upd_dttm", QStringLiteral("2025-05-01 10:00:00")},
        {"updatedAt", kNow - 1000 + version},
        {"units",
         QJsonArray{QJsonObject{{"product_unit_id", "U1"}, {"unit_name", "Ly"}, {"quantity", 1}, {"price", 25000}}}}};
    d.meta = OfflineMeta{kAccount, kNow - 5000, kNow - 1000 + version, false};
    d.sync = OfflineSync{SyncState::synced, kNow - 1000 + version, kNow - 900, std::nullopt};
    return d;
}

OutboxEvent makeEvent(const QString &id, qint64 createdAt) {
    QJsonArray lines;
    for (int i = 0; i < 4; ++i)
        lines.append(QJsonObject{
            {"product_id", QStringLiteral("P%1").arg(i)}, {"quantity", i + 1}, {"price", 25000}, {"note", ""}});
    OutboxEvent e;
    e.id = id;
    e.accountId = kAccount;
    e.entity = QStringLiteral("invoice");
    e.entityId = id;
    e.payload = QJsonObject{
        {"locationId", 12}, {"total_amount", 250000}, {"payment_method", "cash"}, {"details", lines}};
    e.createdAt = e.updatedAt = e.nextRetryAt = createdAt;
    e.idempotencyKey = QStringLiteral("invoice|create|HD") + id;
    return e;
}

// Status of the i-th seeded event in its final version.
OutboxEvent finalEvent(int i) {
    OutboxEvent e = makeEvent(QStringLiteral("EV%1").arg(i, 5, 10, QLatin1Char('0')), kNow - 100000 + i);
    if (i < kDueEvents) return e; // pending, due
    if (i < kDueEvents + kFailedLaterEvents)
        return e.copyWithStatus(OutboxStatus::failed, kNow, 3, kNow + 3600, QString("CONNECTIONERROR"),
                                QString("No internet connection"));
    return e.copyWithStatus(OutboxStatus::succeeded, e.createdAt + 5);
}

class SqliteDb {
public:
    explicit SqliteDb(const QString &path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
    }
    ~SqliteDb() { sqlite3_close_v2(m_db); }
    void exec(const char *sql) {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "sqlite error";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    sqlite3_stmt *prepare(const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    void step(sqlite3_stmt *stmt) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

void bindText(sqlite3_stmt *s, int i, const QByteArray &text) {
    sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void sqliteInsertEvent(SqliteDb &db, sqlite3_stmt *insert, const OutboxEvent &e) {
    bindText(insert, 1, e.id.toUtf8());
    bindText(insert, 2, e.accountId.toUtf8());
    bindText(insert, 3, outboxStatusName(e.status).toUtf8());
    sqlite3_bind_int64(insert, 4, e.nextRetryAt);
    sqlite3_bind_int64(insert, 5, e.createdAt);
    bindText(insert, 6, e.toJsonBytes());
    db.step(insert);
}

const char *kInsertEvent =
    "INSERT OR REPLACE INTO outbox(id, account_id, status, next_retry_at, created_at, value) VALUES(?,?,?,?,?,?)";

// The two prepared databases, built once: the same records and the same history of writes.
struct Fixture {
    QTemporaryDir dir;
    QString docdbPath;
    QString sqlitePath;

    Fixture() : dir(QDir(qEnvironmentVariable("QEV_BENCH_DIR", QDir::tempPath())).filePath("qev-bench-XXXXXX")) {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        dir.setAutoRemove(!qEnvironmentVariableIsSet("QEV_BENCH_KEEP")); // to look at the files afterwards
        docdbPath = dir.filePath("seed.db");
        sqlitePath = dir.filePath("seed.sqlite");
        buildDocdb();
        buildSqlite();
    }

    void buildDocdb() {
        // Written line by line as the database writes them: older versions first, then the last.
        QFile f(docdbPath);
        f.open(QIODevice::WriteOnly);
        f.write("{\"version\":1,\"qev_jsonl\":1}\n");
        auto line = [&](const QString &store, const QString &key, const QByteArray &json) {
            f.write(databaseLine(PendingWrite{store, key, false, {}, json}));
        };
        for (int i = 0; i < kObsoleteDocumentLines; ++i) {
            const OfflineDocument d = makeDocument(i, 0);
            line("documents", d.entity + ':' + d.id, d.toJsonBytes());
        }
        for (int i = 0; i < kObsoleteEventLines; ++i) {
            const OutboxEvent e = makeEvent(QStringLiteral("EV%1").arg(kEvents - 1 - i, 5, 10, QLatin1Char('0')),
                                            kNow - 100000 + kEvents - 1 - i);
            line("outbox", e.id, e.copyWithStatus(OutboxStatus::inflight, kNow).toJsonBytes());
        }
        for (int i = 0; i < kDocuments; ++i) {
            const OfflineDocument d = makeDocument(i, 1);
            line("documents", d.entity + ':' + d.id, d.toJsonBytes());
        }
        for (int i = 0; i < kEvents; ++i) {
            const OutboxEvent e = finalEvent(i);
            line("outbox", e.id, e.toJsonBytes());
        }
    }

    void buildSqlite() {
        SqliteDb db(sqlitePath);
        db.exec(
            "CREATE TABLE documents(key TEXT PRIMARY KEY, entity TEXT NOT NULL, deleted INTEGER NOT NULL, value TEXT NOT NULL)");
        db.exec("CREATE TABLE outbox(id TEXT PRIMARY KEY, account_id TEXT NOT NULL, status TEXT NOT NULL, "
                "next_retry_at INTEGER NOT NULL, created_at INTEGER NOT NULL, value TEXT NOT NULL)");
        db.exec("CREATE INDEX outbox_status ON outbox(status, account_id, next_retry_at)");
        db.exec("BEGIN");
        sqlite3_stmt *doc = db.prepare("INSERT OR REPLACE INTO documents(key, entity, deleted, value) VALUES(?,?,0,?)");
        auto putDoc = [&](const OfflineDocument &d) {
            bindText(doc, 1, (d.entity + ':' + d.id).toUtf8());
            bindText(doc, 2, d.entity.toUtf8());
            bindText(doc, 3, d.toJsonBytes());
            db.step(doc);
        };
        sqlite3_stmt *event = db.prepare(kInsertEvent);
        for (int i = 0; i < kObsoleteDocumentLines; ++i) putDoc(makeDocument(i, 0));
        for (int i = 0; i < kObsoleteEventLines; ++i)
            sqliteInsertEvent(db, event,
                              makeEvent(QStringLiteral("EV%1").arg(kEvents - 1 - i, 5, 10, QLatin1Char('0')),
                                        kNow - 100000 + kEvents - 1 - i)
                                  .copyWithStatus(OutboxStatus::inflight, kNow));
        for (int i = 0; i < kDocuments; ++i) putDoc(makeDocument(i, 1));
        for (int i = 0; i < kEvents; ++i) sqliteInsertEvent(db, event, finalEvent(i));
        sqlite3_finalize(doc);
        sqlite3_finalize(event);
        db.exec("COMMIT");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }

    // A fresh copy of a prepared file, for benchmarks that write.
    QString copy(const QString &from, const QString &name) const {
        const QString to = dir.filePath(name);
        QFile::remove(to);
        QFile::remove(to + "-wal");
        QFile::remove(to + "-shm");
        QFile::copy(from, to);
        // On the disk before any timing: the first durable commit would flush the whole copy.
        QFile copied(to);
        if (copied.open(QIODevice::ReadWrite)) ::fsync(copied.handle());
        return to;
    }
};

Fixture &fixture() {
    static Fixture &f = bench::holdUntilExit(std::make_unique<Fixture>());
    return f;
}

void reportPercentiles(benchmark::State &state, std::vector<double> micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double p) { return micros[std::min(micros.size() - 1, size_t(p * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// --- open ---------------------------------------------------------------------------------------

double residentMegabytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_Open_Docdb(benchmark::State &state) {
    const QString path = fixture().docdbPath;
    double memory = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto db = DocumentDatabase::open(path);
        benchmark::DoNotOptimize(db->count("outbox"));
        memory = std::max(memory, residentMegabytes() - before);
        db->close();
    }
    state.counters["lines"] = 1 + kDocuments + kEvents + kObsoleteDocumentLines + kObsoleteEventLines;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["memory_MB"] = memory;
}

// What an account's first open in the application does: the file opened, the outbox's status index
// built, unreadable events looked for and in-flight ones reset.
void BM_OpenForAccount_Docdb(benchmark::State &state) {
    QTemporaryDir support(fixture().dir.filePath("support-XXXXXX"));
    const QString folder = QDir(support.path()).filePath(DatabaseFileProvider::folderName);
    QDir().mkpath(folder);
    QFile::copy(fixture().docdbPath, QDir(folder).filePath(DatabaseFileProvider::fileNameFor(kAccount)));
    // Opened once first, so that every timed open finds the file as the application leaves it.
    OfflineModule module(std::make_shared<DatabaseFileProvider>(support.path(), support.path()));
    QCoro::waitFor(module.openForAccount(kAccount));
    QCoro::waitFor(module.closeCurrent());
    for (auto _ : state) {
        QCoro::waitFor(module.openForAccount(kAccount));
        benchmark::DoNotOptimize(QCoro::waitFor(module.outboxStore()->countPending(kAccount)));
        state.PauseTiming();
        QCoro::waitFor(module.closeCurrent());
        state.ResumeTiming();
    }
}

// SQLite reads pages on demand: opening, setting the journal mode and a first query over the
// outbox is what an application would do before its first claim.
void BM_Open_Sqlite(benchmark::State &state) {
    const QString path = fixture().sqlitePath;
    for (auto _ : state) {
        SqliteDb db(path);
        sqlite3_stmt *count = db.prepare("SELECT count(*) FROM outbox WHERE status='pending' AND account_id='u1'");
        sqlite3_step(count);
        benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
        sqlite3_finalize(count);
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// For comparison with the in-memory engine: SQLite reading every stored value once after opening.
void BM_OpenAndReadAll_Sqlite(benchmark::State &state) {
    const QString path = fixture().sqlitePath;
    for (auto _ : state) {
        SqliteDb db(path);
        qint64 bytes = 0;
        for (const char *sql : {"SELECT value FROM documents", "SELECT value FROM outbox"}) {
            sqlite3_stmt *all = db.prepare(sql);
            while (sqlite3_step(all) == SQLITE_ROW) bytes += sqlite3_column_bytes(all, 0);
            sqlite3_finalize(all);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// What an engine that keeps parsed records in memory must do on top: SQLite reading every value
// and parsing it into a JSON object.
void BM_OpenAndParseAll_Sqlite(benchmark::State &state) {
    const QString path = fixture().sqlitePath;
    for (auto _ : state) {
        SqliteDb db(path);
        std::vector<QJsonObject> values;
        values.reserve(kDocuments + kEvents);
        for (const char *sql : {"SELECT value FROM documents", "SELECT value FROM outbox"}) {
            sqlite3_stmt *all = db.prepare(sql);
            while (sqlite3_step(all) == SQLITE_ROW) {
                const QByteArray value = QByteArray::fromRawData(static_cast<const char *>(sqlite3_column_blob(all, 0)),
                                                                 sqlite3_column_bytes(all, 0));
                values.push_back(QJsonDocument::fromJson(value).object());
            }
            sqlite3_finalize(all);
        }
        benchmark::DoNotOptimize(values.size());
    }
}

// --- durable enqueue ------------------------------------------------------------------------------

// The application's own loop between two sales: what it does besides (a finished background
// compaction is put in place here).
void runEventLoop() { QCoreApplication::processEvents(); }

// Durable enqueues into both databases in turn, so that both meet the same load of the machine:
// each iteration times one enqueue into each (which goes first alternates), then acknowledges
// (untimed) the event before it, which makes obsolete lines: compactions start and finish among
// the enqueues, the first one at once (a quarter of the seeded file is obsolete), as SQLite's
// checkpoints do among its commits. Manual time: the document database's enqueue.
void BM_Enqueue_SideBySide(benchmark::State &state) {
    auto db = DocumentDatabase::open(fixture().copy(fixture().docdbPath, "enqueue.db"));
    auto clock = std::make_shared<SystemClock>();
    OutboxStore outbox(db, clock);
    SqliteDb sqlite(fixture().copy(fixture().sqlitePath, "enqueue.sqlite"));
    sqlite3_stmt *insert = sqlite.prepare(kInsertEvent);
    std::vector<double> ours, theirs;
    int n = 0;
    int compactions = 0;
    for (auto _ : state) {
        const OutboxEvent e = makeEvent(QStringLiteral("N%1").arg(n++), kNow);
        double us = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + n) % 2 == 0) {
                const bool compacting = db->isCompacting();
                const auto start = Clock::now();
                QCoro::waitFor(outbox.enqueue(e));
                us = microsSince(start);
                ours.push_back(us);
                compactions += !compacting && db->isCompacting();
            } else {
                const auto start = Clock::now();
                sqliteInsertEvent(sqlite, insert, e);
                theirs.push_back(microsSince(start));
            }
        }
        state.SetIterationTime(us / 1e6);
        if (n > 1) {
            const OutboxEvent previous = makeEvent(QStringLiteral("N%1").arg(n - 2), kNow);
            QCoro::waitFor(outbox.ackSuccess(previous.id));
            sqliteInsertEvent(sqlite, insert, previous.copyWithStatus(OutboxStatus::succeeded, kNow));
        }
        runEventLoop();
    }
    sqlite3_finalize(insert);
    reportPercentiles(state, ours);
    std::sort(theirs.begin(), theirs.end());
    if (!theirs.empty()) {
        state.counters["sqlite_p50_us"] = theirs[theirs.size() / 2];
        state.counters["sqlite_p99_us"] = theirs[std::min(theirs.size() - 1, size_t(0.99 * double(theirs.size())))];
    }
    state.counters["compactions"] = compactions;
}

// The first enqueue into the seeded file: 25 % of its lines are obsolete, so this commit also
// sets off the rewrite of the whole file (30,000 records). Timed: what the caller's thread spends
// in the enqueue; "background_ms" is how long the new file then takes to be written and put in
// place while the event loop runs, "put_in_place_ms" the longest turn of the loop that does the
// latter (on the caller's thread).
void BM_EnqueueWithCompaction_Docdb(benchmark::State &state) {
    auto clock = std::make_shared<SystemClock>();
    double background = 0, finish = 0;
    for (auto _ : state) {
        auto db = DocumentDatabase::open(fixture().copy(fixture().docdbPath, "compact.db"));
        OutboxStore outbox(db, clock);
        const int linesBefore = db->lineCount();
        const auto start = Clock::now();
        QCoro::waitFor(outbox.enqueue(makeEvent("X", kNow)));
        state.SetIterationTime(microsSince(start) / 1e6);
        const auto backgroundStart = Clock::now();
        while (db->isCompacting()) {
            // The event loop's turn that puts the new file in place runs on the caller's thread too.
            const auto turn = Clock::now();
            QCoreApplication::processEvents();
            if (!db->isCompacting()) finish = std::max(finish, microsSince(turn) / 1e3);
            else QThread::msleep(1);
        }
        background = std::max(background, microsSince(backgroundStart) / 1e3);
        if (db->lineCount() >= linesBefore) state.SkipWithError("no compaction happened");
    }
    state.counters["background_ms"] = background;
    state.counters["put_in_place_ms"] = finish;
}

// --- claim ---------------------------------------------------------------------------------------

void BM_Claim_Docdb(benchmark::State &state) {
    auto db = DocumentDatabase::open(fixture().copy(fixture().docdbPath, "claim.db"));
    auto clock = std::make_shared<SystemClock>();
    OutboxStore outbox(db, clock);
    QCoro::waitFor(outbox.enqueue(makeEvent("warm-up", kNow)));
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        const QList<OutboxEvent> claimed = QCoro::waitFor(outbox.claimBatch(kAccount));
        const double us = microsSince(start);
        if (claimed.size() != 50) state.SkipWithError("expected 50 due events");
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
        QCoro::waitFor(outbox.resetInflight(kAccount));
    }
    reportPercentiles(state, micros);
}

void BM_Claim_Sqlite(benchmark::State &state) {
    SqliteDb db(fixture().copy(fixture().sqlitePath, "claim.sqlite"));
    sqlite3_stmt *due = db.prepare(
        "SELECT id, value FROM outbox WHERE status IN ('pending','failed') AND account_id=? AND next_retry_at<=? "
        "ORDER BY next_retry_at, created_at LIMIT 50");
    sqlite3_stmt *update = db.prepare("UPDATE outbox SET status='inflight', value=? WHERE id=?");
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        db.exec("BEGIN IMMEDIATE");
        bindText(due, 1, kAccount.toUtf8());
        sqlite3_bind_int64(due, 2, now);
        QList<OutboxEvent> claimed;
        while (sqlite3_step(due) == SQLITE_ROW) {
            const QByteArray value(static_cast<const char *>(sqlite3_column_blob(due, 1)),
                                   sqlite3_column_bytes(due, 1));
            claimed.append(OutboxEvent::fromJson(QJsonDocument::fromJson(value).object())
                               .copyWithStatus(OutboxStatus::inflight, now));
        }
        sqlite3_reset(due);
        for (const OutboxEvent &e : claimed) {
            bindText(update, 1, e.toJsonBytes());
            bindText(update, 2, e.id.toUtf8());
            db.step(update);
        }
        db.exec("COMMIT");
        const double us = microsSince(start);
        if (claimed.size() != 50) state.SkipWithError("expected 50 due events");
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
        db.exec("UPDATE outbox SET status='pending' WHERE status='inflight'");
    }
    sqlite3_finalize(due);
    sqlite3_finalize(update);
    reportPercentiles(state, micros);
}

// --- a shop's and a chain's data, opened in a fresh process --------------------------------------

// The documents a first pull leaves for `products` products and `customers` customers, with a
// third of them written twice (older versions first, as later pulls leave them), and 1,000
// outbox events: our file and SQLite's, built once per size.
struct ScaleFiles {
    QString docdb;
    QString sqlite;
};

OfflineDocument scaleDocument(int i, int products, int version) {
    OfflineDocument d = makeDocument(i, version);
    const bool product = i < products;
    d.entity = product ? QStringLiteral("product") : QStringLiteral("customer");
    d.id = (product ? QStringLiteral("P%1") : QStringLiteral("C%1")).arg(i);
    return d;
}

const ScaleFiles &scaleFiles(int products, int customers) {
    static std::map<std::pair<int, int>, ScaleFiles> built;
    ScaleFiles &files = built[{products, customers}];
    if (!files.docdb.isEmpty()) return files;
    const int total = products + customers;
    const QString name = QStringLiteral("scale-%1-%2").arg(products).arg(customers);
    files.docdb = fixture().dir.filePath(name + ".db");
    files.sqlite = fixture().dir.filePath(name + ".sqlite");
    {
        QFile f(files.docdb);
        f.open(QIODevice::WriteOnly);
        f.write("{\"version\":1,\"qev_jsonl\":1}\n");
        auto document = [&](const OfflineDocument &d) {
            f.write(databaseLine(PendingWrite{"documents", d.entity + ':' + d.id, false, {}, d.toJsonBytes()}));
        };
        for (int i = 0; i < total / 3; ++i) document(scaleDocument(i * 3, products, 0));
        for (int i = 0; i < total; ++i) document(scaleDocument(i, products, 1));
        for (int i = 0; i < 1000; ++i) {
            const OutboxEvent e = finalEvent(i);
            f.write(databaseLine(PendingWrite{"outbox", e.id, false, {}, e.toJsonBytes()}));
        }
    }
    SqliteDb db(files.sqlite);
    db.exec(
        "CREATE TABLE documents(key TEXT PRIMARY KEY, entity TEXT NOT NULL, deleted INTEGER NOT NULL, value TEXT NOT NULL)");
    db.exec("CREATE TABLE outbox(id TEXT PRIMARY KEY, account_id TEXT NOT NULL, status TEXT NOT NULL, "
            "next_retry_at INTEGER NOT NULL, created_at INTEGER NOT NULL, value TEXT NOT NULL)");
    db.exec("BEGIN");
    sqlite3_stmt *doc = db.prepare("INSERT OR REPLACE INTO documents(key, entity, deleted, value) VALUES(?,?,0,?)");
    for (int i = 0; i < total; ++i) {
        const OfflineDocument d = scaleDocument(i, products, 1);
        bindText(doc, 1, (d.entity + ':' + d.id).toUtf8());
        bindText(doc, 2, d.entity.toUtf8());
        bindText(doc, 3, d.toJsonBytes());
        db.step(doc);
    }
    sqlite3_finalize(doc);
    sqlite3_stmt *event = db.prepare(kInsertEvent);
    for (int i = 0; i < 1000; ++i) sqliteInsertEvent(db, event, finalEvent(i));
    sqlite3_finalize(event);
    db.exec("COMMIT");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return files;
}

// In the child process: what a till does with its data after starting. Ours: open, count each
// entity's documents and list every document. SQLite's yardstick: open and parse every value.
// Prints the milliseconds taken and the memory the data then keeps (resident, above the start):
// ours once the list is dropped (the database's own), SQLite's with its parsed values held, as an
// engine keeping them would.
int freshOpenChild(const QString &engine, const QString &path) {
    const double before = residentMegabytes();
    const double cpuStart = bench::processCpuMillis();
    const auto start = Clock::now();
    qsizetype records = 0;
    std::vector<QJsonObject> values;
    if (engine == QLatin1String("docdb")) {
        // Each phase's wall and CPU (all threads) milliseconds, for QEV_BENCH_PHASES.
        std::vector<std::pair<double, double>> phases;
        const auto phase = [&] { phases.emplace_back(microsSince(start) / 1e3, bench::processCpuMillis() - cpuStart); };
        auto db = DocumentDatabase::open(path);
        phase();
        DocumentStore documents(db, std::make_shared<SystemClock>());
        phase();
        for (const char *entity : {"product", "customer"}) records += QCoro::waitFor(documents.count(entity));
        phase();
        // Timed with the list still held, as SQLite's parsed values are.
        QList<DatabaseRecord> all = db->find("documents");
        for (const DatabaseRecord &r : all) records += r.value.size() > 0;
        phase();
        const double ms = phases.back().first;
        const double cpu = phases.back().second;
        if (qEnvironmentVariableIsSet("QEV_BENCH_PHASES")) {
            const char *names[] = {"open", "indexes", "counts", "list"};
            std::pair<double, double> previous{0, 0};
            for (size_t i = 0; i < phases.size(); ++i) {
                std::fprintf(stderr, "%s %.0f ms (CPU %.0f)%s", names[i], phases[i].first - previous.first,
                             phases[i].second - previous.second, i + 1 < phases.size() ? ", " : "\n");
                previous = phases[i];
            }
        }
        all = {};
        malloc_trim(0); // what was freed goes back, so that what stays is what the database keeps
        std::printf("%f %f %lld %f\n", ms, residentMegabytes() - before, static_cast<long long>(records), cpu);
    } else {
        SqliteDb db(path);
        sqlite3_stmt *all = db.prepare("SELECT value FROM documents");
        while (sqlite3_step(all) == SQLITE_ROW) {
            const QByteArray value = QByteArray::fromRawData(static_cast<const char *>(sqlite3_column_blob(all, 0)),
                                                             sqlite3_column_bytes(all, 0));
            values.push_back(QJsonDocument::fromJson(value).object());
        }
        sqlite3_finalize(all);
        records = qsizetype(values.size());
        const double ms = microsSince(start) / 1e3;
        std::printf("%f %f %lld %f\n", ms, residentMegabytes() - before, static_cast<long long>(records),
                    bench::processCpuMillis() - cpuStart);
    }
    std::fflush(stdout);
    return 0;
}

void runFreshOpen(benchmark::State &state, const char *engine) {
    const int products = int(state.range(0));
    const int customers = int(state.range(1));
    const ScaleFiles &files = scaleFiles(products, customers);
    const QString path = QLatin1String(engine) == QLatin1String("docdb") ? files.docdb : files.sqlite;
    double memory = 0;
    double cpu = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel); // QEV_BENCH_PHASES
        child.start(QCoreApplication::applicationFilePath(), {"--fresh-open", QString::fromLatin1(engine), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 4) {
            state.SkipWithError("the child process said nothing");
            return;
        }
        state.SetIterationTime(figures[0].toDouble() / 1e3);
        memory = std::max(memory, figures[1].toDouble());
        cpu += figures[3].toDouble();
    }
    state.counters["memory_MB"] = memory;
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_FreshOpen_Docdb(benchmark::State &state) { runFreshOpen(state, "docdb"); }
void BM_FreshOpenParseAll_Sqlite(benchmark::State &state) { runFreshOpen(state, "sqlite"); }

// The first enqueue into a shop's or a chain's file, a quarter of whose lines are obsolete: it
// sets off the compaction of the whole file. Timed: the caller's thread in the enqueue, and the
// longest turn of its event loop until the new file is in place (each must stay within a frame);
// the sales enqueued meanwhile are timed apart.
void BM_EnqueueWithCompactionAtScale_Docdb(benchmark::State &state) {
    const ScaleFiles &files = scaleFiles(int(state.range(0)), int(state.range(1)));
    auto clock = std::make_shared<SystemClock>();
    double longestTurn = 0, enqueue = 0, longestSale = 0, longestQuietSale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = DocumentDatabase::open(fixture().copy(files.docdb, "compact-scale.db"));
        OutboxStore outbox(db, clock);
        state.ResumeTiming();
        const auto start = Clock::now();
        QCoro::waitFor(outbox.enqueue(makeEvent("X", kNow)));
        const double us = microsSince(start);
        state.SetIterationTime(us / 1e6);
        enqueue = std::max(enqueue, us / 1e3);
        if (!db->isCompacting()) state.SkipWithError("no compaction happened");
        // Sales go on meanwhile: each is a durable enqueue on the caller's thread, timed apart
        // from the turn (its flush to the disk is the sale's own), and timed again with no
        // compaction running, as a yardstick.
        auto sale = [&] {
            const auto at = Clock::now();
            QCoro::waitFor(outbox.enqueue(makeEvent(QStringLiteral("Y%1").arg(at.time_since_epoch().count()), kNow)));
            return microsSince(at) / 1e3;
        };
        int sales = 0;
        while (db->isCompacting()) {
            const auto turn = Clock::now();
            QCoreApplication::processEvents();
            longestTurn = std::max(longestTurn, microsSince(turn) / 1e3);
            longestSale = std::max(longestSale, sale());
            ++sales;
            QThread::msleep(2);
        }
        state.PauseTiming();
        for (int i = 0; i < sales && !db->isCompacting(); ++i) {
            longestQuietSale = std::max(longestQuietSale, sale());
            QThread::msleep(2);
        }
        db->close();
        state.ResumeTiming();
    }
    state.counters["longest_enqueue_ms"] = enqueue;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["longest_sale_ms"] = longestSale;
    state.counters["longest_quiet_sale_ms"] = longestQuietSale;
}

} // namespace

BENCHMARK(BM_Open_Docdb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenForAccount_Docdb)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Open_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndReadAll_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndParseAll_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enqueue_SideBySide)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_EnqueueWithCompaction_Docdb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Claim_Docdb)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);
BENCHMARK(BM_Claim_Sqlite)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);
BENCHMARK(BM_FreshOpen_Docdb)
    ->Args({5000, 20000})
    ->Args({50000, 200000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_FreshOpenParseAll_Sqlite)
    ->Args({5000, 20000})
    ->Args({50000, 200000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_EnqueueWithCompactionAtScale_Docdb)
    ->Args({5000, 20000})
    ->Args({50000, 200000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

namespace {

// Keeps every run's figures so that the goals can be printed as ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) m_runs[run.benchmark_name()] = run;
    }

    void printRatios() const {
        std::printf("\nGoals (lower is better):\n");
        ratio("open, 25,000 documents + 5,000 events, 25 percent obsolete", time("BM_Open_Docdb"),
              time("BM_OpenAndParseAll_Sqlite"), "SQLite open + parse every value", 1.0);
        ratio("open for an account (outbox index, checks, reset)", time("BM_OpenForAccount_Docdb"),
              time("BM_OpenAndParseAll_Sqlite"), "SQLite open + parse every value", 1.0);
        ratio("durable enqueue p50", counter("BM_Enqueue_SideBySide", "p50_us"),
              counter("BM_Enqueue_SideBySide", "sqlite_p50_us"), "SQLite WAL + synchronous=FULL one-row commit p50", 0);
        ratio("durable enqueue p99, compactions included", counter("BM_Enqueue_SideBySide", "p99_us"),
              counter("BM_Enqueue_SideBySide", "sqlite_p99_us"), "SQLite WAL + synchronous=FULL one-row commit p99",
              1.0);
        if (const double ms = time("BM_EnqueueWithCompaction_Docdb"); ms > 0)
            std::printf(
                "  enqueue that sets off a compaction: %.2f ms on the caller's thread, then %.2f ms to put the new file in place "
                "(a frame is 16.7 ms); the file written in the background in %.0f ms\n",
                ms, counter("BM_EnqueueWithCompaction_Docdb", "put_in_place_ms"),
                counter("BM_EnqueueWithCompaction_Docdb", "background_ms"));
        ratio("claim of 50 due events p99", counter("BM_Claim_Docdb", "p99_us"), counter("BM_Claim_Sqlite", "p99_us"),
              "SQLite claim p99", 0);
        for (const char *size : {"/5000/20000", "/50000/200000"}) {
            const std::string ours = std::string("BM_FreshOpen_Docdb") + size;
            const std::string theirs = std::string("BM_FreshOpenParseAll_Sqlite") + size;
            std::printf("  %s:\n", size);
            ratio("    fresh process: open, count and list every document (ms)", time(ours), time(theirs),
                  "SQLite open + parse every value", 1.0);
            ratio("    the same in CPU of all threads (ms)", counter(ours, "cpu_ms"), counter(theirs, "cpu_ms"),
                  "SQLite open + parse every value, CPU of all threads", 1.0);
            ratio("    memory above the start (MB) against the file's size", counter(ours, "memory_MB"),
                  counter(ours, "file_MB"), "MB", 2.0);
            ratio("    SQLite's memory for its parsed values against ours (MB)", counter(theirs, "memory_MB"),
                  counter(ours, "memory_MB"), "MB", 0);
            const std::string compaction = std::string("BM_EnqueueWithCompactionAtScale_Docdb") + size;
            ratio("    enqueue that sets off a compaction, caller's ms against a frame", time(compaction), 16.7,
                  "16.7 ms", 1.0);
            ratio("    longest event-loop turn until it is in place, against a frame",
                  counter(compaction, "longest_turn_ms"), 16.7, "16.7 ms", 1.0);
            ratio("    longest durable enqueue of a sale meanwhile (ms), against the same with no compaction running",
                  counter(compaction, "longest_sale_ms"), counter(compaction, "longest_quiet_sale_ms"), "ms", 0);
        }
        ratio("growth of the fresh open from a shop to a chain (10x the data)", time("BM_FreshOpen_Docdb/50000/200000"),
              10 * time("BM_FreshOpen_Docdb/5000/20000"), "10x the shop's", 1.0);
    }

private:
    std::map<std::string, Run> m_runs;

    // The run of a benchmark by its name and arguments (what follows them in its full name, such as
    // "/min_time:2.000", left out).
    std::map<std::string, Run>::const_iterator find(const std::string &name) const {
        for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
            const std::string &full = it->first;
            if (full.compare(0, name.size(), name) == 0 &&
                (full.size() == name.size() || (full[name.size()] == '/' && !std::isdigit(full[name.size() + 1]))))
                return it;
        }
        return m_runs.end();
    }

    // Milliseconds per iteration, or 0 when the benchmark did not run.
    double time(const std::string &name) const {
        const auto it = find(name);
        if (it == m_runs.end() || it->second.error_occurred) return 0;
        return it->second.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
               benchmark::GetTimeUnitMultiplier(it->second.time_unit);
    }
    double counter(const std::string &name, const std::string &key) const {
        const auto it = find(name);
        if (it == m_runs.end() || it->second.error_occurred) return 0;
        const auto c = it->second.counters.find(key);
        return c == it->second.counters.end() ? 0 : double(c->second);
    }
    static void ratio(const char *what, double ours, double theirs, const char *against, double goal) {
        if (ours <= 0 || theirs <= 0) return;
        std::printf("  %s: %.3g against %.3g (%s) = %.2fx", what, ours, theirs, against, ours / theirs);
        if (goal > 0) std::printf(" (goal: at most %.1fx, %s)", goal, ours / theirs <= goal ? "met" : "NOT met");
        std::printf("\n");
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--fresh-open") == 0)
        return freshOpenChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    bench::releaseFixtures();
    return 0;
}
