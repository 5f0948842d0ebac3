#include "features/authentication/domain/models/sign_in_input.h"

namespace qev {

ParsedAccount parseAccountAndEnvironment(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot < trimmed.size() - 1) {
        const QString suffix = trimmed.mid(dot + 1).toLower();
        if (suffix == QLatin1String("test") || suffix == QLatin1String("pro")) return {trimmed.left(dot), suffix};
    }
    return {trimmed, QStringLiteral("pro")};
}

AccountProblem checkAccount(const QString &text) {
    if (text.isEmpty()) return AccountProblem::required;
    const QString userName = parseAccountAndEnvironment(text).userName;
    if (userName.isEmpty()) return AccountProblem::invalid;
    if (userName.size() < 2) return AccountProblem::tooShort;
    return AccountProblem::none;
}

PasswordProblem checkPassword(const QString &text) {
    if (text.isEmpty()) return PasswordProblem::required;
    if (text.size() < 6) return PasswordProblem::tooShort;
    return PasswordProblem::none;
}

SignInFailureKind classifySignInFailure(const QString &failureText) {
    if (failureText.contains(QLatin1String("Unauthorized"))) return SignInFailureKind::unauthorized;
    if (failureText.contains(QLatin1String("Network"))) return SignInFailureKind::network;
    if (failureText.contains(QLatin1String("Timeout"))) return SignInFailureKind::timeout;
    return SignInFailureKind::other;
}

} // namespace qev
