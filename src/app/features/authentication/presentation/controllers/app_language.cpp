#include "features/authentication/presentation/controllers/app_language.h"

#include "localization/localization_notifier.h"

QCoro::Task<void> changeAppLanguage(std::shared_ptr<LocalizationNotifier> notifier, AppLocale locale) {
    co_await notifier->changeLocale(locale);
}
