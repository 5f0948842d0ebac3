#include "core/network/api_log_files.h"

#include "core/utils/clock.h"
#include "core/utils/console_line.h"
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace qev {

namespace {
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kKeepWholeDays = 7;

class LogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &message) { throw LogFileError(message.toStdString()); }

// Creates `path` with `initial` content, readable by its owner only, unless it exists. An
// existing file is kept as it is, its permissions tightened.
void createOnce(const QString &path, const QByteArray &initial) {
    QFile file(path);
    if (file.exists()) {
        makeFilePrivate(path);
        return;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile)) {
        fail(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    }
    if (file.write(initial) != initial.size()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
}

// Local date-time with milliseconds; Qt keeps no microseconds, so none are written.
QString headerTime(const QDateTime &now) {
    return now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

bool isOwnTextLog(const QString &fileName) {
    static const QRegularExpression pattern(QStringLiteral("^api_log_\\d{4}_\\d{2}_\\d{2}\\.txt$"));
    return pattern.match(fileName).hasMatch();
}
} // namespace

ApiLogFiles::ApiLogFiles(QString folder, std::shared_ptr<const Clock> clock)
    : m_folder(std::move(folder)), m_clock(std::move(clock)) {}

QString ApiLogFiles::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
}

const std::shared_ptr<ApiLogFiles> &ApiLogFiles::shared() {
    static const auto files = std::make_shared<ApiLogFiles>(defaultFolder(), std::make_shared<SystemClock>());
    return files;
}

void ApiLogFiles::initialize() {
    if (m_initialized) return;
    try {
        const QFileInfo folderInfo(m_folder);
        if (folderInfo.exists() && !folderInfo.isDir()) fail(m_folder + QStringLiteral(" is not a folder"));
        if (!makePrivateFolder(m_folder)) fail(QStringLiteral("cannot create folder ") + m_folder);

        const QDateTime now = m_clock->now().toLocalTime();
        const QString day = now.date().toString(QStringLiteral("yyyy_MM_dd"));
        const QString base = QDir(m_folder).filePath(QStringLiteral("api_log_") + day);
        const QString textPath = base + QStringLiteral(".txt");
        const QString jsonPath = base + QStringLiteral(".json");
        createOnce(textPath, ("=== API Logs - Started at " + headerTime(now) + " ===\n\n").toUtf8());
        createOnce(jsonPath, "[\n");

        m_textPath = textPath;
        m_jsonPath = jsonPath;
        m_jsonHoldsRecord = false;
        m_initialized = true;
        consoleLine(QStringLiteral("📝 API Logger initialized:"));
        consoleLine(QStringLiteral("   Text: ") + m_textPath);
        consoleLine(QStringLiteral("   JSON: ") + m_jsonPath);
    } catch (const std::exception &e) {
        consoleLine(QStringLiteral("❌ Failed to initialize API logger: ") + QString::fromUtf8(e.what()));
    }
}

void ApiLogFiles::clearOldLogs() {
    const QDir dir(m_folder);
    if (!dir.exists()) return;
    const qint64 nowMs = m_clock->nowMs();
    try {
        const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink() || !isOwnTextLog(entry.fileName())) continue;
            const QDateTime modified = entry.lastModified();
            if (!modified.isValid()) fail(QStringLiteral("no modification time for ") + entry.filePath());
            const qint64 wholeDays = (nowMs - modified.toMSecsSinceEpoch()) / kMsPerDay;
            if (wholeDays <= kKeepWholeDays) continue;
            QFile file(entry.filePath());
            if (!file.remove()) {
                fail(QStringLiteral("cannot delete %1: %2").arg(entry.filePath(), file.errorString()));
            }
            consoleLine(QStringLiteral("🗑️ Deleted old log: ") + entry.filePath());
        }
    } catch (const std::exception &e) {
        consoleLine(QStringLiteral("❌ Failed to clear old logs: ") + QString::fromUtf8(e.what()));
    }
}

void ApiLogFiles::appendRecord(const QByteArray &record) {
    if (!m_initialized) return;
    // ExistingOnly: a log file deleted behind our back is not recreated without its bracket.
    QFile file(m_jsonPath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        return;
    }
    if (!m_jsonHoldsRecord) {
        // The file holds a record when anything but blanks follows its opening bracket. Another
        // window may have written one, so look at the file rather than remember our own writes;
        // only its first bytes, never the whole file.
        if (!file.seek(0)) return;
        const QByteArray head = file.read(64).trimmed();
        if (head.isEmpty() && file.error() != QFileDevice::NoError) return;
        m_jsonHoldsRecord = head.size() > 1;
    }
    const QByteArray text = m_jsonHoldsRecord ? ",\n" + record : record;
    // One write: with O_APPEND it lands whole at the end, after other writers' records.
    if (file.write(text) == text.size()) m_jsonHoldsRecord = true;
}

} // namespace qev
