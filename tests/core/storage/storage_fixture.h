#pragma once

#include "core/account/account_storage.h"
#include "core/account/session_manager.h"
#include "core/account/user_account.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/shared_preferences_storage.h"
#include "core/utils/clock.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace qev {

namespace testsupport {

// Real preferences in a temporary folder and secrets in memory, with everything built over them
// as the application builds it. `restart()` drops the in-memory state and reopens the file, as a
// new run of the application would.
struct StorageFixture {
    QTemporaryDir dir;
    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(
        QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15, 250)));
    std::shared_ptr<PreferencesStore> prefs;
    std::shared_ptr<AccountStorage> storage;

    StorageFixture() { restart(); }

    // A store still held elsewhere when the fixture goes (a request that ends in a later turn, a
    // container released later) writes its last changes then, making the folder again after it
    // was removed: such a folder stays until the test program ends.
    ~StorageFixture() {
        storage.reset();
        const std::weak_ptr<PreferencesStore> left = prefs;
        prefs.reset();
        if (left.expired() && !m_keepFolder) return;
        dir.setAutoRemove(false);
        removeWhenProgramEnds(dir.path());
    }
    StorageFixture(const StorageFixture &) = delete;
    StorageFixture &operator=(const StorageFixture &) = delete;

    // Keeps the folder until the test program ends: a store that the code under test opened over it
    // itself is still held, and would make it again with its last write.
    void keepFolderUntilProgramEnds() { m_keepFolder = true; }

    void restart() {
        storage.reset();
        prefs.reset(); // writes still waiting reach the file first
        prefs = PreferencesStore::open(dir.path());
        storage = std::make_shared<AccountStorage>(secure, std::make_shared<SharedPreferencesStorage>(prefs));
    }

    std::shared_ptr<SessionManager> manager() {
        return std::make_shared<SessionManager>(storage, ApiConstants(), clock);
    }

    QByteArray fileBytes() const {
        QFile file(prefs->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The preferences as they are on disk.
    QJsonObject fileJson() const { return QJsonDocument::fromJson(fileBytes()).object(); }

    static UserAccount account(const QString &id, const QString &name = QStringLiteral("Nguyễn Văn An"),
                               std::optional<QString> mail = QStringLiteral("an@shop.example.com")) {
        UserAccount a;
        a.id = id;
        a.name = name;
        a.mail = std::move(mail);
        a.token = QStringLiteral("tok-") + id;
        a.refreshToken = QStringLiteral("ref-") + id;
        return a;
    }

    // Sets a preference and waits until it is on disk.
    void putString(const QString &key, const QString &value) { runTask(prefs->setString(key, value)); }

private:
    static void removeWhenProgramEnds(const QString &path) {
        struct Folders {
            QStringList paths;
            ~Folders() {
                for (const QString &folder : std::as_const(paths)) QDir(folder).removeRecursively();
            }
        };
        static Folders folders;
        folders.paths << path;
    }

    bool m_keepFolder = false;
};

} // namespace testsupport

} // namespace qev
