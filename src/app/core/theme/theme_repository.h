/*
 * Puts the stored theme choice behind an interface, so that its users deal in ids and not in
 * storage. The implementation owns its data source and shares a read-only registry, which tells
 * whether a stored id still names a theme.
 */
#pragma once

#include "core/theme/theme_local_data_source.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class ThemeRegistry;

class IThemeRepository {
public:
    virtual ~IThemeRepository() = default;
    virtual QString getSavedThemeOrDefaultString() const = 0;
    // Takes the id by value: the coroutine keeps its own copy, which stays valid across a
    // suspension even if the caller's string is gone. The implementation does not check the id;
    // ThemeService does so before it calls.
    virtual QCoro::Task<void> saveThemeByStringId(QString id) = 0;
    virtual QCoro::Task<void> clearSavedTheme() = 0;
};

class ThemeRepositoryImpl final : public IThemeRepository {
public:
    ThemeRepositoryImpl(std::unique_ptr<ThemeLocalDataSource> dataSource,
                        std::shared_ptr<const ThemeRegistry> registry);

    // The stored id when it names a registered theme; "light" otherwise and on any failure.
    QString getSavedThemeOrDefaultString() const override;
    QCoro::Task<void> saveThemeByStringId(QString id) override;
    QCoro::Task<void> clearSavedTheme() override;

private:
    std::unique_ptr<ThemeLocalDataSource> m_dataSource;
    std::shared_ptr<const ThemeRegistry> m_registry;
};

} // namespace qev
