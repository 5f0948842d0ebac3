#include "core/utils/private_files.h"
#include "file_mode_watch.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using testsupport::FileModeWatch;
using testsupport::modeOf;
using testsupport::UmaskScope;

namespace {

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Makes `path` a file holding `content` with `mode`.
bool putFile(const QString &path, const QByteArray &content, int mode) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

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
        UmaskScope anyoneMayRead(0);
        if (existingMode >= 0) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("private")));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(existingMode)), 0);
        }

        FileModeWatch watch({dir.path()});
        QVERIFY(watch.isWatching());
        QVERIFY(makePrivateFolder(folder));
        QCOMPARE(modeOf(folder), 0700);
        watch.stop();
        QCOMPARE(watch.changed().contains(folder), modeChanged);
    }

    // Every folder missing on the way is the owner's alone from the call that makes it (the data
    // folder's parent is the application's too); the folders that were there stay as they are.
    void missingParentsAreMadeAndAFileInTheWayFails() {
        QTemporaryDir dir;
        UmaskScope anyoneMayRead(0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        FileModeWatch watch({dir.path()});
        QVERIFY(makePrivateFolder(dir.filePath(QStringLiteral("a/b/c"))));
        watch.stop();
        for (const char *made : {"a", "a/b", "a/b/c"}) QCOMPARE(modeOf(dir.filePath(QLatin1String(made))), 0700);
        QCOMPARE(modeOf(dir.path()), 0755);
        QCOMPARE(watch.changed(), QStringList());
        QCOMPARE(watch.created(), QStringList({dir.filePath("a") + "/ 700", dir.filePath("a/b") + "/ 700",
                                               dir.filePath("a/b/c") + "/ 700"}));

        QFile file(dir.filePath(QStringLiteral("taken")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!makePrivateFolder(file.fileName()));
        QVERIFY(!makePrivateFolder(dir.filePath(QStringLiteral("taken/below"))));
    }

    // Below the user's data folder, the organisation's folder is the application's own too: one
    // an earlier version left open is tightened; the user's folder itself is left as it is.
    void foldersBelowTheirBaseAreTheApplicationsOwn() {
        QTemporaryDir dir;
        UmaskScope anyoneMayRead(0);
        const QString base = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/Qev")));
        QCOMPARE(::chmod(QFile::encodeName(base).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(base + QStringLiteral("/Qev")).constData(), 0777), 0);

        QVERIFY(makePrivateFolderBelow(base, base + QStringLiteral("/Qev/Qev")));
        QCOMPARE(modeOf(base), 0755);
        QCOMPARE(modeOf(base + QStringLiteral("/Qev")), 0700);
        QCOMPARE(modeOf(base + QStringLiteral("/Qev/Qev")), 0700);
        // A folder that is not below the base is only made private itself.
        QVERIFY(makePrivateFolderBelow(dir.filePath(QStringLiteral("other")), base + QStringLiteral("/x")));
        QCOMPARE(modeOf(base), 0755);
        QCOMPARE(modeOf(base + QStringLiteral("/x")), 0700);
    }

    // A file written whole takes its place 0600 under any umask, never through a wider file or a
    // change of mode, whatever was there before; the old content stays until the new is whole.
    void privateFilesAreWrittenWhole_data() {
        QTest::addColumn<int>("existingMode"); // -1: nothing there
        QTest::newRow("new file") << -1;
        QTest::newRow("replaces one open to all") << 0666;
        QTest::newRow("replaces a private one") << 0600;
    }
    void privateFilesAreWrittenWhole() {
        QFETCH(int, existingMode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        UmaskScope anyoneMayRead(0);
        if (existingMode >= 0) QVERIFY(putFile(path, "old", existingMode));

        FileModeWatch watch({dir.path()});
        PrivateSaveFile file(path);
        QVERIFY(file.open());
        QVERIFY(file.write("{\"a\":"));
        QCOMPARE(contentOf(path), existingMode >= 0 ? QByteArray("old") : QByteArray("<unreadable>"));
        QVERIFY(file.write("1}"));
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        watch.stop();

        QCOMPARE(contentOf(path), QByteArray("{\"a\":1}"));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"preferences.json"});
        QCOMPARE(watch.faults(), QStringList());
    }

    // A write that cannot finish leaves the file as it was and no temporary file behind; one cut
    // off before its commit too. A link to a file kept elsewhere stays a link.
    void failedAndAbandonedWritesLeaveTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.json"));
        QVERIFY(putFile(path, "old", 0600));
        {
            PrivateSaveFile abandoned(path);
            QVERIFY(abandoned.open());
            QVERIFY(abandoned.write("new"));
        }
        QCOMPARE(contentOf(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.json"});

        QString error;
        QVERIFY(!writePrivateFile(dir.filePath(QStringLiteral("missing/kept.json")), "new", &error));
        QVERIFY(!error.isEmpty());

        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.json"))));
        QVERIFY(writePrivateFile(dir.filePath(QStringLiteral("link.json")), "through the link"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link.json"))).isSymLink());
        QCOMPARE(contentOf(path), QByteArray("through the link"));
    }
};

QEV_TEST_CLASS(PrivateFolderTest)
#include "test_private_files.moc"
