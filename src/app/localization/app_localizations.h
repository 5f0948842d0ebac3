#pragma once

#include "localization/app_locale.h"

#include <QString>

class QObject;

namespace qev {

// One text of the user interface in both languages. Texts are declared once, as constants, in
// the headers under localization/texts/ (one header per area of the application):
//
//   inline constexpr LocalizedText kSaveButton{"Lưu", "Save"};
//   button->setText(l10n(this).text(texts::kSaveButton));
struct LocalizedText {
    const char *vi;
    const char *en;
};

// The application's localisations: which of the two languages is in force for a window. They
// hold no texts of their own; a text is chosen from its LocalizedText pair.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    virtual AppLocale locale() const = 0;
    bool isVietnamese() const;
    // The Vietnamese form under AppLocalizationsVi, the English form otherwise.
    QString text(const LocalizedText &pair) const;

    // The localisations in force for `context` (a widget of an application instance, or an overlay
    // opened from one). Throws std::logic_error when none are installed above it.
    static const AppLocalizations &of(const QObject *context);
    // The same, or null when none are installed.
    static const AppLocalizations *maybeOf(const QObject *context);
};

class AppLocalizationsVi final : public AppLocalizations {
public:
    AppLocale locale() const override { return AppLocales::vietnamese(); }
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocale locale() const override { return AppLocales::english(); }
};

// AppLocalizations::of as a shortcut.
inline const AppLocalizations &l10n(const QObject *context) { return AppLocalizations::of(context); }

// The localisations of a language: "en" gives English, "vi" Vietnamese; any other language
// throws std::invalid_argument. Loading is immediate.
const AppLocalizations &lookupAppLocalizations(const AppLocale &locale);

// How the root installs the application's localisations for a locale.
class AppLocalizationsDelegate {
public:
    // By language code only: "en" and "vi".
    static bool isSupported(const AppLocale &locale);
    static const AppLocalizations &load(const AppLocale &locale) { return lookupAppLocalizations(locale); }
    // A rebuilt root keeps the localisations it has for the same locale.
    static bool shouldReload() { return false; }
};

// The text in the language in force for `context`; Vietnamese, the default, while `context` is not
// yet in a tree that has localisations (a page is built before it joins its window).
inline QString localizedText(const QObject *context, const LocalizedText &pair) {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(context);
    return localizations ? localizations->text(pair) : QString::fromUtf8(pair.vi);
}

} // namespace qev
