#pragma once

// The file-level helpers the parts of the database core share (database_core.cpp, its loader, its
// writer and its compaction): the file format's keys and limits, writes that reach the disk, and
// the lock holder's message. Only those parts include this header.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace qev {

class ProcessLock;

struct PendingWrite;

namespace databasefile {

// Marks the file as written by this engine, in the meta line beside the database's own version.
const QString kFormatKey = QStringLiteral("qev_jsonl");
constexpr int kFormatVersion = 1;
const QString kDefaultStore = QStringLiteral("_main");
// In the meta line of a file written whole: how many record lines follow it.
const QString kLinesKey = QStringLiteral("lines");
// The most a batch holds before writing (a page of a pull is a few hundred KB).
constexpr qsizetype kHeldLimit = 1 << 20;
// Records copied into a compaction's snapshot per turn of the event loop: a few milliseconds.
constexpr size_t kSnapshotSlice = 4000;
// The longest meta line this engine writes, its line end included.
constexpr qsizetype kLongestMetaLine =
    QByteArrayView(R"({"version":-9223372036854775808,"qev_jsonl":1,"lines":-2147483648})").size() + 1;

const QByteArrayView kCommitTag(",\"commit\":");
const QByteArrayView kMoreTag(",\"more\":");

// Definitions, with what each does, in database_core_files.cpp; appendCommitText in
// database_writer.cpp.
QString systemError(int error);
qint64 writeAll(int fd, const QByteArray &data);
bool syncFileData(int fd);
bool writeOut(int fd, qint64 offset, qint64 length);
void syncDirectory(const QString &dir);
QString inUseMessage(const QString &what, const ProcessLock &lock);
void appendCommitText(QByteArray &out, const std::vector<const PendingWrite *> &changes, qint64 offset);

} // namespace databasefile

} // namespace qev
