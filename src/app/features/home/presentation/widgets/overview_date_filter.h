#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QLocale;
class QWidget;

namespace qev {

class ProviderContainer;
struct OverviewDateRange;

// The period as the app bar shows it: "dd/MM/yyyy", or "dd/MM/yyyy – dd/MM/yyyy" when the two
// ends differ. The same in both languages.
QString overviewBarDateSubtitle(const OverviewDateRange &range, const QLocale &locale);

// Lets the user pick the dashboard's period in a bottom sheet over `context`'s window; completes
// when the sheet closes.
QCoro::Task<void> showOverviewPeriodSheet(QWidget *context, ProviderContainer &container);

} // namespace qev
