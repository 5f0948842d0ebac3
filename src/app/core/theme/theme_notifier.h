#pragma once

#include "core/providers/notifier.h"
#include "core/theme/app_theme.h"

#include <memory>

namespace qev {

class PreferencesStore;

// The older fixed theme's mode, read once from "app_theme_mode" (0 system, 1 light, 2 dark;
// light when absent). A value outside those fails the load. Nothing writes the key.
class ThemeNotifier : public AsyncNotifier<AppTheme> {
    Q_OBJECT
public:
    static QString key() { return QStringLiteral("app_theme_mode"); }

    explicit ThemeNotifier(std::shared_ptr<PreferencesStore> store, QObject *parent = nullptr);

    // The theme the stored mode gives; fails on a value that names no mode.
    static AppTheme readStoredTheme(const PreferencesStore &store);

private:
    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace qev
