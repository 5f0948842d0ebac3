/*
 * Opens a ModalOverlay around a content widget and gives the caller a task for its result. The
 * overlay and the waiting coroutine meet in a shared completion object: closeModal finds the
 * overlay from a widget inside it and finishes it, which lets the waiting task return the stored
 * value. The confirm dialog and the close button are built on these same calls.
 */
#include "common_widgets/dialogs.h"

#include "common_widgets/modal_overlay.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// `done` is tested first because a signal emitted before the wait began would not come again, and
// the task would never finish. The shared_ptr is taken by value, so the coroutine itself keeps the
// completion alive while it is suspended.
QCoro::Task<QVariant> waitFor(std::shared_ptr<ModalOverlay::Completion> completion) {
    if (!completion->signal.done) co_await qCoro(&completion->signal, &asyncdetail::Completion::finished);
    QVariant result = completion->result;
    co_return result;
}
} // namespace

// Not a coroutine itself: it creates the overlay, then returns waitFor's task. Each option is
// copied by hand, so a new field in DialogOptions has no effect until it is copied here too.
QCoro::Task<QVariant> showDialog(QWidget *context, QWidget *content, DialogOptions options) {
    ModalOverlay::Options o;
    o.dismissible = options.dismissible;
    o.maxWidth = options.maxWidth;
    o.barrierOpacity = options.barrierOpacity;
    o.widthFactor = options.widthFactor;
    o.minWidth = options.minWidth;
    o.heightFactor = options.heightFactor;
    o.minHeight = options.minHeight;
    o.maxHeight = options.maxHeight;
    o.insets = options.insets;
    o.padding = options.padding;
    auto *overlay = new ModalOverlay(context, content, ModalOverlay::Kind::dialog, o);
    return waitFor(overlay->completion());
}

// Works as showDialog does, with the sheet's own options. Overlay options not set here, such as
// the padding, keep the defaults of ModalOverlay::Options.
QCoro::Task<QVariant> showBottomSheet(QWidget *context, QWidget *content, BottomSheetOptions options) {
    ModalOverlay::Options o;
    o.dismissible = options.dismissible;
    o.maxWidth = options.maxWidth;
    o.maxHeightFactor = options.maxHeightFactor;
    o.showDragHandle = options.showDragHandle;
    o.barrierOpacity = options.barrierOpacity;
    o.bare = options.bare;
    auto *overlay = new ModalOverlay(context, content, ModalOverlay::Kind::bottomSheet, o);
    return waitFor(overlay->completion());
}

// Does nothing when no overlay is found around `inside`.
void closeModal(QWidget *inside, const QVariant &result) {
    if (ModalOverlay *overlay = ModalOverlay::containing(inside)) overlay->finish(result);
}

void setModalDismissible(QWidget *inside, bool dismissible) {
    if (ModalOverlay *overlay = ModalOverlay::containing(inside)) overlay->setDismissible(dismissible);
}

// Cancel closes with false and accept with true, while a dismissal gives an invalid QVariant; the
// last line turns these three outcomes into one bool. The options are taken by value, so they live
// in the coroutine's frame across the wait.
QCoro::Task<bool> showConfirmDialog(QWidget *context, ConfirmDialogOptions options) {
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("confirmDialog"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *title = new QLabel(options.title, content);
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    auto *message = new QLabel(options.message, content);
    message->setObjectName(QStringLiteral("confirmMessage"));
    message->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(message);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto *cancel = new QPushButton(options.cancelText, content);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    cancel->setFlat(true);
    auto *accept = new QPushButton(options.confirmText, content);
    accept->setObjectName(QStringLiteral("confirmAccept"));
    // Filled in the theme's primary (or error) colour with its own ink, from the theme's sheet, so
    // it follows the theme; the shape is the dialog's.
    accept->setProperty(ThemeProperty::variant.latin1(),
                        options.destructive ? QStringLiteral("danger") : QStringLiteral("primary"));
    accept->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 6px; padding: 8px 16px; font-weight: 600; }"));
    // Sets only the shape and the weight of the text, so the colours are left to other styling.
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 16px; font-weight: 600; }"));
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content, false); });
    QObject::connect(accept, &QPushButton::clicked, content, [content] { closeModal(content, true); });
    // Built outside the co_await: GCC 12 destroys an aggregate temporary of a co_await
    // expression twice.
    QCoro::Task<QVariant> shown = showDialog(context, content, DialogOptions{});
    const QVariant result = co_await std::move(shown);
    co_return result.isValid() && result.toBool();
}

// The dialog is looked up from the button at the moment of the click, so the button may be created
// before its dialog exists, as long as it sits inside it by then. It passes no result, so the
// waiting caller sees the same as for a dismissal.
QToolButton *dialogCloseButton(QWidget *parent, const QString &objectName, int iconSize) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Đóng"));
    button->setAccessibleName(QStringLiteral("Đóng"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setMinimumSize(36, 36);
    QObject::connect(button, &QToolButton::clicked, button, [button] { closeModal(button); });
    return button;
}

} // namespace qev
