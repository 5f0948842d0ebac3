#include "core/utils/private_files.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qev;

namespace {

mode_t modeOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Restores the process's umask when the test ends.
struct UmaskGuard {
    explicit UmaskGuard(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskGuard() { ::umask(previous); }
    mode_t previous;
};

} // namespace

class PrivateFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: what is at the path before, and whether the folder may have its mode changed
    // after it exists (only one that was already there, open to others, is tightened). A folder
    // made here is made 0700 by the call that creates it: watched, it is created and never
    // changes mode, even under a umask that lets everyone in.
    void privateFolders_data() {
        QTest::addColumn<int>("existingMode"); // -1: nothing there
        QTest::addColumn<bool>("modeChanged");
        QTest::newRow("new folder") << -1 << false;
        QTest::newRow("existing, open to all") << 0777 << true;
        QTest::newRow("existing, already private") << 0700 << false;
    }
    void privateFolders() {
        QFETCH(int, existingMode);
        QFETCH(bool, modeChanged);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("private"));
        UmaskGuard anyoneMayRead(0);
        if (existingMode >= 0) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("private")));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(existingMode)), 0);
        }

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_ATTRIB | IN_CREATE) >= 0);
        QVERIFY(makePrivateFolder(folder));
        QCOMPARE(modeOf(folder), mode_t(0700));

        bool attributesChanged = false;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if ((event->mask & IN_ATTRIB) && event->len > 0 && QByteArray(event->name) == "private")
                    attributesChanged = true;
                p += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);
        QCOMPARE(attributesChanged, modeChanged);
    }

    void missingParentsAreMadeAndAFileInTheWayFails() {
        QTemporaryDir dir;
        QVERIFY(makePrivateFolder(dir.filePath(QStringLiteral("a/b/c"))));
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("a/b/c"))), mode_t(0700));
        QFile file(dir.filePath(QStringLiteral("taken")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!makePrivateFolder(file.fileName()));
    }
};

QEV_TEST_CLASS(PrivateFolderTest)
#include "test_private_files.moc"
