#pragma once

#include "core/account/account_config.h"

#include <QString>

#include <memory>

class QDebug;

namespace qev {

// The configuration and tokens of one signed-in account; a change builds a new session.
//
// Every session also carries the sign-in it descends from. A session made with the constructor
// (a new sign-in, or a rebuild from storage) starts a new line; `withConfig` and `withTokens`
// continue the line. The REST client cache reuses an account's client only along one line.
class AccountSession {
public:
    AccountSession(AccountConfig config, QString token, QString refreshToken);

    const AccountConfig &config() const { return m_config; }
    const QString &token() const { return m_token; }
    const QString &refreshToken() const { return m_refreshToken; }

    AccountSession withConfig(AccountConfig config) const;
    AccountSession withTokens(QString token, QString refreshToken) const;

    // Whether both sessions descend from the same sign-in.
    bool sameSignIn(const AccountSession &other) const { return m_signIn == other.m_signIn; }

    // Diagnostic text; never shows the tokens.
    QString toString() const;

    // Equal values: configuration and tokens. The sign-in line is not part of the value.
    bool operator==(const AccountSession &other) const {
        return m_config == other.m_config && m_token == other.m_token && m_refreshToken == other.m_refreshToken;
    }

private:
    struct SignIn {};

    AccountConfig m_config;
    QString m_token;
    QString m_refreshToken;
    std::shared_ptr<const SignIn> m_signIn;
};

QDebug operator<<(QDebug debug, const AccountSession &session);

} // namespace qev
