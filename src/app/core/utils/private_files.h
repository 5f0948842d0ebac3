#pragma once

#include <QFileDevice>
#include <QString>

namespace qev {

// The application's files hold account settings, customer names, phones, addresses and
// birthdays: only the user who runs the application may read them.
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

// Creates `folder` (and its missing parents) and makes it the owner's alone, also when it was
// there already. False when it cannot be created.
bool makePrivateFolder(const QString &folder);

// Takes every right of others off an existing file (one written by an earlier version, or by
// a library that does not let us choose); a missing file is left missing.
void makeFilePrivate(const QString &path);

} // namespace qev
