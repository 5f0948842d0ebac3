#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qev {

// How every widget follows a change of language or theme.
//
// A widget that shows texts or reads theme tokens derives from Refreshable<QWidget> (or
// Refreshable<QFrame>, ...), sets its texts in retranslate() and its colours and sizes in
// applyTheme(). Refreshable runs both once the widget is in an app instance's window: the first
// time it is polished or shown there (a routed page, built before it joins its window, is polished
// just before it is first shown), and again should it move to another instance. When the instance
// changes language or theme, its UiRefreshHub sends an event to every widget of the window, and
// each Refreshable widget runs the matching function. Nothing is rebuilt, so what the widget holds
// (input, selection, scroll position) stays.
//
// A screen thus needs no Polish or Show handling of its own, and l10n(this) works in
// retranslate(). A constructor may call both as well, to have its texts before the widget is shown
// (a size read early, a test that never shows it); l10n(this) throws outside a window, so such
// texts are read with localizedText(), which gives the default language there. A constructor that
// shows or polishes its own widget sets up first what the two functions touch.
namespace uirefresh {
QEvent::Type retranslateEventType();
QEvent::Type themeEventType();

// Whether `widget` now belongs to an app instance (a window with a UiRefreshHub) other than
// `joined`, the one it was last refreshed for; records the new one when so.
bool joinsInstance(const QWidget *widget, QPointer<QObject> &joined);
// Runs `refresh`, writing to the log what it throws: it runs from an event handler.
void runRefresh(const QWidget *widget, const std::function<void()> &refresh);
} // namespace uirefresh

template<typename Base = QWidget>
class Refreshable : public Base {
public:
    using Base::Base;

protected:
    virtual void retranslate() {}
    virtual void applyTheme() {}

    bool event(QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == uirefresh::retranslateEventType()) {
            retranslate();
            return true;
        }
        if (type == uirefresh::themeEventType()) {
            applyTheme();
            return true;
        }
        const bool handled = Base::event(event);
        if ((type == QEvent::Polish || type == QEvent::Show) && uirefresh::joinsInstance(this, m_instance)) {
            uirefresh::runRefresh(this, [this] {
                retranslate();
                applyTheme();
            });
        }
        return handled;
    }

private:
    QPointer<QObject> m_instance;
};

// The source of language and theme changes of one app instance, attached to its root widget.
// The localisation and the theme system call the notify functions after a change.
class UiRefreshHub : public QObject {
    Q_OBJECT
public:
    explicit UiRefreshHub(QWidget *root);

    // The hub of the app instance that `object` belongs to; null if none.
    static UiRefreshHub *of(const QObject *object);

    // Every widget of the root's window (dialogs and sheets over it included) re-shows its texts.
    void notifyLanguageChanged();
    // Every widget of the root's window re-reads its theme tokens.
    void notifyThemeChanged();

Q_SIGNALS:
    // Emitted after the widgets were told, for objects that are not widgets.
    void languageChanged();
    void themeChanged();

private:
    void broadcast(QEvent::Type type);
    QWidget *m_root;
};

// Sets `root` up as the root of an app instance: its refresh hub, and the language and theme
// scopes (installed on it when missing) telling the hub of their changes. Returns the hub.
UiRefreshHub *installRefreshScopes(QWidget *root);

} // namespace qev
