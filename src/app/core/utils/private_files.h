#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace qev {

// The application's files hold account settings, customer names, phones, addresses and
// birthdays: only the user who runs the application may read them. Every folder and file the
// application makes for itself is made through the helpers below, which give it its final mode in
// the call that creates it (never a wider one tightened a moment later, whatever the umask).
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

// Creates `folder`, and each missing folder above it, as the owner's alone; an existing `folder`
// open to others is tightened (the folders above it that were there already are left as they
// are). False when it cannot be created.
bool makePrivateFolder(const QString &folder);

// Makes `folder` private as makePrivateFolder does, and so each folder on the way to it below
// `base`: those are the application's own too (its organisation's folder below the user's data
// folder), made owner-only or tightened when there already. False when one cannot be made.
bool makePrivateFolderBelow(const QString &base, const QString &folder);

// Takes every right of others off an existing file (one written by an earlier version, or by
// a library that does not let us choose); a missing file is left missing.
void makeFilePrivate(const QString &path);

// Writes a file of the owner's alone that takes the place of `path` only when it is whole: the
// bytes go to a new file beside it, made owner-only by the call that creates it, which is flushed
// to the disk and renamed over `path` on commit. Until then, and when anything fails, `path` stays
// as it was; a file not committed is removed. The folder must exist.
class PrivateSaveFile {
public:
    explicit PrivateSaveFile(QString path);
    ~PrivateSaveFile();
    PrivateSaveFile(const PrivateSaveFile &) = delete;
    PrivateSaveFile &operator=(const PrivateSaveFile &) = delete;

    bool open();
    bool write(const QByteArray &bytes);
    bool commit();
    // Why the last step failed (the system's reason).
    QString errorString() const { return m_error; }

private:
    bool fail(int error);
    void discard();

    QString m_path;
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_error;
};

// Writes `bytes` as the whole of `path` through a PrivateSaveFile. On failure gives false and, in
// `error`, why.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace qev
