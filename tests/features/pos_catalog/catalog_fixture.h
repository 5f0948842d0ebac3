#pragma once

#include "../../core/network/app_exception_kind.h"
#include "../../core/storage/storage_fixture.h"
#include "backoffice/catalog_fake_data.h"
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_state.h"
#include "backoffice/pos_store_data.h"
#include "core/constants/env_file.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace qev {

namespace testsupport {

// The demo café's back office on a real port and its owner signed in as account "owner", with a
// client registry over that session. Time-outs are short so stalled replies end quickly.
struct CatalogFixture {
    static inline const QString accountKey = QStringLiteral("owner");
    static constexpr qint64 accountId = democafe::accountId;
    static constexpr qint64 storeId = democafe::firstStoreId;

    StorageFixture storage;
    FakeBackOffice fake;
    QTemporaryDir logDir;
    HaveroApiSettings settings;
    std::shared_ptr<SessionManager> sessions;
    std::shared_ptr<ApiClientRegistry> registry;

    CatalogFixture() {
        if (!fake.listen()) qFatal("fake back office did not start");
        DemoCredentials credentials;
        credentials.ownerPassword = QStringLiteral("owner-pw");
        credentials.staffPassword = QStringLiteral("staff-pw");
        seedDemoCafe(fake.state(), credentials);

        auto log = std::make_shared<ApiLogFiles>(logDir.filePath(QStringLiteral("logs")), storage.clock);
        log->initialize();
        settings.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        settings.log = log;
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.receiveTimeout = std::chrono::milliseconds(2500);
        sessions = std::make_shared<SessionManager>(storage.storage, settings.constants, storage.clock);
        runTask(sessions->saveAccountDomainEnv(accountKey, QStringLiteral("app"), QStringLiteral("production")));
        UserAccount owner = StorageFixture::account(accountKey);
        owner.token = fake.state().issueToken(democafe::ownerId);
        runTask(sessions->addAccount(owner));
        registry = std::make_shared<ApiClientRegistry>(sessions, SessionExpiredCallback(), settings);
    }

    PosStoreData &store(int locationId = int(storeId)) { return fake.state().feature<FakePosData>().store(locationId); }
};

// Test JSON written with single quotes, to keep tables readable.
inline QJsonValue val(const char *text) {
    const QByteArray json = "[" + QByteArray(text).replace('\'', '"') + "]";
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) qFatal("bad test json: %s", text);
    return doc.array().first();
}
inline QJsonObject obj(const char *text) { return val(text).toObject(); }
inline FakeReply reply(const char *json, int status = 200) { return FakeReply::json(val(json), status); }

// What a call ended with: "ok", or the failure's kind, message and code ("kind|message|code").
inline QString outcomeOf(const std::function<void()> &call) {
    try {
        call();
        return QStringLiteral("ok");
    } catch (const AppException &e) {
        return QStringList{appExceptionKind(e), e.message(), e.code().value_or(QStringLiteral("-"))}.join('|');
    }
}

// What a call ended with as the shop reads it: "ok", or the failure's kind and the reason shown in
// Vietnamese ("<kind>|<reason>"), made from what the failure says happened and the back office's
// words, never from a developer's message.
inline QString shopOutcomeOf(const std::function<void()> &call) {
    try {
        call();
        return QStringLiteral("ok");
    } catch (const AppException &e) {
        return appExceptionKind(e) + QLatin1Char('|') + failureReason(std::current_exception(), true);
    }
}

} // namespace testsupport

} // namespace qev
