#pragma once

#include "core/account/user_account.h"

namespace qev {

// The outcome of a sign-in: the account as stored and whether the user is staff.
struct LoginResult {
    UserAccount account;
    bool isStaff = false;
};

} // namespace qev
