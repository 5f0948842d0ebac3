/*
 * Decides which member of a LocalizedText pair is shown. The scope above a widget refers to one of
 * two shared objects, and text() picks the member by that object's type.
 */
#include "localization/app_localizations.h"

#include "localization/localization_scope.h"

#include <stdexcept>

namespace qev {

bool AppLocalizations::isVietnamese() const { return dynamic_cast<const AppLocalizationsVi *>(this) != nullptr; }

QString AppLocalizations::text(const LocalizedText &pair) const {
    return QString::fromUtf8(isVietnamese() ? pair.vi : pair.en);
}

const AppLocalizations *AppLocalizations::maybeOf(const QObject *context) {
    const LocalizationScope *scope = LocalizationScope::of(context);
    return scope ? &scope->localizations() : nullptr;
}

const AppLocalizations &AppLocalizations::of(const QObject *context) {
    if (const AppLocalizations *found = maybeOf(context)) return *found;
    throw std::logic_error("No AppLocalizations are installed above this widget");
}

const AppLocalizations &lookupAppLocalizations(const AppLocale &locale) {
    // One object per language, made on the first call and kept until the program ends, so
    // references stay valid and LocalizationScope can compare addresses.
    static const AppLocalizationsEn english;
    static const AppLocalizationsVi vietnamese;
    if (locale.languageCode() == QLatin1String("en")) return english;
    if (locale.languageCode() == QLatin1String("vi")) return vietnamese;
    throw std::invalid_argument("AppLocalizations has no implementation for the language \"" +
                                locale.languageCode().toStdString() + "\"");
}

// Must accept no code that lookupAppLocalizations would throw on. "en-US" passes here, although
// AppLocales::isSupported refuses it.
bool AppLocalizationsDelegate::isSupported(const AppLocale &locale) {
    return locale.languageCode() == QLatin1String("en") || locale.languageCode() == QLatin1String("vi");
}

} // namespace qev
