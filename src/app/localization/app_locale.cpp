/*
 * Turns a locale's codes into a language tag or a QLocale, and finds locales among the supported
 * ones by value or by code.
 */
#include "localization/app_locale.h"

#include <QLocale>

namespace qev {

QString AppLocale::toLanguageTag() const {
    QStringList parts{m_languageCode};
    // Script comes before country, the order language tags require; empty parts add no stray
    // hyphen.
    if (!m_scriptCode.isEmpty()) parts << m_scriptCode;
    if (!m_countryCode.isEmpty()) parts << m_countryCode;
    return parts.join(QLatin1Char('-'));
}

QLocale AppLocale::toQLocale() const { return QLocale(toLanguageTag()); }

bool AppLocales::isSupported(const AppLocale &locale) { return supportedLocales().contains(locale); }

AppLocale AppLocales::fromCode(const QString &code) {
    for (const AppLocale &locale : supportedLocales())
        if (locale.languageCode() == code) return locale;
    return vietnamese();
}

QString AppLocales::getLocaleName(const AppLocale &locale) {
    if (locale.languageCode() == QLatin1String("en")) return QStringLiteral("English");
    if (locale.languageCode() == QLatin1String("vi")) return QStringLiteral("Tiếng Việt");
    // Only the language code counts here: "en-US" is still named English, while "fr" gives "FR".
    return locale.languageCode().toUpper();
}

} // namespace qev
