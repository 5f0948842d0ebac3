#pragma once

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

class QToolButton;

namespace qev {

// Dialogs and bottom sheets shown over the window of `context` and awaited as tasks: the caller
// co_awaits the result while the event loop runs on (no nested loop). The content widget closes
// its dialog with closeModal(this, result); a dismissal (Escape, a click on the dimmed area, a
// sheet dragged down) gives an invalid QVariant. While one is open, the rest of the window takes
// no input. Content finds the app's container and router through the widget it was opened from.

struct DialogOptions {
    bool dismissible = true;
    int maxWidth = 560;
    double barrierOpacity = 0.54;
    // A box sized by the window rather than by its content (a form that scrolls inside): when a
    // factor is above 0, that share of the window's width (height), clamped to the minimum and
    // the maximum (maxWidth for the width; maxHeight 0 means none), and never more than the
    // window leaves inside the insets.
    double widthFactor = 0;
    int minWidth = 0;
    double heightFactor = 0;
    int minHeight = 0;
    int maxHeight = 0;
    // Room kept between the window's edges and the dialog; none gives 40 (16 on a phone-wide
    // window) on every side.
    std::optional<QMargins> insets = std::nullopt;
    // Room inside the dialog around its content.
    int padding = 24;
};

struct BottomSheetOptions {
    bool dismissible = true;
    // Share of the window height the sheet may take at most.
    double maxHeightFactor = 0.9;
    int maxWidth = 720;
    bool showDragHandle = true;
    double barrierOpacity = 0.54;
    // The content draws its own surface and corners: the sheet adds no background and no room
    // around it.
    bool bare = false;
};

QCoro::Task<QVariant> showDialog(QWidget *context, QWidget *content, DialogOptions options = {});
QCoro::Task<QVariant> showBottomSheet(QWidget *context, QWidget *content, BottomSheetOptions options = {});

// The "Đóng" button of a dialog's header: a flat tool button, reachable by Tab, with `iconSize`
// icons (the caller sets the icon in its theme's colour) and room of 36 × 36 at least. It closes
// the dialog or sheet that holds it.
QToolButton *dialogCloseButton(QWidget *parent, const QString &objectName, int iconSize = 20);

// Closes the dialog or sheet that holds `inside`, completing its task with `result`.
void closeModal(QWidget *inside, const QVariant &result = {});
// Lets the dialog or sheet that holds `inside` be dismissed (Escape, the dimmed area, a drag), or
// not; a dialog that is not dismissible closes only through closeModal.
void setModalDismissible(QWidget *inside, bool dismissible);

struct ConfirmDialogOptions {
    QString title;
    QString message;
    QString cancelText;
    QString confirmText;
    // The confirm button is red (a deletion, a cancellation of an order).
    bool destructive = false;
};

// True only when the user confirms; cancelling or dismissing gives false.
QCoro::Task<bool> showConfirmDialog(QWidget *context, ConfirmDialogOptions options);

} // namespace qev
