#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace qev {

class Clock;

// The day's API log files: "api_log_<yyyy_MM_dd>.txt" with a start header and
// "api_log_<yyyy_MM_dd>.json", a JSON array of records whose closing "]" is never written (a
// reader adds it). The day is fixed when the files are prepared; records written after midnight
// still go to the start day's files.
//
// The folder is private to the application and the files are readable by their owner only: the
// records show what the back office was sent and answered.
//
// One set of files per process is shared by every window (shared()); each window appends whole
// records, so records of several windows, or of another running copy, interleave cleanly.
class ApiLogFiles {
public:
    // `folder` is created on initialize() when missing; `clock` gives the day and the timestamps.
    ApiLogFiles(QString folder, std::shared_ptr<const Clock> clock);

    // "logs" under the application's private data folder.
    static QString defaultFolder();
    // The process-wide files in the default folder.
    static const std::shared_ptr<ApiLogFiles> &shared();

    // Creates the folder and the day's files when missing (existing ones are kept and extended).
    // Does nothing when already done. Prints what it did, or why it failed; on failure every
    // record is dropped.
    void initialize();
    // Deletes the log's own text files older than 7 whole days. JSON logs are kept.
    void clearOldLogs();

    bool isInitialized() const { return m_initialized; }
    QString folder() const { return m_folder; }
    QString textFilePath() const { return m_textPath; }
    QString jsonFilePath() const { return m_jsonPath; }
    const Clock &clock() const { return *m_clock; }

    // Appends one encoded record to the JSON file, with the separator when the file already holds
    // a record. Failures drop the record silently. Never reads more than the file's first bytes.
    void appendRecord(const QByteArray &record);

private:
    QString m_folder;
    std::shared_ptr<const Clock> m_clock;
    QString m_textPath;
    QString m_jsonPath;
    bool m_initialized = false;
    bool m_jsonHoldsRecord = false; // once true, stays true: the file only grows
};

} // namespace qev
