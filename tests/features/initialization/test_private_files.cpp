#include "core/offline/database_file_provider.h"
#include "core/storage/preferences_store.h"
#include "core/sync/sync_lock.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

using namespace qev;

using namespace testsupport;

namespace {

// Files (and folders) under `folder` whose mode lets other users or the group in.
QStringList openToOthers(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        const bool folderEntry = S_ISDIR(info.st_mode);
        // A folder may let others pass (a parent made by the platform); nothing may be read.
        const mode_t forbidden = folderEntry ? (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) : (S_IRWXG | S_IRWXO);
        if (info.st_mode & forbidden)
            found << QStringLiteral("%1 %2").arg(QString::number(info.st_mode & 0777, 8), path.mid(folder.size()));
    }
    return found;
}

void writeOpenFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther));
}

} // namespace

// What the application writes while a user signs in, chooses a store and syncs once is readable
// by that user alone: preferences, the offline database, the image cache, the logs. Files an
// earlier version left open to others are tightened when they are opened.
class PrivateFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingTheAppWritesIsOpenToOthers() {
        SignInApp s;
        s.f.realSync = true;
        const QString folder = s.f.dir.path();
        // Left by an earlier run, readable by all.
        writeOpenFile(QDir(folder).filePath(QStringLiteral("images/image_cache.db")), QByteArray());
        writeOpenFile(QDir(folder).filePath(QStringLiteral("images/old_picture.png")), QByteArray("png"));
        writeOpenFile(QDir(folder).filePath(QStringLiteral("prefs/") + PreferencesStore::fileName()), "{}");
        QVERIFY(QFile::setPermissions(QDir(folder).filePath(QStringLiteral("prefs")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString databaseFolder = QDir(folder).filePath(QStringLiteral("support/") +
                                                             DatabaseFileProvider::folderName);
        writeOpenFile(QDir(databaseFolder).filePath(DatabaseFileProvider::fileNameFor(democafe::ownerId)),
                      QByteArray());
        s.f.prefs = PreferencesStore::open(QDir(folder).filePath(QStringLiteral("prefs")));

        s.start();
        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        QTRY_VERIFY_WITH_TIMEOUT(s.find<StoreCard>("storeCard_0") && s.find<StoreCard>("storeCard_0")->isVisible(),
                                 10000);
        QTest::mouseClick(s.find<StoreCard>("storeCard_0"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
        // One sync cycle: its pulls went out and it let go of the account.
        QTRY_VERIFY_WITH_TIMEOUT(!s.f.fake.requestsTo("GET", "/api/product*").isEmpty() &&
                                     !SyncLock::processWide()->isHeld(democafe::ownerId),
                                 20000);
        // A last write, so the preferences file is surely on disk.
        runTask(s.f.prefs->setString(QStringLiteral("qev_private_files_test"), QStringLiteral("1")));

        QVERIFY(QFileInfo::exists(QDir(databaseFolder).filePath(DatabaseFileProvider::fileNameFor(democafe::ownerId))));
        const QStringList open = openToOthers(folder);
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
        // The application's data folder is the user's alone.
        QCOMPARE(QFileInfo(QDir(folder).filePath(QStringLiteral("prefs"))).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }
};

QEV_TEST_CLASS(PrivateFilesTest)
#include "test_private_files.moc"
