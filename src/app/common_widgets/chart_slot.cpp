/*
 * Shows a line chart drawn by a module that is loaded at run time, or a label in its place when
 * loading failed. ChartModuleHandle::load turns a load error into a null module with a message,
 * and ChartSlot chooses between chart and label once, in its constructor. lineChartFigures puts
 * the model into words, which become the slot's accessible description.
 */
#include "common_widgets/chart_slot.h"

#include "common_widgets/accessibility.h"
#include "localization/texts/overview_texts.h"
#include "core/platform/lazy_module.h"
#include "core/utils/console_line.h"
#include "core/utils/number_formatter.h"
#include "localization/texts/picker_texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qev {

ChartModuleHandle ChartModuleHandle::load(const QString &fileName) {
    try {
        // The file's entry function is looked up by name and called at once; the handle keeps the
        // module it returns, with an empty failure text.
        return {lazyModuleFunction<decltype(qevChartModule)>(fileName, chartModuleEntry)(), {}};
    } catch (const LazyModuleError &error) {
        // The error ends here as a log line and a null module, so a page asking for charts does
        // not have to catch it.
        consoleLine(QStringLiteral("Charts unavailable: ") + error.message());
        return {nullptr, error.message()};
    }
}

QString lineChartFigures(const LineChartModel &model) {
    // Returns the first label at x, or an empty string. qFuzzyCompare compares relative to the
    // size of its arguments and is of no use against 0, so both sides are moved up by 1 to let a
    // point at x = 0 find its label.
    const auto labelAt = [](const QList<LineChartModel::Label> &labels, double x) {
        for (const LineChartModel::Label &label : labels)
            if (qFuzzyCompare(label.value + 1, x + 1)) return label.text;
        return QString();
    };
    QStringList figures;
    for (const QPointF &point : model.points) {
        const QString value = NumberFormatter::formatNumber(point.y());
        QString label = labelAt(model.tooltipTexts, point.x());
        if (label.isEmpty()) label = labelAt(model.bottomLabels, point.x());
        // With the value "5", no label gives "5", the label "Mon" gives "Mon: 5", and a label that
        // already reads "Mon: 5" is kept, so the value is not read out twice.
        if (label.isEmpty()) figures << value;
        else if (label.endsWith(QStringLiteral(": ") + value)) figures << label;
        else figures << label + QStringLiteral(": ") + value;
    }
    return figures.join(QStringLiteral("; "));
}

const Provider<ChartModuleHandle> chartModuleProvider{"chartModuleProvider",
                                                      [](Ref &) { return ChartModuleHandle::load(); }};

ChartSlot::ChartSlot(const ChartModuleHandle &module, QWidget *parent) : Refreshable<QWidget>(parent) {
    setAccessibleRole(this, QAccessible::Graphic);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (module.module) {
        // The surface is its widget: it goes with this slot.
        m_surface = module.module->createLineChart(this);
        layout->addWidget(m_surface->widget());
    } else {
        m_unavailable = new QLabel(this);
        m_unavailable->setObjectName(QStringLiteral("chartUnavailable"));
        m_unavailable->setAlignment(Qt::AlignCenter);
        m_unavailable->setWordWrap(true);
        layout->addWidget(m_unavailable);
    }
    // Comes after the branch, because it fills the label that may have been created there.
    retranslate();
}

void ChartSlot::setModel(const LineChartModel &model) {
    // Kept even when there is no chart, so model() returns what was last set.
    m_model = model;
    if (m_surface) m_surface->setModel(model);
    setAccessibleDescription(m_surface ? lineChartFigures(model) : QString());
}

void ChartSlot::setChartName(const QString &name) {
    m_name = name;
    // retranslate() chooses between this name and the localized default, so an empty name brings
    // the default back.
    retranslate();
}

void ChartSlot::retranslate() {
    setAccessibleName(m_name.isEmpty() ? localizedText(this, texts::overview::kSalesChart) : m_name);
    // With a chart there is no label to translate, and returning here leaves the figures from
    // setModel() as the description.
    if (!m_unavailable) return;
    m_unavailable->setText(localizedText(this, texts::pickers::kChartUnavailable));
    setAccessibleDescription(m_unavailable->text());
}

} // namespace qev
