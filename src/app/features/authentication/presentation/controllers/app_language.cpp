/*
 * Hands a language change to the notifier and finishes when the notifier's task has finished.
 */
#include "features/authentication/presentation/controllers/app_language.h"

#include "localization/localization_notifier.h"

namespace qev {

QCoro::Task<void> changeAppLanguage(std::shared_ptr<LocalizationNotifier> notifier, AppLocale locale) {
    co_await notifier->changeLocale(locale);
}

} // namespace qev
