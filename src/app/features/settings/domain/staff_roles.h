#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qev {

// The back-office roles a staff member can hold, in the order the role check list shows them.
inline constexpr std::array<qint64, 5> kStaffBoRoleIds{3, 8, 1, 4, 5};

// A value's text form as the back office's own records compare it: text as it is, a whole
// number as its digits (1 -> "1"), a real number with its fraction (3.0 -> "3.0"), true/false,
// "null" for null, empty for a missing value. Integers and reals are told apart as the JSON text
// wrote them.
QString userWireText(const QJsonValue &value);

// The role ids of a user's "roles" value, in whatever shape the back office sent it: numbers
// (truncated), numeric texts, or maps holding "role_id", "roleId" or "id" (else the same inside
// "pivot"). Entries without a readable whole-number id are skipped, and an id seen before is not
// added again, so the list keeps the order of first appearance. A value that is not a list gives
// nothing.
QList<qint64> parseStaffBoRoleIdsFromApi(const QJsonValue &roles);

// The ticked roles as a request carries them: sorted ascending.
QJsonArray sortedRoleIds(QList<qint64> ids);
// Ticks (adds at the end) or unticks `id` in the selection, which stays free of duplicates.
void setRoleTicked(QList<qint64> &selection, qint64 id, bool ticked);

// The roles of the signed-in user's record as its own save sends them back: each map's id (the
// first non-null of "role_id", "roleId" and "id", else of those inside "pivot") and each bare
// number or text, as they are; anything else is left out.
QJsonArray ownRoleIdsFromRaw(const QJsonValue &roles);

// A user record is the store owner's when its "user_type", as text, is "1".
bool isOwnerRecord(const QJsonObject &user);

// A copy of a loaded user record to send back: every key the record had, except those whose
// name holds "password", "token" or "secret" (any letter case), which must never travel back.
QJsonObject userRecordWithoutSecrets(const QJsonObject &record);

// A value of a user record as the forms show it: its text form, empty when missing or null.
QString userText(const QJsonObject &record, const char *key);

// What both user forms send back: the loaded record without its secrets, with the trimmed name,
// phone (also as the sign-in name) and e-mail, the session's store ("locationId", and
// "location_id" when the record has none) and account.
QJsonObject userUpdatePayload(const QJsonObject &record, const QString &name, const QString &phone,
                              const QString &email, qint64 locationId, std::optional<qint64> accountId);

// The signed-in user's id in the reply of "who am I": "user_id", else (when absent or null)
// "id", as text; empty when neither gives one.
QString ownUserId(const QJsonObject &me);

// A phone number as both staff forms accept it: a digit or "+" first, then digits only.
bool isValidStaffPhone(const QString &trimmedPhone);
// An e-mail as the forms accept it: empty, or holding an "@".
bool isAcceptableEmail(const QString &trimmedEmail);
// Every character a printable ASCII character other than the space (codes 33 to 126).
bool usesAllowedPasswordCharacters(const QString &password);

} // namespace qev
