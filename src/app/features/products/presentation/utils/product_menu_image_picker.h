#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace qev {

// A photo picked from the photo library: where it is and its file name; its bytes are read when
// needed.
struct PickedMenuImage {
    QString path;
    QString fileName;

    bool operator==(const PickedMenuImage &) const = default;
};

// Completes once a sheet that has just closed is gone from the screen (a zero-length wait, then
// the next frame), so a picker opened next does not meet it.
QCoro::Task<void> waitForModalRouteDismissed();

// One photo from the photo library, or none when the user cancels or picking failed (the failure
// has then been shown).
// PLACEHOLDER: the picker is not built yet; it says so and gives none.
QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget *context);

} // namespace qev
