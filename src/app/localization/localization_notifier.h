#pragma once

#include "core/providers/provider_container.h"
#include "localization/app_locale.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qev {

class PreferencesStore;

// changeLocale was given a language the application does not have.
class UnsupportedLocaleError : public std::invalid_argument {
public:
    explicit UnsupportedLocaleError(const QString &message)
        : std::invalid_argument(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The chosen language of the user interface, kept in the preferences store. Loading at first; it
// reads the stored choice on the next turn of the event loop (Vietnamese when none is stored, or
// when the stored code is not exactly "en" or "vi"), so an instance's first frames are always
// Vietnamese.
class LocalizationNotifier : public AsyncNotifier<AppLocale> {
    Q_OBJECT
public:
    static QString localeKey() { return QStringLiteral("app_locale"); }

    // `openStore` gives the preferences store, or throws when it cannot.
    explicit LocalizationNotifier(std::function<std::shared_ptr<PreferencesStore>()> openStore);

    // Starts the load of the stored choice (done once, by the entry's factory).
    void build();

    // Stores the language code of a supported locale under "app_locale", then publishes the
    // locale (also when it is the current one). Any other locale fails with UnsupportedLocaleError
    // ("Locale <code> is not supported") and changes nothing; a failed write changes no state.
    QCoro::Task<void> changeLocale(AppLocale locale);

private:
    QCoro::Task<AppLocale> readStoredLocale();

    std::function<std::shared_ptr<PreferencesStore>()> m_openStore;
};

// Dropped when nothing watches it; the root watches it for the instance's whole life.
extern const NotifierProvider<LocalizationNotifier> localizationNotifierProvider;
// The language in force: the notifier's locale once it has one, Vietnamese while it loads or
// after it failed.
extern const Provider<AppLocale> currentLocaleProvider;

} // namespace qev
