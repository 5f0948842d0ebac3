#pragma once

#include "common_widgets/line_chart.h"
#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"

#include <QString>

class QLabel;

namespace qev {

// The charts module as this instance found it: loaded, or the reason it is not.
struct ChartModuleHandle {
    const ChartModule *module = nullptr;
    QString failure;

    // Opens `fileName` from the App library's folder (core/platform/lazy_module.h).
    static ChartModuleHandle load(const QString &fileName = QString::fromLatin1(chartModuleFile));
};

// The charts module, opened the first time a chart is shown; tests override it with another file
// name to see a chart slot without it.
extern const Provider<ChartModuleHandle> chartModuleProvider;

// The figures a chart is drawn from, for readers: each point's label (its tooltip text, else its
// label under the axis) with its value where the label does not give it, one after the other.
QString lineChartFigures(const LineChartModel &model);

// Where a chart goes: the module's chart when the module is there, else "Biểu đồ không khả
// dụng" / "Chart unavailable" in its place, so the page around it works on. Readers meet the slot
// as one picture named "Biểu đồ doanh số" (or by setChartName) whose description holds the figures.
class ChartSlot : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ChartSlot(const ChartModuleHandle &module, QWidget *parent = nullptr);

    void setModel(const LineChartModel &model);
    // The name readers hear for the chart, instead of "Biểu đồ doanh số".
    void setChartName(const QString &name);
    bool hasChart() const { return m_surface != nullptr; }
    const LineChartModel &model() const { return m_model; }

protected:
    void retranslate() override;

private:
    LineChartSurface *m_surface = nullptr;
    QLabel *m_unavailable = nullptr;
    LineChartModel m_model;
    QString m_name;
};

} // namespace qev
