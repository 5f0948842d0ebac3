#pragma once

#include "core/theme/app_theme_config.h"

#include <QList>
#include <QStringList>

namespace qev {

// The ids of themes, in their order.
inline QStringList ids(const QList<AppThemeConfig> &themes) {
    QStringList out;
    for (const auto &t : themes) out.append(t.id);
    return out;
}

} // namespace qev
