// The store's users and the signed-in user's password, over the one user table that signing in
// reads: POST /api/user/search, GET|PUT|DELETE /api/user/<id>, POST /api/user and
// POST /api/auth/update-password. Only the owner changes other users; anybody changes their own
// record. Refusals come as the back office sends them: HTTP 200 with "success" false.
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_feature.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qev {

namespace {

// Keeps the store's users in state.users, which search and createUser walk directly, while the
// by-id handlers go through userOfAccount to get one row of the caller's account. Each handler
// checks rights and input before it writes, so a refused request leaves the table as it was. Forms
// reach a row through applyRecord, for new users and for edits alike, and role ids become rows
// with a name through roleRows. An id without a name of its own gets a numbered one, so 9 reads
// "Vai trò 9". The seed copies an existing staff row, so that row must be in the table first.
QString roleName(qint64 id) {
    switch (id) {
    case 3: return QStringLiteral("Nhân viên kho");
    case 8: return QStringLiteral("Nhân viên thu ngân");
    case 1: return QStringLiteral("Nhân viên bán hàng");
    case 4: return QStringLiteral("Kế toán cửa hàng");
    case 5: return QStringLiteral("Quản lý cửa hàng");
    default: return QStringLiteral("Vai trò %1").arg(id);
    }
}

// Role rows as the back office keeps them, from the ids a form sends (numbers or numeric text).
QJsonArray roleRows(const QJsonArray &ids) {
    QJsonArray rows;
    for (const QJsonValue &id : ids) {
        // Both 8 and "8" give 8. Text that is no number, or a value of another kind, gives 0 and
        // still adds a row, named "Vai trò 0".
        const qint64 value = id.isString() ? id.toString().toLongLong() : id.toInteger();
        rows.append(QJsonObject{{"role_id", value}, {"role_name", roleName(value)}});
    }
    return rows;
}

// A missing key and a value that is not a JSON string both read as empty, so a phone sent as a
// number counts as no phone.
QString text(const QJsonObject &body, const char *key) { return body.value(QLatin1String(key)).toString().trimmed(); }

FakeReply refusal(const QString &message) { return FakeReply::failure(200, message); }

// The users a search of the store sees: the account's owner and the store's staff.
bool inStore(const FakeUser &user, int accountId, int locationId) {
    // An owner matches whatever store is asked for. A staff member must be assigned to that very
    // store, so a request without locationId, read as 0, finds no staff of store 2.
    return user.accountId == accountId && (user.isOwner() || user.locationId == locationId);
}

FakeReply search(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    const QJsonObject params = request.jsonObject().value("params").toObject();
    const int locationId = request.jsonObject().value("locationId").toInt();
    const QString searchText = params.value("searchText").toString().trimmed();
    QJsonArray rows;
    for (const FakeUser &user : std::as_const(state.users)) {
        if (!inStore(user, me.accountId, locationId)) continue;
        // A user stays when any one of the three fields contains the text: "0977" finds 0977111222
        // in the middle of typing. Empty text filters nothing out.
        if (!searchText.isEmpty() && !user.fullName.contains(searchText, Qt::CaseInsensitive) &&
            !user.phone.contains(searchText) && !user.userName.contains(searchText, Qt::CaseInsensitive))
            continue;
        rows.append(fakeUserRecord(state, user));
    }
    // The total comes as text, inside the nested page.
    return FakeReply::success(QJsonObject{{"data", rows}, {"count", QString::number(rows.size())}});
}

// A path with extra segments, an unknown id and a user of another account all give null, so
// callers answer the same 404 and do not reveal that the id exists elsewhere.
FakeUser *userOfAccount(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    if (request.rest.size() != 1) return nullptr;
    FakeUser *user = state.user(request.rest.first());
    return user && user->accountId == me.accountId ? user : nullptr;
}

FakeReply getUser(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    const FakeUser *user = userOfAccount(state, request, me);
    if (!user) return FakeReply::failure(404, QStringLiteral("Không tìm thấy người dùng"));
    return FakeReply::success(fakeUserRecord(state, *user));
}

// Only keys present in the body change the user, which makes a partial form possible. A blank full
// name, phone or email clears the field, but a blank user_name is ignored so that the sign-in name
// is not lost. Roles are replaced as a whole, and only by an array; an empty array removes them
// all.
void applyRecord(FakeUser &user, const QJsonObject &body) {
    if (body.contains("user_full_name")) user.fullName = text(body, "user_full_name");
    if (body.contains("contact_phone")) user.phone = text(body, "contact_phone");
    if (body.contains("user_name") && !text(body, "user_name").isEmpty()) user.userName = text(body, "user_name");
    if (body.contains("email")) user.email = text(body, "email");
    if (body.value("roles").isArray()) user.roles = roleRows(body.value("roles").toArray());
}

FakeReply updateUser(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    FakeUser *user = userOfAccount(state, request, me);
    if (!user) return FakeReply::failure(404, QStringLiteral("Không tìm thấy người dùng"));
    // Staff pass only for their own record. The lookup above has already confined the owner to
    // users of the same account.
    if (!me.isOwner() && user->userId != me.userId)
        return refusal(QStringLiteral("Bạn không có quyền sửa người dùng này"));
    const QJsonObject body = request.jsonObject();
    // Nobody changes their own roles.
    const QJsonArray roles = user->roles;
    applyRecord(*user, body);
    // applyRecord may have replaced the roles, so the copy taken before it is put back. This holds
    // for the owner's own record too.
    if (user->userId == me.userId) user->roles = roles;
    return FakeReply::success(QJsonObject{{"user_id", fakeUserRecord(state, *user).value("user_id")}});
}

// Account, account number and domain come from the signed-in owner and never from the form, so a
// new user cannot land in another account.
FakeReply createUser(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    if (!me.isOwner()) return refusal(QStringLiteral("Chỉ chủ cửa hàng mới được thêm nhân viên"));
    const QJsonObject body = request.jsonObject();
    const QString phone = text(body, "contact_phone");
    // The password is measured as sent, without trimming: five characters are refused, six pass,
    // and spaces count.
    if (phone.isEmpty() || body.value("user_password").toString().size() < 6)
        return refusal(QStringLiteral("Thiếu thông tin nhân viên"));
    // A user name must be unique over the whole table, across accounts. A phone must be unique
    // only within the owner's account. Both clashes give the same message.
    for (const FakeUser &user : std::as_const(state.users))
        if (user.userName == text(body, "user_name") || (user.phone == phone && user.accountId == me.accountId))
            return refusal(QStringLiteral("Số điện thoại đã được sử dụng"));
    int next = 1;
    // The new id is one above the highest in the table: with 1, 2 and 13 it is 14, and gaps are
    // not filled. An id that is not a number counts as 0.
    for (const FakeUser &user : std::as_const(state.users)) next = qMax(next, user.userId.toInt() + 1);
    FakeUser user;
    user.userId = QString::number(next);
    user.userName = text(body, "user_name");
    user.password = body.value("user_password").toString();
    user.domain = me.domain;
    user.userType = text(body, "user_type").isEmpty() ? QStringLiteral("2") : text(body, "user_type");
    user.accountId = me.accountId;
    user.accountNo = me.accountNo;
    user.locationId = body.value("locationId").toInt();
    applyRecord(user, body);
    // Appending may move the rows in memory, so nothing is read through me or a row pointer after
    // this; the reply uses the local id.
    state.users.append(user);
    return FakeReply::success(QJsonObject{{"user_id", next}}, QStringLiteral("Tạo người dùng thành công"));
}

FakeReply deleteUser(FakeState &state, const FakeRequest &request, const FakeUser &me) {
    const FakeUser *user = userOfAccount(state, request, me);
    if (!user) return FakeReply::failure(404, QStringLiteral("Không tìm thấy người dùng"));
    // Only an owner gets past this, and neither an owner's row nor the caller's own can be the
    // target, so the account keeps its owner.
    if (!me.isOwner() || user->isOwner() || user->userId == me.userId)
        return refusal(QStringLiteral("Không thể xóa người dùng này"));
    // The id is copied because removeIf shifts and destroys rows while the predicate still
    // compares against it.
    const QString id = user->userId;
    state.revokeTokens(id);
    state.users.removeIf([&id](const FakeUser &u) { return u.userId == id; });
    // An empty body: the back office says nothing more on success.
    return FakeReply::raw(200, QByteArray(), QByteArray());
}

// The checks run in order and the first that fails picks the message: a wrong old password is
// reported before a mismatch, and a mismatch before a short password. The values are compared
// exactly, without trimming.
FakeReply updatePassword(const FakeRequest &request, FakeUser &me) {
    const QJsonObject body = request.jsonObject();
    if (body.value("old_password").toString() != me.password)
        return refusal(QStringLiteral("Mật khẩu hiện tại không đúng"));
    const QString password = body.value("password").toString();
    if (password != body.value("confirm_password").toString())
        return refusal(QStringLiteral("Mật khẩu xác nhận không khớp"));
    if (password.size() < 6) return refusal(QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự"));
    // me is a reference to the user the route handed in; with a copy the new password would be
    // lost when the handler returns.
    me.password = password;
    return FakeReply::success(QJsonValue::Null, QStringLiteral("Đổi mật khẩu thành công"));
}

void installSettingsRoutes(FakeBackOffice &fake) {
    // The lambdas refer to the fake's own state and run long after this function returns, so that
    // state must outlive the routes.
    FakeState &state = fake.state();
    fake.authRoute("POST", "/api/user/search",
                   [&state](const FakeRequest &r, FakeUser &me) { return search(state, r, me); });
    fake.authRoutePrefix("GET", "/api/user/",
                         [&state](const FakeRequest &r, FakeUser &me) { return getUser(state, r, me); });
    fake.authRoutePrefix("PUT", "/api/user/",
                         [&state](const FakeRequest &r, FakeUser &me) { return updateUser(state, r, me); });
    fake.authRoutePrefix("DELETE", "/api/user/",
                         [&state](const FakeRequest &r, FakeUser &me) { return deleteUser(state, r, me); });
    fake.authRoute("POST", "/api/user",
                   [&state](const FakeRequest &r, FakeUser &me) { return createUser(state, r, me); });
    fake.authRoute("POST", "/api/auth/update-password",
                   [](const FakeRequest &r, FakeUser &me) { return updatePassword(r, me); });
}

// A second staff member of the first store, with two roles.
void seedSettingsDemo(FakeState &state) {
    const FakeUser *staff = state.user(democafe::staffId);
    if (!staff) return;
    // A full copy, so the second user shares the first one's password, account and store unless
    // set below. It also keeps the append from reading a row that is being moved.
    FakeUser second = *staff;
    second.userId = QStringLiteral("13");
    second.userName = QStringLiteral("0977111222");
    second.fullName = QStringLiteral("Phạm Thu Hà");
    second.email = QString();
    second.phone = QStringLiteral("0977111222");
    second.roles = roleRows(QJsonArray{1, 8});
    state.users.append(second);
}

} // namespace

QEV_FAKE_FEATURE(settings, installSettingsRoutes, seedSettingsDemo)

} // namespace qev
