/*
 * Keeps the language of one widget tree. The root owns the scope and carries a property pointing
 * to it, which of() looks up from a context; setLocale then swaps the localisations and announces
 * it.
 */
#include "localization/localization_scope.h"

#include "core/utils/context_lookup.h"
#include "localization/app_localizations.h"

#include <QLocale>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace qev {

namespace {
constexpr const char *kScopeProperty = "qevLocalizationScope";
}

LocalizationScope::LocalizationScope(QWidget *root)
    : QObject(root), m_root(root), m_current(&AppLocalizationsDelegate::load(AppLocales::vietnamese())) {
    setObjectName(QStringLiteral("qev_localization_scope"));
    root->setProperty(kScopeProperty, QVariant::fromValue(QPointer<QObject>(this)));
    root->setLocale(AppLocales::vietnamese().toQLocale());
}

LocalizationScope *LocalizationScope::install(QWidget *root) {
    // Direct children only, so a scope installed on a nested widget is not mistaken for this
    // root's.
    if (auto *existing = root->findChild<LocalizationScope *>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new LocalizationScope(root);
}

LocalizationScope *LocalizationScope::of(const QObject *context) {
    return qobject_cast<LocalizationScope *>(contextlookup::findInContext(context, kScopeProperty));
}

AppLocale LocalizationScope::locale() const { return m_current->locale(); }

void LocalizationScope::setLocale(const AppLocale &locale) {
    // Checked first because load throws for other languages.
    if (!AppLocalizationsDelegate::isSupported(locale)) return;
    const AppLocalizations &next = AppLocalizationsDelegate::load(locale);
    if (&next == m_current) return;
    // Both the localisations and the root's QLocale change before the signal, so slots already
    // read the new language.
    m_current = &next;
    m_root->setLocale(next.locale().toQLocale());
    Q_EMIT localeChanged();
}

} // namespace qev
