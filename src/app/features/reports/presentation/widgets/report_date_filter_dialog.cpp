#include "features/reports/presentation/widgets/report_date_filter_dialog.h"

namespace qev {

QCoro::Task<std::optional<ReportDateFilterResult>> showReportDateFilterDialog(QWidget *context, QDate from,
                                                                              QDate to,
                                                                              ReportDeviceFilterScope scope)
{
    Q_UNUSED(context);
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(scope);
    co_return std::nullopt;
}

} // namespace qev
