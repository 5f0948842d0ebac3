#pragma once

#include "localization/app_locale.h"

#include <QObject>

class QWidget;

namespace qev {

class AppLocalizations;

// The language in force for one application instance's widget tree. Widgets find it (through
// AppLocalizations::of) by walking up from themselves; an overlay opened from a widget names that
// widget as its context parent and finds it too.
//
// A change of language reaches every widget of the window through the instance's UiRefreshHub
// (each Refreshable widget runs its retranslate()), the tree's QLocale follows it for number and
// date formatting, and localeChanged is emitted for anything else that follows the language.
class LocalizationScope : public QObject {
    Q_OBJECT
public:
    // The scope of `root`, created in Vietnamese on first use.
    static LocalizationScope *install(QWidget *root);
    // The scope above `context`, or null.
    static LocalizationScope *of(const QObject *context);

    const AppLocalizations &localizations() const { return *m_current; }
    AppLocale locale() const;

    // Puts the localisations of `locale` in force. Nothing happens when they are already in force;
    // a language the application does not have keeps the current one.
    void setLocale(const AppLocale &locale);

Q_SIGNALS:
    void localeChanged();

private:
    explicit LocalizationScope(QWidget *root);

    QWidget *m_root;
    const AppLocalizations *m_current;
};

} // namespace qev
