/*
 * Makes changed copies of a session and prints it without its tokens. The sign-in line is a shared
 * pointer to an empty object, compared by address.
 */
#include "core/account/account_session.h"

#include <QDebug>

namespace qev {

AccountSession::AccountSession(AccountConfig config, QString token, QString refreshToken)
    : m_config(std::move(config)), m_token(std::move(token)), m_refreshToken(std::move(refreshToken)),
      m_signIn(std::make_shared<const SignIn>()) {}

// Copying the whole session first is what carries m_signIn over; building through the constructor
// would start a new line and make `sameSignIn` false.
AccountSession AccountSession::withConfig(AccountConfig config) const {
    AccountSession next = *this;
    next.m_config = std::move(config);
    return next;
}

AccountSession AccountSession::withTokens(QString token, QString refreshToken) const {
    AccountSession next = *this;
    next.m_token = std::move(token);
    next.m_refreshToken = std::move(refreshToken);
    return next;
}

QString AccountSession::toString() const {
    return QStringLiteral("AccountSession(config: %1)").arg(m_config.toString());
}

QDebug operator<<(QDebug debug, const AccountSession &session) {
    QDebugStateSaver saver(debug);
    debug.noquote() << session.toString();
    return debug;
}

} // namespace qev
