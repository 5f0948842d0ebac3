#pragma once

#include <QString>

namespace qev {

class FakeState;

// Sign-in names and passwords of the demo users. The names have defaults; the passwords come
// from whoever seeds (the demo program prints them, tests pick their own).
struct DemoCredentials {
    QString ownerUserName = QStringLiteral("lan.nguyen");
    QString ownerPassword;
    QString staffUserName = QStringLiteral("minh.tran");
    QString staffPassword;
};

// Demo ids, for tests that look the seeded data up.
namespace democafe {
inline constexpr int accountId = 501;
inline constexpr int firstStoreId = 101;  // manages tables; the staff user works here
inline constexpr int secondStoreId = 102; // take-away counter without tables
inline const QString ownerId = QStringLiteral("7");
inline const QString staffId = QStringLiteral("12");
} // namespace democafe

// A café with two stores, its owner and one staff user, and each store's parameters; then every
// registered feature area adds its own demo data.
void seedDemoCafe(FakeState &state, const DemoCredentials &credentials);

} // namespace qev
