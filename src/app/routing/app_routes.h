#pragma once

#include "core/navigation/route.h"

#include <vector>

namespace qev {

// The application's route table: "/" (redirects to "/home"), the sign-in and store selection
// pages on the root stack, and every working screen inside the shell (the main layout). Siblings
// are matched in the order listed, so ".../staff/new" wins over ".../staff/:userId".
std::vector<Route> appRoutes();

// The staff row handed to the staff edit screen: a copy of the navigation's extra value when it
// is a map with text keys (QVariantMap, QVariantHash or QJsonObject), else none.
QVariant staffRowFromExtra(const QVariant &extra);

} // namespace qev
