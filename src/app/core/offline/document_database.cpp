/*
 * Reads and writes are passed on to a DatabaseCore that the handles on one file share; what is
 * decided here is whether a call may go ahead and when a batch ends. Calls on a handle reach the
 * core through core(), which throws once the handle is closed. Single writes become a PendingWrite
 * and go through commitOne(), while transaction() in the header collects its changes and commits
 * them itself.
 */
#include "core/offline/document_database.h"

#include "core/offline/database_core.h"
#include "core/offline/database_error.h"

#include <QDebug>

namespace qev {

std::shared_ptr<DocumentDatabase> DocumentDatabase::open(const QString &path, const SalvagePolicy &policy) {
    auto core = DatabaseCore::acquire(path, policy);
    // The path is copied out first because the next statement moves `core`, and the arguments of
    // one call have no fixed order.
    const QString normalized = core->path();
    return std::shared_ptr<DocumentDatabase>(new DocumentDatabase(std::move(core), normalized));
}

void DocumentDatabase::deleteFile(const QString &path) { DatabaseCore::deleteFile(path); }

DocumentDatabase::DocumentDatabase(std::shared_ptr<DatabaseCore> core, QString path)
    : m_core(std::move(core)), m_path(std::move(path)) {}

DocumentDatabase::~DocumentDatabase() = default;

void DocumentDatabase::close() { m_core.reset(); }

DatabaseCore &DocumentDatabase::core() const {
    if (!m_core) throw DatabaseError(QStringLiteral("The offline database %1 is closed").arg(m_path));
    return *m_core;
}

std::optional<QJsonObject> DocumentDatabase::get(const QString &store, const QString &key) const {
    return core().get(store, key);
}

QList<DatabaseRecord> DocumentDatabase::find(const QString &store, const DatabaseQuery &query) const {
    return core().find(store, query, {});
}

int DocumentDatabase::count(const QString &store, const DatabaseFilter &filter) const {
    return core().count(store, filter, {});
}

void DocumentDatabase::commitOne(PendingWrite write) {
    DatabaseCore &c = core();
    // The counter sits on the shared core, so a transaction begun through another handle on the
    // same file blocks this write too.
    if (c.openTransactions > 0)
        throw DatabaseError(QStringLiteral("A transaction is already running on the offline database"));
    c.commit({std::move(write)});
}

void DocumentDatabase::put(const QString &store, const QString &key, const QJsonObject &value) {
    commitOne(pendingValue(store, key, value));
}

void DocumentDatabase::putJson(const QString &store, const QString &key, const QByteArray &json) {
    commitOne(pendingText(store, key, json));
}

void DocumentDatabase::putWrittenJson(const QString &store, const QString &key, QByteArray json) {
    // The value stays empty and the last flag false, so commit() applies the record from its text
    // without a parsed value.
    commitOne(PendingWrite{store, key, false, {}, std::move(json), false});
}

void DocumentDatabase::remove(const QString &store, const QString &key) {
    commitOne(PendingWrite{store, key, true, {}, {}});
}

void DocumentDatabase::ensureDurable(const QString &store) { core().ensureDurable(store); }

void DocumentDatabase::ensureIndex(const QString &store, const QString &path) { core().ensureIndex(store, path); }
void DocumentDatabase::ensureIndexes(const QString &store, const QStringList &paths) {
    core().ensureIndexes(store, paths);
}

DocumentDatabase::WriteBatch::WriteBatch(std::shared_ptr<DatabaseCore> core) : m_core(std::move(core)) {
    m_core->beginBatch();
}

DocumentDatabase::WriteBatch::~WriteBatch() {
    // Empty after finish() or a move, so one beginBatch() is not answered by two endBatch() calls.
    if (!m_core) return;
    try {
        finish();
    } catch (const DatabaseError &e) {
        qWarning().noquote() << e.message();
    }
}

void DocumentDatabase::WriteBatch::finish() {
    // The member is emptied before endBatch() runs: that call lowers the batch count before it
    // writes, so when the write throws, the destructor must not lower the count again.
    if (const auto core = std::exchange(m_core, nullptr)) core->endBatch();
}

DocumentDatabase::WriteBatch DocumentDatabase::batchWrites() {
    core(); // refused when closed
    // The batch holds its own share of the core, so it can still write its lines after this handle
    // is closed.
    return WriteBatch(m_core);
}

std::optional<DatabaseRecovery> DocumentDatabase::recovery() const { return core().recovery(); }

int DocumentDatabase::lineCount() const { return core().lineCount(); }
int DocumentDatabase::obsoleteLineCount() const { return core().obsoleteLineCount(); }
bool DocumentDatabase::isCompacting() const { return core().isCompacting(); }

} // namespace qev
