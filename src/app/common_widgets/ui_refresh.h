#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// How every widget follows a change of language or theme.
//
// A widget that shows texts or reads theme tokens derives from Refreshable<QWidget> (or
// Refreshable<QFrame>, ...), sets its texts in retranslate() and its colours and sizes in
// applyTheme(), and calls both once at the end of its constructor. When the app instance changes
// language or theme, its UiRefreshHub sends an event to every widget of the window, and each
// Refreshable widget runs the matching function. Nothing is rebuilt, so what the widget holds
// (input, selection, scroll position) stays.
namespace uirefresh {
QEvent::Type retranslateEventType();
QEvent::Type themeEventType();
} // namespace uirefresh

template<typename Base = QWidget>
class Refreshable : public Base {
public:
    using Base::Base;

protected:
    virtual void retranslate() {}
    virtual void applyTheme() {}

    bool event(QEvent *event) override {
        if (event->type() == uirefresh::retranslateEventType()) {
            retranslate();
            return true;
        }
        if (event->type() == uirefresh::themeEventType()) {
            applyTheme();
            return true;
        }
        return Base::event(event);
    }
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
