#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev::testsupport {

// The mode bits of `path` (not following a link); -1 when there is nothing.
inline int modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

// Sets the process's umask for a scope (0: nothing is taken off the modes files are made with).
struct UmaskScope {
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;
    mode_t previous;
};

// Watches folders, and every folder in them or made in them meanwhile, for what is made there
// and for changes of attributes (inotify, read on a thread of its own so that a new folder is
// watched as soon as it appears). An entry is looked at the moment its creation is seen, so one
// made open to others and tightened a moment later is caught by either sign: its mode when seen,
// or the change. A change made in a new folder before its watch is set may be missed; what an
// entry is made with is then still checked by its mode when seen and at the end.
class FileModeWatch {
public:
    explicit FileModeWatch(const QStringList &folders) {
        m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_fd < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) return;
        for (const QString &folder : folders) watch(QDir::cleanPath(folder), false);
        m_thread = std::thread([this] { run(); });
    }
    ~FileModeWatch() {
        stop();
        for (int fd : {m_fd, m_stop[0], m_stop[1]})
            if (fd >= 0) ::close(fd);
    }
    FileModeWatch(const FileModeWatch &) = delete;
    FileModeWatch &operator=(const FileModeWatch &) = delete;

    bool isWatching() const { return m_fd >= 0 && m_stop[0] >= 0; }

    // Reads what is left and stops; what was seen stays readable.
    void stop() {
        if (!m_thread.joinable()) return;
        static_cast<void>(::write(m_stop[1], "x", 1));
        m_thread.join();
        readEvents();
    }

    // Entries whose attributes (mode, owner, times) changed after they were made, and watched
    // folders whose own did.
    QStringList changed() const {
        QMutexLocker lock(&m_mutex);
        return m_changed;
    }
    // Entries made while watched, each as "path mode" (in octal) as first seen; a folder's path
    // ends with "/".
    QStringList created() const {
        QMutexLocker lock(&m_mutex);
        return m_created;
    }

    // What went against making entries private from their first byte, among those whose path
    // starts with one of `prefixes` (all when none is given): "made <entry>" for one first seen
    // with another mode than 0700 (a folder) or 0600 (anything else), "changed <path>" for one
    // whose attributes changed afterwards.
    QStringList faults(const QStringList &prefixes = {}) const {
        const auto under = [&](const QString &path) {
            return prefixes.isEmpty() ||
                   std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return path.startsWith(p); });
        };
        QStringList found;
        for (const QString &entry : created()) {
            const bool folder = entry.contains(QLatin1String("/ "));
            if (under(entry) && !entry.endsWith(folder ? QLatin1String("/ 700") : QLatin1String(" 600")))
                found << QStringLiteral("made ") + entry;
        }
        for (const QString &path : changed())
            if (under(path)) found << QStringLiteral("changed ") + path;
        return found;
    }

private:
    void watch(const QString &folder, bool made) {
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR);
        if (wd < 0) return;
        {
            QMutexLocker lock(&m_mutex);
            m_folders.insert(wd, folder);
        }
        // What was made in it before the watch was set; the folders that were there before the
        // watch began are watched too.
        for (const QFileInfo &entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (made) seen(entry.filePath());
            else if (entry.isDir() && !entry.isSymLink()) watch(entry.filePath(), false);
        }
    }

    void seen(const QString &path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return;
        const int mode = int(info.st_mode & 07777);
        const bool folder = S_ISDIR(info.st_mode);
        {
            QMutexLocker lock(&m_mutex);
            if (m_known.contains(path)) return;
            m_known.append(path);
            m_created.append(path + (folder ? QStringLiteral("/ ") : QStringLiteral(" ")) + QString::number(mode, 8));
        }
        if (folder) watch(path, true);
    }

    void run() {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN)) readEvents();
    }

    void readEvents() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                p += sizeof(inotify_event) + event->len;
                QString folder;
                {
                    QMutexLocker lock(&m_mutex);
                    folder = m_folders.value(event->wd);
                }
                if (folder.isEmpty()) continue;
                const QString path = event->len > 0 ? folder + QLatin1Char('/') + QFile::decodeName(event->name)
                                                    : folder;
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) seen(path);
                if (event->mask & IN_ATTRIB) {
                    QMutexLocker lock(&m_mutex);
                    if (!m_changed.contains(path)) m_changed.append(path);
                }
            }
        }
    }

    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QHash<int, QString> m_folders;
    QStringList m_known;
    QStringList m_created;
    QStringList m_changed;
};

} // namespace qev::testsupport
