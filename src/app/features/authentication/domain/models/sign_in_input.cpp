/*
 * Judges the raw texts of the sign-in form and the failure of an attempt without keeping any
 * state, with the account check built on the same parser that splits off the environment.
 */
#include "features/authentication/domain/models/sign_in_input.h"

#include "core/exceptions/app_exception.h"
#include "features/authentication/domain/models/login_result.h"

namespace qev {

ParsedAccount parseAccountAndEnvironment(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // The dot needs text on both sides: "an.na.TEST" gives "an.na" and "test", while ".test" and
    // "anna." stay whole user names under "pro".
    if (dot > 0 && dot < trimmed.size() - 1) {
        const QString suffix = trimmed.mid(dot + 1).toLower();
        if (suffix == QLatin1String("test") || suffix == QLatin1String("pro")) return {trimmed.left(dot), suffix};
    }
    return {trimmed, QStringLiteral("pro")};
}

AccountProblem checkAccount(const QString &text) {
    if (text.isEmpty()) return AccountProblem::required;
    const QString userName = parseAccountAndEnvironment(text).userName;
    // Reached by a field of blanks only, which is not empty until the parser trims it.
    if (userName.isEmpty()) return AccountProblem::invalid;
    if (userName.size() < 2) return AccountProblem::tooShort;
    return AccountProblem::none;
}

PasswordProblem checkPassword(const QString &text) {
    if (text.isEmpty()) return PasswordProblem::required;
    if (text.size() < 6) return PasswordProblem::tooShort;
    return PasswordProblem::none;
}

SignInFailureKind classifySignInFailure(std::exception_ptr failure) {
    // Rethrowing a null exception pointer is undefined behaviour, so that case is answered first.
    if (!failure) return SignInFailureKind::other;
    try {
        std::rethrow_exception(failure);
    } catch (const UnauthorizedException &) {
        return SignInFailureKind::unauthorized;
    } catch (const StaffWithoutStoreException &) {
        return SignInFailureKind::staffWithoutStore;
    } catch (const TimeoutException &) {
        return SignInFailureKind::timeout;
    } catch (const NetworkException &) {
        return SignInFailureKind::network;
    } catch (...) {}
    return SignInFailureKind::other;
}

} // namespace qev
