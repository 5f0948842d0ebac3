#include "features/home/presentation/widgets/overview_date_filter.h"

#include "common_widgets/dialogs.h"
#include "core/providers/provider_container.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "localization/texts/overview_texts.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

struct PeriodChoice {
    const char *objectName;
    LocalizedText label;
    OverviewDatePreset preset;
};

const PeriodChoice kChoices[] = {
    {"periodToday", texts::overview::kToday, OverviewDatePreset::today},
    {"periodYesterday", texts::overview::kYesterday, OverviewDatePreset::yesterday},
    {"periodThisWeek", texts::overview::kThisWeek, OverviewDatePreset::thisWeek},
    {"periodThisMonth", texts::overview::kThisMonth, OverviewDatePreset::thisMonth},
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
    auto *title = new QLabel(localizedText(context, texts::overview::kPeriodTitle), content);
    title->setProperty("textStyle", QStringLiteral("titleMedium"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const PeriodChoice &choice : kChoices) {
        auto *button = new QPushButton(localizedText(context, choice.label), content);
        button->setObjectName(QLatin1String(choice.objectName));
        button->setProperty("variant", QStringLiteral("ghost"));
        QObject::connect(button, &QPushButton::clicked, content, [content, owner, preset = choice.preset] {
            if (owner) applyOverviewDateFilter(*owner, preset);
            closeModal(content);
        });
        layout->addWidget(button);
    }
    co_await showBottomSheet(context, content);
}

} // namespace qev
