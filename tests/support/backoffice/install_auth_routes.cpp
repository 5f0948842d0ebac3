// Sign-in and user information: POST /api/auth/login, GET /api/auth/me.
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"

#include <QJsonObject>

namespace qev {

namespace {

// The back office sends numeric user ids as numbers.
QJsonValue userIdValue(const FakeState &state, const QString &userId) {
    bool numeric = false;
    const qlonglong id = userId.toLongLong(&numeric);
    // The id "12" goes out as the number 12, while "u12" cannot be converted and stays text. With
    // numbersAsText on, both stay text.
    if (!numeric || state.variants.numbersAsText) return userId;
    return id;
}

// A user without an assigned store gets an explicit null, so the key is still present in the
// record.
QJsonValue optionalInt(const std::optional<int> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject fakeUserRecord(const FakeState &state, const FakeUser &user) {
    const auto textOrNull = [](const QString &text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    };
    // Only the user id follows numbersAsText here; the location and account ids are numbers
    // whatever the variant.
    return QJsonObject{
        {"user_id", userIdValue(state, user.userId)},
        {"user_type", user.userType},
        {"user_name", user.userName},
        {"user_full_name", user.fullName},
        {"contact_phone", textOrNull(user.phone)},
        {"email", textOrNull(user.email)},
        {"idcard", QJsonValue::Null},
        {"gender", QJsonValue::Null},
        {"user_group_id", QJsonValue::Null},
        {"location_id", optionalInt(user.locationId)},
        {"account_id", user.accountId},
        {"account_no", textOrNull(user.accountNo)},
        {"address", QJsonValue::Null},
        {"description", QJsonValue::Null},
        {"disp_status", "1"},
        {"is_default", "0"},
        {"last_login_dttm", QJsonValue::Null},
        {"reg_dttm", "2024-01-02 08:00:00"},
        {"is_otp", "0"},
        {"roles", user.roles},
    };
}

namespace {

// Checks that the fields are filled in, then the credentials, and issues a token once both have
// passed, so a refused sign-in leaves the token table unchanged.
FakeReply login(FakeState &state, const FakeRequest &request) {
    const QJsonObject body = request.jsonObject();
    // The user name is trimmed but the password is taken exactly as sent, so spaces around a
    // password count.
    const QString userName = body.value("user_name").toString().trimmed();
    const QString password = body.value("password").toString();
    const QString domain = body.value("domain").toString();
    if (userName.isEmpty() || password.isEmpty())
        return FakeReply::failure(400, QStringLiteral("user_name and password are required"));
    // The domain must match exactly; a request that leaves it out searches with an empty domain,
    // not with the "app" default of FakeUser.
    FakeUser *user = state.userByLogin(userName, domain);
    // An unknown user and a wrong password get the same answer.
    if (!user || user->password != password)
        return FakeReply::failure(401, QStringLiteral("Tên đăng nhập hoặc mật khẩu không đúng"));

    // Each sign-in adds a token and leaves the user's earlier ones in place.
    const QJsonObject token{{"token", state.issueToken(user->userId)}, {"token_type", "Bearer"}, {"expires_in", 86400}};
    if (state.variants.login == FakeLoginShape::Bare) return FakeReply::json(token);
    return FakeReply::success(token, QStringLiteral("Đăng nhập thành công"));
}

FakeReply me(FakeState &state, const FakeUser &user) {
    const QJsonObject u = fakeUserRecord(state, user);
    switch (state.variants.me) {
    case FakeMeShape::Bare: return FakeReply::json(u);
    // The inner object is an envelope of its own, so the client finds the user under
    // "data"."data".
    case FakeMeShape::DoubleWrapped: return FakeReply::success(QJsonObject{{"success", true}, {"data", u}});
    case FakeMeShape::Wrapped: break;
    }
    return FakeReply::success(u);
}

void installAuthRoutes(FakeBackOffice &fake) {
    FakeState &state = fake.state();
    // Sign-in is a plain route because the caller has no token yet. The handlers hold the state by
    // reference, so it must outlive them.
    fake.route("POST", "/api/auth/login", [&state](const FakeRequest &r) { return login(state, r); });
    fake.authRoute("GET", "/api/auth/me", [&state](const FakeRequest &, FakeUser &user) { return me(state, user); });
}

} // namespace

QEV_FAKE_FEATURE(auth, installAuthRoutes, nullptr)

} // namespace qev
