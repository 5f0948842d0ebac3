#pragma once

#include "localization/app_localizations.h"

namespace qev {

// Whether Vietnamese is in force for `context`; Vietnamese, the default, while `context` is not yet
// in a tree that has localisations.
inline bool isVietnamese(const QObject *context) {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(context);
    return !localizations || localizations->isVietnamese();
}

} // namespace qev
