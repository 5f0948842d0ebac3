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

// Where a chart goes: the module's chart when the module is there, else "Biểu đồ không khả
// dụng" / "Chart unavailable" in its place, so the page around it works on.
class ChartSlot : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ChartSlot(const ChartModuleHandle &module, QWidget *parent = nullptr);

    void setModel(const LineChartModel &model);
    bool hasChart() const { return m_surface != nullptr; }
    const LineChartModel &model() const { return m_model; }

protected:
    void retranslate() override;

private:
    LineChartSurface *m_surface = nullptr;
    QLabel *m_unavailable = nullptr;
    LineChartModel m_model;
};

} // namespace qev
