#pragma once

#include "core/providers/provider_container.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class QWidget;

namespace qev {

// A file the user picked, with its bytes as read when it was picked (empty when the file is
// empty, could not be read or is larger than the pick allows).
struct PickedFile {
    QString path;
    QString fileName; // the last part of the path
    QByteArray bytes;
    // The file's size on disk when it was picked; -1 when unknown.
    qint64 size = -1;

    bool operator==(const PickedFile &) const = default;
};

struct ImagePickOptions {
    QString title;
    // File types offered, lower case without the dot ("png", "jpg").
    QStringList extensions;
    // The name of the file types in the chooser ("Ảnh").
    QString filterName;
    // A chosen file that the system does not let us open fails the pick with ImagePickerException
    // "photo_access_denied", rather than giving the file without bytes.
    bool refuseUnreadable = false;
    // A file larger than this (when above 0) is not read: it comes with its size and no bytes.
    qint64 maxBytes = 0;
    // The chooser's own labels in the app's language; Qt's are used for those left empty.
    QString acceptLabel, cancelLabel, fileNameLabel, fileTypeLabel, lookInLabel;
};

// The platform refused a pick. `code` names the refusal ("photo_access_denied": a chosen file the
// system does not let us open); `message` is the system's own text.
class ImagePickerException : public std::exception {
public:
    ImagePickerException(QString code, QString message);
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

// Lets the user pick image files. The chooser is modal to its window (nothing behind it can be
// used meanwhile) yet does not block the event loop: the caller awaits the choice while it runs
// on. A chooser left open when its window goes away gives nothing.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    // One file, or none when the user cancels.
    virtual QCoro::Task<std::optional<PickedFile>> pickImage(QWidget *context, ImagePickOptions options) = 0;
    // Several files at once, in the order chosen; empty when the user cancels.
    virtual QCoro::Task<QList<PickedFile>> pickImages(QWidget *context, ImagePickOptions options) = 0;
};

// The platform's file chooser (Qt's own dialog, shown over the window of `context`).
class FileDialogImagePicker final : public ImagePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget *context, ImagePickOptions options) override;
    QCoro::Task<QList<PickedFile>> pickImages(QWidget *context, ImagePickOptions options) override;

    // The bytes, size and file name of a chosen path (bytes empty when it cannot be read, or, when
    // `refuseUnreadable`, ImagePickerException "photo_access_denied"; also empty, unread, when it
    // is larger than `maxBytes` > 0).
    static PickedFile readPicked(const QString &path, bool refuseUnreadable = false, qint64 maxBytes = 0);
};

// The picker of this app instance; tests replace it with a scripted one.
extern const Provider<ImagePicker> imagePickerProvider;

} // namespace qev
