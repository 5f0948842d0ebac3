#pragma once

#include "core/account/user_account.h"
#include "core/exceptions/app_exception.h"

namespace qev {

// The outcome of a sign-in: the account as stored and whether the user is staff.
struct LoginResult {
    UserAccount account;
    bool isStaff = false;
};

// The back office signed in a staff user who has no store ("location_id") to work in: the
// sign-in cannot go on. Described as a refusal without words; the sign-in form says it in a
// sentence of its own (SignInFailureKind::staffWithoutStore).
class StaffWithoutStoreException : public AppException {
public:
    StaffWithoutStoreException() : AppException(QStringLiteral("Staff user without location_id")) {
        describe(FailureKind::refused);
    }
    [[noreturn]] void raise() const override { throw *this; }
};

} // namespace qev
