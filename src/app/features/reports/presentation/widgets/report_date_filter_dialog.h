#pragma once

#include "features/reports/domain/models/report_date_filter.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

class QWidget;

namespace qev {

// The report date filter over `context`'s window, opened on the days `from` to `to` and the
// device scope `scope`; gives the chosen period, or none when it is dismissed. "Now" comes from
// the clock provider of `context`'s container.
QCoro::Task<std::optional<ReportDateFilterResult>> showReportDateFilterDialog(QWidget *context, QDate from,
                                                                              QDate to,
                                                                              ReportDeviceFilterScope scope);

} // namespace qev
