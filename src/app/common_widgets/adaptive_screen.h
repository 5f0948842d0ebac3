#pragma once

// Writing a screen
//
// - A routed page is built by its route's builder with the RouteState (path and query
//   parameters, extra value, state.container(), state.router()). Once shown, any widget finds
//   them with ProviderContainer::of(this) and Router::of(this) (dialogs and sheets included).
// - Navigate with router.go(path) (replaces the pages), co_await router.push(path) (completes
//   with the value the page is popped with), router.pop(result), popOrGo(this, fallback).
// - Read entries with container.read(...); follow them with container.listen(entry, this, cb),
//   which stops when the widget goes. Invalidate what a write changed.
// - Texts go in retranslate() and colours in applyTheme() of a Refreshable<QWidget>
//   (ui_refresh.h), which runs both when the screen joins its window and on every change of
//   language or theme: no Polish handling of your own. Calling both at the end of the constructor
//   too is fine when the texts come from localizedText() (l10n(this) throws before the page is
//   in its window).
// - Report with showSnackBar(this, text, SnackBarKind::failure / success / warning); ask with
//   co_await showConfirmDialog(this, ...), showDialog(...), showBottomSheet(...) (dialogs.h).
// - A coroutine member that touches the widget after co_await first checks a QPointer to it:
//   the user may have left the screen meanwhile.
// - An Adaptive<X>Screen derives from AdaptiveScreen below and keeps the screen's state itself.

#include "common_widgets/width_class.h"

#include <QPointer>
#include <QWidget>

namespace qev {

// Base of the Adaptive<X>Screen wrappers: shows the form of screen X for the window's width class
// and switches forms when a resize crosses 768 or 1200 logical pixels.
//
// The screen's state belongs to the subclass (or a controller it holds), never to a form: a form
// is built from that state by buildForm() and thrown away when the class changes, so switching
// forms keeps what the user did. Forms report changes back to the state (signals, callbacks).
class AdaptiveScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdaptiveScreen(QWidget *parent = nullptr);

    WidthClass widthClass() const { return m_widthClass; }
    // The form now shown (built on first need).
    QWidget *currentForm();

Q_SIGNALS:
    void widthClassChanged(WidthClass widthClass);

protected:
    // Builds the form for `widthClass` from the screen's state; the screen owns it.
    virtual QWidget *buildForm(WidthClass widthClass) = 0;
    // Rebuilds the current form (after a change of state that the forms do not follow).
    void rebuildForm();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followWindow();
    void update(bool force);

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_watchedWindow;
    WidthClass m_widthClass = WidthClass::mobile;
    bool m_built = false;
};

} // namespace qev
