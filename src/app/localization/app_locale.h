#pragma once

#include <QList>
#include <QString>

class QLocale;

namespace qev {

// A user-interface language as the application names it: a language code, optionally with a
// country or script. The application's own locales carry a language code only; a locale with a
// country ("en-US") is a different locale and is not one the application supports.
class AppLocale {
public:
    AppLocale() = default;
    explicit AppLocale(QString languageCode, QString countryCode = {}, QString scriptCode = {})
        : m_languageCode(std::move(languageCode)), m_countryCode(std::move(countryCode)),
          m_scriptCode(std::move(scriptCode)) {}

    const QString &languageCode() const { return m_languageCode; }
    const QString &countryCode() const { return m_countryCode; }
    const QString &scriptCode() const { return m_scriptCode; }

    // "en", "en-US", "zh-Hant-TW".
    QString toLanguageTag() const;
    // The Qt locale used for number and date formatting under this language.
    QLocale toQLocale() const;

    bool operator==(const AppLocale &) const = default;

private:
    QString m_languageCode;
    QString m_countryCode;
    QString m_scriptCode;
};

// The languages of the user interface and their names.
class AppLocales {
public:
    static AppLocale english() { return AppLocale(QStringLiteral("en")); }
    static AppLocale vietnamese() { return AppLocale(QStringLiteral("vi")); }
    // English, then Vietnamese.
    static QList<AppLocale> supportedLocales() { return {english(), vietnamese()}; }
    // Equal to one of the supported locales: same language code, no country and no script.
    static bool isSupported(const AppLocale &locale);

    // The first supported locale whose language code is exactly `code`; Vietnamese otherwise
    // (also for "en-US" or "EN").
    static AppLocale fromCode(const QString &code);
    // "English", "Tiếng Việt", else the language code in upper case.
    static QString getLocaleName(const AppLocale &locale);
};

} // namespace qev
