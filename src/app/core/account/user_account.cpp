/*
 * Converts an account to and from its JSON record and derives its initials, diagnostic text and
 * hash. Reading takes tokens from the record when it has them, but the stored form leaves them
 * out, so an account written and read back has empty tokens until a caller fills them in. Absent
 * roles and teams become null on reading, and again on writing and printing, because a caller may
 * set those fields directly.
 */
#include "core/account/user_account.h"

#include "core/account/record_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QDebug>
#include <QHashFunctions>
#include <QStringList>

namespace qev {

namespace {
// Qt treats an undefined value and a null one as different, so without this an account with absent
// roles would not equal the same account with null roles.
QJsonValue present(const QJsonValue &v) { return v.isUndefined() ? QJsonValue() : v; }

QString firstCharacter(const QString &part) {
    // A character outside the basic plane takes two UTF-16 units.
    const int length = part.size() > 1 && part.at(0).isHighSurrogate() ? 2 : 1;
    return part.left(length);
}
} // namespace

UserAccount UserAccount::fromJson(const QJsonObject &json) {
    UserAccount account;
    account.id = json::requiredText(json, QStringLiteral("id"));
    account.mail = json::textOrNull(json, QStringLiteral("mail"));
    account.name = json::requiredText(json, QStringLiteral("name"));
    account.avatar = json::textOrNull(json, QStringLiteral("avatar"));
    account.roles = present(json.value(QStringLiteral("roles")));
    account.teams = present(json.value(QStringLiteral("teams")));
    account.token = json::textOr(json, QStringLiteral("token"));
    account.refreshToken = json::textOr(json, QStringLiteral("refreshToken"));
    // A missing or null date leaves `lastActive` empty, whereas text that does not parse fails the
    // whole read, so a damaged date is not mistaken for an account that was never active.
    if (const auto lastActive = json::textOrNull(json, QStringLiteral("lastActive"))) {
        const QDateTime parsed = QDateTime::fromString(*lastActive, Qt::ISODateWithMs);
        if (!parsed.isValid()) {
            throw JsonReadError(QStringLiteral("lastActive"),
                                QStringLiteral("\"%1\" is not an ISO-8601 date-time").arg(*lastActive));
        }
        account.lastActive = parsed;
    }
    account.isActive = recordjson::flagOr(json, QStringLiteral("isActive"), false);
    return account;
}

// `lastActive` is written in local time, whose ISO text carries no offset; fromJson reads such
// text as local time again, so both sides must keep the same convention. An empty optional is
// written as null, which keeps every member present.
void UserAccount::writeStoredJson(JsonWriter &writer) const {
    writer.beginObject()
        .member(u"id", id)
        .member(u"mail", recordjson::orNull(mail))
        .member(u"name", name)
        .member(u"avatar", recordjson::orNull(avatar))
        .member(u"roles", present(roles))
        .member(u"teams", present(teams))
        .member(u"lastActive",
                lastActive ? QJsonValue(lastActive->toLocalTime().toString(Qt::ISODateWithMs)) : QJsonValue())
        .member(u"isActive", isActive)
        .endObject();
}

QString UserAccount::initials() const {
    // Blanks at the ends or doubled between words leave empty parts, which are passed over.
    const QStringList parts = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return QStringLiteral("?");
    // Only the first two words count: " an  binh chi" splits into "an", "binh" and "chi" and gives
    // "AB", while the single word "an" gives "A".
    QString letters = firstCharacter(parts.at(0));
    if (parts.size() > 1) letters += firstCharacter(parts.at(1));
    return letters.toUpper();
}

QString UserAccount::toString() const {
    const auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); };
    const auto compact = [](const QJsonValue &v) { return QString::fromUtf8(JsonWriter::compact(present(v))); };
    // All values go into one arg() call, which fills the places in a single pass; with chained
    // calls, a name containing "%4" would itself be filled in.
    return QStringLiteral("UserAccount(id: %1, mail: %2, name: %3, avatar: %4, roles: %5, teams: %6, "
                          "lastActive: %7, isActive: %8)")
        .arg(id, text(mail), name, text(avatar), compact(roles), compact(teams),
             lastActive ? lastActive->toString(Qt::ISODateWithMs) : QStringLiteral("null"),
             isActive ? QStringLiteral("true") : QStringLiteral("false"));
}

size_t qHash(const UserAccount &account, size_t seed) noexcept {
    // Fields that equal accounts share; enough to spread different accounts.
    return qHashMulti(seed, account.id, account.name, account.token, account.isActive);
}

QDebug operator<<(QDebug debug, const UserAccount &account) {
    // Restores the caller's quoting on return, so noquote() affects this account only.
    QDebugStateSaver saver(debug);
    debug.noquote() << account.toString();
    return debug;
}

} // namespace qev
