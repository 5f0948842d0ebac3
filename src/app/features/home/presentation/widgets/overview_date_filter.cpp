#include "features/home/presentation/widgets/overview_date_filter.h"

#include "common_widgets/dialogs.h"
#include "core/providers/provider_container.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "layouts/layout_texts.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace periodtexts {
inline constexpr LayoutText kTitle{"Kỳ báo cáo", "Period"};
inline constexpr LayoutText kToday{"Hôm nay", "Today"};
inline constexpr LayoutText kYesterday{"Hôm qua", "Yesterday"};
inline constexpr LayoutText kThisWeek{"Tuần này", "This week"};
inline constexpr LayoutText kThisMonth{"Tháng này", "This month"};
} // namespace periodtexts

struct PeriodChoice {
    const char *objectName;
    LayoutText label;
    OverviewDateRange (*range)(const QDateTime &);
};

const PeriodChoice kChoices[] = {
    {"periodToday", periodtexts::kToday, overviewRangeToday},
    {"periodYesterday", periodtexts::kYesterday, overviewRangeYesterday},
    {"periodThisWeek", periodtexts::kThisWeek, overviewRangeThisWeek},
    {"periodThisMonth", periodtexts::kThisMonth, overviewRangeThisMonth},
};

} // namespace

QString overviewBarDateSubtitle(const OverviewDateRange &range, const QLocale &locale) {
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    const QString from = locale.toString(range.from, pattern);
    const QString to = locale.toString(range.to, pattern);
    return from == to ? from : from + QStringLiteral(" – ") + to;
}

QCoro::Task<void> showOverviewPeriodSheet(QWidget *context, ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("overviewPeriodSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(8);
    auto *title = new QLabel(layoutText(context, periodtexts::kTitle), content);
    title->setProperty("textStyle", QStringLiteral("titleMedium"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const PeriodChoice &choice : kChoices) {
        auto *button = new QPushButton(layoutText(context, choice.label), content);
        button->setObjectName(QLatin1String(choice.objectName));
        button->setProperty("variant", QStringLiteral("ghost"));
        QObject::connect(button, &QPushButton::clicked, content, [content, owner, range = choice.range] {
            if (owner) owner->read(overviewDateRangeProvider)->setRange(range(QDateTime::currentDateTime()));
            closeModal(content);
        });
        layout->addWidget(button);
    }
    co_await showBottomSheet(context, content);
}
