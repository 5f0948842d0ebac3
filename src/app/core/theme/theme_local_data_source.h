#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace qev {

// Where the user's theme choice is kept.
class ThemeLocalDataSource {
public:
    virtual ~ThemeLocalDataSource() = default;
    // The stored theme id; nothing when none is stored or the store cannot be read.
    virtual std::optional<QString> getSavedThemeString() const = 0;
    // Stores the id; a failure is reported and counts as done.
    virtual QCoro::Task<void> saveThemeString(QString id) = 0;
    // Forgets the stored id; a failure is reported and counts as done.
    virtual QCoro::Task<void> clearTheme() = 0;
};

} // namespace qev
