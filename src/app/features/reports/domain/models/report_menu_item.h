#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qev {

// One report of the reports menu. Titles and descriptions are Vietnamese only: the report pages
// do not follow the language setting.
struct ReportMenuItem {
    QString id;
    QString title;
    QString route;
    QString description;
    bool enabled = true;

    bool operator==(const ReportMenuItem &) const = default;
};

// The eight reports, in menu order.
const QList<ReportMenuItem> &reportMenuItems();

// The first entry whose id equals `id` exactly (case matters).
std::optional<ReportMenuItem> findReportMenuItem(const QString &id);
// The first entry whose route equals `path` exactly.
std::optional<ReportMenuItem> findReportMenuItemByRoute(const QString &path);

} // namespace qev
