#pragma once

#include <QString>

#include <exception>

namespace qev {

// What the sign-in form makes of its fields.

// The account field: a user name with an optional ".test" or ".pro" suffix (any letter case)
// naming the environment; without one the environment is "pro".
struct ParsedAccount {
    QString userName;
    QString environment;
};
ParsedAccount parseAccountAndEnvironment(const QString &text);

enum class AccountProblem { none, required, invalid, tooShort };
// Empty field: required; after parsing an empty user name: invalid; one character: too short.
AccountProblem checkAccount(const QString &text);

enum class PasswordProblem { none, required, tooShort };
// The password is checked as typed (not trimmed); 6 characters at least.
PasswordProblem checkPassword(const QString &text);

enum class SignInFailureKind { unauthorized, network, timeout, staffWithoutStore, other };
// Which message a failed sign-in shows, from the failure's kind: a refused sign-in, no connection
// to the back office, no answer in time, a staff user without a store, or anything else.
SignInFailureKind classifySignInFailure(std::exception_ptr failure);

} // namespace qev
