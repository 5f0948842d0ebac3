/*
 * Looks up and changes the in-memory records by walking the lists in order, so the first match
 * wins and a miss gives null. The pointers handed out lead into the lists themselves: writes
 * through them change the state, and adding or removing entries can invalidate them. Tokens map to
 * user ids, so a token is resolved in two steps, first to the id and then to the user.
 */
#include "backoffice/fake_state.h"

#include <QRandomGenerator>

namespace qev {

const FakeParam *FakeLocation::param(const QString &name) const {
    for (const auto &p : params)
        if (p.name == name) return &p;
    return nullptr;
}

void FakeLocation::setParam(const QString &name, const QJsonValue &value, const QString &description) {
    for (auto &p : params) {
        if (p.name == name) {
            p.value = value;
            // An empty description keeps the one already stored.
            if (!description.isEmpty()) p.description = description;
            return;
        }
    }
    params.append({name, value, description});
}

FakeUser *FakeState::user(const QString &userId) {
    for (auto &u : users)
        if (u.userId == userId) return &u;
    return nullptr;
}

FakeUser *FakeState::userByLogin(const QString &userName, const QString &domain) {
    for (auto &u : users)
        if (u.userName == userName && u.domain == domain) return &u;
    return nullptr;
}

FakeUser *FakeState::userForToken(const QString &token) {
    if (token.isEmpty()) return nullptr;
    const auto it = tokens.constFind(token);
    // A token whose user is no longer in the list also gives null.
    return it == tokens.constEnd() ? nullptr : user(*it);
}

FakeLocation *FakeState::location(int locationId) {
    for (auto &l : locations)
        if (l.locationId == locationId) return &l;
    return nullptr;
}

QList<FakeLocation *> FakeState::locationsOfAccount(int accountId) {
    QList<FakeLocation *> result;
    for (auto &l : locations)
        if (l.accountId == accountId) result.append(&l);
    return result;
}

QString FakeState::issueToken(const QString &userId) {
    QByteArray bytes;
    // Six 32-bit words make 24 bytes, which Base64 turns into 32 characters.
    for (int i = 0; i < 6; ++i) {
        const quint32 word = QRandomGenerator::global()->generate();
        bytes.append(reinterpret_cast<const char *>(&word), sizeof word);
    }
    const QString token = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    tokens.insert(token, userId);
    return token;
}

void FakeState::revokeTokens(const QString &userId) {
    for (auto it = tokens.begin(); it != tokens.end();) {
        // erase() returns the next entry, so the iterator advances by hand just when nothing was
        // removed.
        if (*it == userId) it = tokens.erase(it);
        else ++it;
    }
}

QJsonValue FakeState::wireNumber(double value) const {
    if (!variants.numbersAsText) return value;
    // Seventeen significant digits let a double survive the round trip: 12 goes out as "12", but
    // 0.1 as "0.10000000000000001".
    return QString::number(value, 'g', 17);
}

QJsonValue FakeState::wireValue(const QJsonValue &value) const {
    return value.isDouble() ? wireNumber(value.toDouble()) : value;
}

} // namespace qev
