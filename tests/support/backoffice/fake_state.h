#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace qev {

// One store parameter row ("param_name" / "param_value").
struct FakeParam {
    QString name;
    QJsonValue value;
    QString description;
};

// One store (location) of a back-office account.
struct FakeLocation {
    int locationId = 0;
    int accountId = 0;
    QString name;
    QString code;
    QString address;
    QString description;
    bool isDefault = false;
    QList<FakeParam> params; // in the order the back office lists them

    const FakeParam *param(const QString &name) const;
    void setParam(const QString &name, const QJsonValue &value, const QString &description = {});
};

// A user who can sign in. `userType` "1" is the account's owner, anything else staff.
struct FakeUser {
    QString userId; // sent as a JSON number when it is numeric (the back office does)
    QString userName;
    QString password;
    QString domain = QStringLiteral("app");
    QString fullName;
    QString email;
    QString phone;
    QString userType = QStringLiteral("1");
    std::optional<int> locationId; // the store a staff user is assigned to
    int accountId = 0;
    QString accountNo;
    QJsonArray roles; // role rows ({"role_id", "role_code", "role_name"}) or plain texts

    bool isOwner() const { return userType.isEmpty() || userType == QLatin1String("1"); }
};

// Reply shapes the real back office is known to send; tests switch them to prove the client
// reads every one.
enum class FakeLoginShape { Wrapped, Bare };             // {"success","data":{token..}} / {token..}
enum class FakeMeShape { Wrapped, DoubleWrapped, Bare }; // user in "data", in "data"."data", bare
enum class FakeLocationsShape { Wrapped, Bare };         // {"success","data":[..]} / [..]
enum class FakeConfigShape { DataList, DataMap, Bare };  // "data" rows / "data" map by name / map
// Where a created record's new id comes back: in "data", beside it at the top level, or nowhere.
enum class FakeNewIdShape { InData, TopLevel, Absent };

struct FakeReplyVariants {
    FakeLoginShape login = FakeLoginShape::Wrapped;
    FakeMeShape me = FakeMeShape::Wrapped;
    FakeLocationsShape locations = FakeLocationsShape::Wrapped;
    FakeConfigShape config = FakeConfigShape::DataList;
    // Ids, flags and numeric values go out as text ("12" rather than 12) where the back office
    // is known to do so: user ids, store ids and "is_default" in store rows, parameter ids and
    // numeric parameter values. The user's "location_id" and "account_id" stay numbers.
    bool numbersAsText = false;
    // A new topping's id (always a number here, unlike the topping rows' text ids).
    FakeNewIdShape newToppingId = FakeNewIdShape::InData;
};

// The fake back office's in-memory data. Shared data (accounts, users, stores, tokens) lives in
// the fields below; a feature keeps its own data in a struct of its own through feature<T>().
class FakeState {
public:
    QList<FakeUser> users;
    QList<FakeLocation> locations;
    QHash<QString, QString> tokens; // token -> user id
    FakeReplyVariants variants;

    FakeUser *user(const QString &userId);
    FakeUser *userByLogin(const QString &userName, const QString &domain);
    FakeUser *userForToken(const QString &token);
    FakeLocation *location(int locationId);
    QList<FakeLocation *> locationsOfAccount(int accountId);

    // A fresh random token for the user, valid until revoked.
    QString issueToken(const QString &userId);
    void revokeTokens(const QString &userId);

    // A number as it goes out on the wire: as text when `variants.numbersAsText` is on.
    QJsonValue wireNumber(double value) const;
    QJsonValue wireValue(const QJsonValue &value) const; // numbers as above, others unchanged

    // The feature's own state, made on first use and kept for the state's life.
    template<typename T>
    T &feature() {
        auto &slot = m_features[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_features;
};

// A user as the back office sends it (GET /api/auth/me, the user routes): snake_case keys, the
// numeric id as a number, "roles" as stored.
QJsonObject fakeUserRecord(const FakeState &state, const FakeUser &user);

} // namespace qev
