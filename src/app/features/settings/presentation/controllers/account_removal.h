#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace qev {

class ProviderContainer;

// Signs one account out of this app instance for good and drops what the app keeps for it:
// - its sync scheduler stops first when it runs for this account, so no timed cycle starts for a
//   session that is going (it starts again when the removal fails);
// - SessionManager::removeAccount drops its record, session, tokens (secure store) and stored
//   configuration entries;
// - its REST client is dropped, so a cycle still running fails before it sends anything more;
// - its offline database is closed when it is the one open here, and its file deleted, unless
//   the outbox still holds writes the back office has not received (paid sales that exist
//   nowhere else): then the file stays, for when the account signs in again, and a line says so.
// Another account's database, scheduler and entries are never touched. Fails as removeAccount
// fails (AccountNotFoundException for an unknown key); the database steps only log their failures.
// Everything it needs is read from `container` before its first wait.
QCoro::Task<void> removeAccountWithItsData(ProviderContainer &container, QString accountKey);

} // namespace qev
