#include "localization/localization_notifier.h"

#include "core/storage/preferences_store.h"
#include "core/storage/storage_providers.h"
#include "core/utils/async.h"

namespace qev {

LocalizationNotifier::LocalizationNotifier(std::function<std::shared_ptr<PreferencesStore>()> openStore)
    : m_openStore(std::move(openStore)) {}

void LocalizationNotifier::build() { startDetached(load(readStoredLocale()), QStringLiteral("Loading the language")); }

QCoro::Task<AppLocale> LocalizationNotifier::readStoredLocale() {
    // Opening the store is asynchronous on every platform the app was designed for; keeping that
    // turn means a window starts the same way whether or not the store is already open.
    // The notifier may be gone by then; the load ignores the result in that case.
    const auto openStore = m_openStore;
    co_await delay(std::chrono::milliseconds(0));
    const std::shared_ptr<PreferencesStore> store = openStore();
    const std::optional<QString> code = store->getString(localeKey());
    co_return code ? AppLocales::fromCode(*code) : AppLocales::vietnamese();
}

QCoro::Task<void> LocalizationNotifier::changeLocale(AppLocale locale) {
    if (!AppLocales::isSupported(locale))
        throw UnsupportedLocaleError(QStringLiteral("Locale ") + locale.languageCode() +
                                     QStringLiteral(" is not supported"));
    const std::shared_ptr<PreferencesStore> store = m_openStore();
    co_await store->setString(localeKey(), locale.languageCode());
    setData(locale);
}

const NotifierProvider<LocalizationNotifier> localizationNotifierProvider{
    "localizationNotifierProvider",
    [](Ref &ref) {
        auto notifier = std::make_shared<LocalizationNotifier>([ref] { return ref.read(sharedPreferencesProvider); });
        notifier->build();
        return notifier;
    },
    AutoDispose};

const Provider<AppLocale> currentLocaleProvider{
    "currentLocaleProvider",
    [](Ref &ref) {
        const AsyncValue<AppLocale> &state = ref.watch(localizationNotifierProvider)->state();
        return state.hasData() ? state.value() : AppLocales::vietnamese();
    },
    AutoDispose};

} // namespace qev
