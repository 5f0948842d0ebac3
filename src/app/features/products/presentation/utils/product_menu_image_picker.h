#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace qev {

struct ImagePickOptions;

// A photo picked from the photo library: where it is (possibly nowhere), its file name and the
// bytes the picker read, if any.
struct PickedMenuImage {
    QString path;
    QString fileName;
    QByteArray bytes;

    // The bytes the picker gave, else the file's at the path (empty when there is none).
    QByteArray readBytes() const;
    bool operator==(const PickedMenuImage &) const = default;
};

// Completes once a sheet that has just closed is gone from the screen (a zero-length wait, then
// the next frame), so a picker opened next does not meet it.
QCoro::Task<void> waitForModalRouteDismissed();

// One photo from the photo library through the app's image picker, or none when the user cancels
// or picking failed; a failure is shown in a plain snack bar over `context` (when there is one).
QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget *context);

// What the menu photo pickers ask of the image picker: image files, a chosen file that cannot be
// opened being a refusal.
ImagePickOptions menuImagePickOptions(const QObject *context);

// The user's text for a refusal of the platform's picker, by its code and message (compared in
// lower case): camera access, photo-library access, no camera, else the general failure.
QString messageForPlatformException(bool vietnamese, const QString &code, const QString &message);

// The general failure of a pick.
QString pickFailedText(bool vietnamese);

} // namespace qev
