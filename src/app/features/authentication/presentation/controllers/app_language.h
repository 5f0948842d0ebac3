#pragma once

#include "localization/app_locale.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace qev {

class LocalizationNotifier;

// Changes the application's language and stores the choice. The task holds the notifier, so a
// page that goes away meanwhile does not cut the change short.
QCoro::Task<void> changeAppLanguage(std::shared_ptr<LocalizationNotifier> notifier, AppLocale locale);

} // namespace qev
