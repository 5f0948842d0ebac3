/*
 * Keeps the chosen theme id as a single string in a shared preferences store.
 */
#pragma once

#include "core/theme/theme_local_data_source.h"
#include "core/utils/console_line.h"

#include <memory>

namespace qev {

class PreferencesStore;

// The theme choice in the preferences store, under "selected_theme".
class ThemeLocalDataSourceImpl final : public ThemeLocalDataSource {
public:
    // Reading, saving and clearing all go through this key; changing its text would leave choices
    // already stored unfound.
    static QString key() { return QStringLiteral("selected_theme"); }

    explicit ThemeLocalDataSourceImpl(std::shared_ptr<PreferencesStore> store, ConsoleLineSink console = consoleLine);

    std::optional<QString> getSavedThemeString() const override;
    QCoro::Task<void> saveThemeString(QString id) override;
    QCoro::Task<void> clearTheme() override;

private:
    std::shared_ptr<PreferencesStore> m_store;
    ConsoleLineSink m_console;
};

} // namespace qev
