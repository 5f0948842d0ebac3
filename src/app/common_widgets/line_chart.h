#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>

class QWidget;

namespace qev {

// A line chart as the application describes it, free of any chart library: what is drawn, where,
// in which colours. The charts module (src/modules/charts) draws it; the application only fills
// this in, so the first window never loads the chart library.
struct LineChartModel {
    struct Label {
        double value = 0;
        QString text;

        bool operator==(const Label &) const = default;
    };

    QList<QPointF> points;
    // Curved through the points (a cardinal curve of this smoothness, 0 straight to 1 loose), or
    // straight segments.
    bool curved = false;
    double smoothness = 0.3;
    double lineWidth = 2;
    QColor lineColor;
    // The line itself may be left out (a chart that only lends its axis).
    bool lineVisible = true;
    bool showDots = false;
    // The area under the line, filled with this colour when it is valid.
    QColor areaColor;

    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;

    // Horizontal grid lines at the left labels' values (shown or not); dashed (dash and gap in
    // pixels) when dash > 0.
    bool horizontalGrid = true;
    QColor gridColor;
    double gridDash = 0;
    double gridGap = 0;

    // Labels left of the plot (in a column this wide, when shown) and under it (in a row this
    // high); a side with no labels takes no room.
    QList<Label> leftLabels;
    bool showLeftLabels = true;
    int leftLabelWidth = 44;
    QList<Label> bottomLabels;
    int bottomLabelHeight = 34;
    QColor labelColor;

    // The chart draws only the left labels in its left column, nothing of the plot.
    bool leftLabelsOnly = false;
    // A hovered point shows its value in a tooltip; `tooltipText` of the point's x, else the value.
    bool tooltips = true;
    QList<Label> tooltipTexts; // by x value

    bool operator==(const LineChartModel &) const = default;
};

// Where an axis label `textWidth` wide is written under the point `x` of a chart `surfaceWidth`
// wide: centred on it, but moved inwards at the chart's edges so that it is never cut ("20h" at
// the right end, "1/12" at the left).
inline double axisLabelLeft(double x, double textWidth, double surfaceWidth) {
    const double left = x - textWidth / 2;
    if (left + textWidth > surfaceWidth) return std::max(0.0, surfaceWidth - textWidth);
    return std::max(0.0, left);
}

// A chart drawn by the charts module: a widget that shows one model at a time.
class LineChartSurface {
public:
    virtual ~LineChartSurface() = default;
    virtual QWidget *widget() = 0;
    virtual void setModel(const LineChartModel &model) = 0;
};

// What the charts module offers the application.
struct ChartModule {
    // A new chart, a child of `parent` (which owns its widget).
    LineChartSurface *(*createLineChart)(QWidget *parent);
};

inline constexpr char chartModuleFile[] = "libQevCharts.so";
inline constexpr char chartModuleEntry[] = "qevChartModule";

extern "C" const ChartModule *qevChartModule();

} // namespace qev
