#pragma once

#include "core/account/account_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QObject;

namespace qev {

// The configuration of the session the staff and account pages of `context` act for, read at
// the moment they act; none without a session, or while the page is in no window yet.
std::optional<AccountConfig> currentAccountConfig(const QObject *context);

// Whether the user signed in for `context`'s session is the store's owner, as the back office's
// own record of them says; false without a session or when the record cannot be had. Reads what
// it needs before it waits: the caller checks that `context` is still there when it resumes.
QCoro::Task<bool> signedInUserIsOwner(const QObject *context);

// The staff pages' own locations.
namespace staffroutes {
inline const QString list = QStringLiteral("/home/settings/staff");
inline const QString create = QStringLiteral("/home/settings/staff/new");
inline const QString changePassword = QStringLiteral("/home/settings/login-account/change-password");
// The edit page of the user `userId`, the id encoded as one segment.
QString edit(const QString &userId);
} // namespace staffroutes

} // namespace qev
