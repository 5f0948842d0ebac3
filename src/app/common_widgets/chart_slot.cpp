#include "common_widgets/chart_slot.h"

#include "common_widgets/accessibility.h"
#include "localization/texts/overview_texts.h"
#include "core/platform/lazy_module.h"
#include "core/utils/console_line.h"
#include "localization/texts/picker_texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qev {

ChartModuleHandle ChartModuleHandle::load(const QString &fileName) {
    try {
        return {lazyModuleFunction<decltype(qevChartModule)>(fileName, chartModuleEntry)(), {}};
    } catch (const LazyModuleError &error) {
        consoleLine(QStringLiteral("Charts unavailable: ") + error.message());
        return {nullptr, error.message()};
    }
}

const Provider<ChartModuleHandle> chartModuleProvider{"chartModuleProvider",
                                                      [](Ref &) { return ChartModuleHandle::load(); }};

ChartSlot::ChartSlot(const ChartModuleHandle &module, QWidget *parent) : Refreshable<QWidget>(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (module.module) {
        // The surface is its widget: it goes with this slot.
        m_surface = module.module->createLineChart(this);
        nameForReaders(m_surface->widget(), texts::overview::kSalesChart);
        layout->addWidget(m_surface->widget());
    } else {
        m_unavailable = new QLabel(this);
        m_unavailable->setObjectName(QStringLiteral("chartUnavailable"));
        m_unavailable->setAlignment(Qt::AlignCenter);
        m_unavailable->setWordWrap(true);
        layout->addWidget(m_unavailable);
        retranslate();
    }
}

void ChartSlot::setModel(const LineChartModel &model) {
    m_model = model;
    if (m_surface) m_surface->setModel(model);
}

void ChartSlot::retranslate() {
    if (m_unavailable) m_unavailable->setText(localizedText(this, texts::pickers::kChartUnavailable));
}

} // namespace qev
