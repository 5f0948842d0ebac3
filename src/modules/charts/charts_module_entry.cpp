// The charts module: the application's line charts drawn with Qt Charts.
#include "common_widgets/line_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {

// Points along a cardinal curve through `points`: each segment a cubic whose handles follow the
// neighbours by `smoothness`, kept within the chart's y range so a peak beside zeros does not dip
// below the axis.
QList<QPointF> curveThrough(const QList<QPointF> &points, double smoothness, double minY, double maxY) {
    // With fewer than three points there are no neighbours to bend towards, so the list goes back
    // as it came. An empty list also ends here, which the call to last() below relies on.
    if (points.size() < 3) return points;
    // Each segment yields 12 points, so 24 points become 23 * 12 + 1 = 277.
    constexpr int kSteps = 12;
    QList<QPointF> out;
    out.reserve(points.size() * kSteps);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        // At either end the missing neighbour is replaced by the end point itself, so the handle
        // there follows the one segment alone.
        const QPointF p0 = points.at(std::max<qsizetype>(i - 1, 0));
        const QPointF p1 = points.at(i);
        const QPointF p2 = points.at(i + 1);
        const QPointF p3 = points.at(std::min<qsizetype>(i + 2, points.size() - 1));
        // With a smoothness of 0.4, neighbours at (0, 0) and (2, 10) move the handle (0.4, 2) away
        // from its point. A smoothness of 0 puts the handles on the points, which makes the
        // segments straight.
        const QPointF c1 = p1 + (p2 - p0) * (smoothness / 2);
        const QPointF c2 = p2 - (p3 - p1) * (smoothness / 2);
        // The step at t = 1 is left out because the next segment starts with that same point; the
        // last point is added after the loop.
        for (int step = 0; step < kSteps; ++step) {
            const double t = double(step) / kSteps;
            const double u = 1 - t;
            QPointF p = p1 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p2 * (t * t * t);
            // Only y is limited. std::clamp requires minY not to exceed maxY.
            p.setY(std::clamp(p.y(), minY, maxY));
            out << p;
        }
    }
    out << points.last();
    return out;
}

class QtLineChart final : public QChartView, public LineChartSurface {
public:
    explicit QtLineChart(QWidget *parent) : QChartView(new QChart(), parent) {
        setObjectName(QStringLiteral("lineChart"));
        setRenderHint(QPainter::Antialiasing);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("background: transparent"));
        setFocusPolicy(Qt::NoFocus);
        QChart *c = chart();
        c->legend()->hide();
        c->setBackgroundVisible(false);
        c->setPlotAreaBackgroundVisible(false);
        // No room is kept inside the chart itself: the space around the plot is worked out by
        // plotRect() alone.
        c->setMargins(QMargins());
        c->layout()->setContentsMargins(0, 0, 0, 0);
        c->setAnimationOptions(QChart::NoAnimation);
    }

    QWidget *widget() override { return this; }

    // The model is copied because painting, resizing and tooltips read it long after this call.
    void setModel(const LineChartModel &model) override {
        m_model = model;
        rebuild();
    }

protected:
    // The plot area is a fixed rectangle, so it has to be worked out again from the new size,
    // after the base class has resized the chart.
    void resizeEvent(QResizeEvent *event) override {
        QChartView::resizeEvent(event);
        placePlot();
        viewport()->update();
    }

private:
    // Everything is built anew for each model. Removing a series also deletes it, and its hover
    // connection goes with it, whereas removeAxis hands the axis back to the caller, who must
    // delete it.
    void rebuild() {
        QChart *c = chart();
        c->removeAllSeries();
        for (QAbstractAxis *axis : c->axes()) {
            c->removeAxis(axis);
            delete axis;
        }
        const LineChartModel &m = m_model;
        // The axes only map values to the plot; the labels and the grid are drawn here, so that
        // they sit exactly where the model says whatever room Qt Charts would give them.
        auto *xAxis = new QValueAxis();
        xAxis->setRange(m.minX, m.maxX);
        xAxis->setVisible(false);
        c->addAxis(xAxis, Qt::AlignBottom);
        auto *yAxis = new QValueAxis();
        yAxis->setRange(m.minY, m.maxY);
        yAxis->setVisible(false);
        c->addAxis(yAxis, Qt::AlignLeft);

        // A chart that shows only its left labels gets axes but no series.
        if (!m.leftLabelsOnly) {
            auto *line = new QLineSeries();
            // The line and the fill share these points, so their edges coincide.
            const QList<QPointF> drawn = m.curved ? curveThrough(m.points, m.smoothness, m.minY, m.maxY) : m.points;
            line->append(drawn);
            const QPen pen = m.lineVisible ? QPen(m.lineColor, m.lineWidth) : QPen(Qt::NoPen);
            QAbstractSeries *shown = line;
            line->setPen(pen);
            if (m.tooltips) connect(line, &QLineSeries::hovered, this, &QtLineChart::showTip);
            if (m.areaColor.isValid()) {
                // The fill under the curve has no outline of its own: the curve is the line.
                auto *upper = new QLineSeries();
                upper->append(drawn);
                auto *area = new QAreaSeries(upper);
                // The area does not own the line it fills under.
                upper->setParent(area);
                area->setPen(Qt::NoPen);
                area->setBrush(m.areaColor);
                c->addSeries(area);
                // A series can be attached to an axis only once both belong to the chart, hence
                // addSeries before attachAxis.
                area->attachAxis(xAxis);
                area->attachAxis(yAxis);
            }
            c->addSeries(shown);
            shown->attachAxis(xAxis);
            shown->attachAxis(yAxis);
            if (m.showDots) {
                auto *dots = new QScatterSeries();
                // The dots mark the model's own points, not those added along the curve.
                dots->append(m.points);
                dots->setMarkerSize(m.lineWidth * 3);
                dots->setColor(m.lineColor);
                dots->setBorderColor(m.lineColor);
                c->addSeries(dots);
                dots->attachAxis(xAxis);
                dots->attachAxis(yAxis);
                if (m.tooltips) connect(dots, &QScatterSeries::hovered, this, &QtLineChart::showTip);
            }
        }
        placePlot();
        viewport()->update();
    }

    // The plot takes what the label column and row leave; a few pixels above it keep the top
    // label whole.
    QRectF plotRect() const {
        // A view of 600 x 200 with a label column of 40 and a label row of 24 gives a plot at (40,
        // 10) of 548 x 166.
        const LineChartModel &m = m_model;
        constexpr int kTop = 10;
        constexpr int kRight = 12;
        // The label row counts even when only the left labels are shown, so a separate label
        // column of the same height, with the same row, places its values level with the chart's.
        const int bottom = m.bottomLabels.isEmpty() ? 0 : m.bottomLabelHeight;
        const bool leftColumn = m.leftLabelsOnly || (m.showLeftLabels && !m.leftLabels.isEmpty());
        // Without the label column, room for half of the first hour's label.
        const int left = leftColumn ? m.leftLabelWidth : kRight + 4;
        const int right = m.leftLabelsOnly ? 0 : kRight;
        // The lower bound of 1 keeps the plot from turning empty or negative in a view smaller
        // than its labels.
        const double width = m.leftLabelsOnly ? 1 : std::max(1, this->width() - left - right);
        const double x = m.leftLabelsOnly ? std::max(0, left - 1) : left;
        return {x, double(kTop), width, double(std::max(1, height() - kTop - bottom))};
    }

    void placePlot() { chart()->setPlotArea(plotRect()); }

    // Screen y grows downwards, so values are measured up from the bottom. On a plot from y 10 to
    // 176 with a range of 0 to 100, the value 25 lands at 176 - 41.5 = 134.5. An empty range puts
    // every value on the bottom edge.
    double yOf(double value, const QRectF &plot) const {
        const double span = m_model.maxY - m_model.minY;
        return span > 0 ? plot.bottom() - (value - m_model.minY) / span * plot.height() : plot.bottom();
    }
    double xOf(double value, const QRectF &plot) const {
        const double span = m_model.maxX - m_model.minX;
        return span > 0 ? plot.left() + (value - m_model.minX) / span * plot.width() : plot.left();
    }

    // Painted before the chart's items, so the grid lies beneath the curve; it shows through
    // because the constructor hides the chart's own backgrounds.
    void drawBackground(QPainter *painter, const QRectF &rect) override {
        QChartView::drawBackground(painter, rect);
        const LineChartModel &m = m_model;
        if (!m.horizontalGrid || m.leftLabelsOnly) return;
        const QRectF plot = plotRect();
        QPen grid(m.gridColor, 1);
        // Without a gap of its own the dash length serves for both: a dash of 4 and a gap of 0
        // give 4 on, 4 off. The pattern counts in pen widths, here 1.
        if (m.gridDash > 0) grid.setDashPattern({m.gridDash, m.gridGap > 0 ? m.gridGap : m.gridDash});
        painter->save();
        painter->setPen(grid);
        for (const LineChartModel::Label &label : m.leftLabels) {
            // The half pixel centres the one-pixel line on a pixel row, as an antialiased line on
            // the boundary would smear over two: 134.2 becomes 134.5.
            const double y = std::round(yOf(label.value, plot)) + 0.5;
            painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter->restore();
    }

    void drawForeground(QPainter *painter, const QRectF &rect) override {
        QChartView::drawForeground(painter, rect);
        const LineChartModel &m = m_model;
        const QRectF plot = plotRect();
        painter->save();
        QFont f = font();
        f.setPixelSize(11);
        painter->setFont(f);
        painter->setPen(m.labelColor);
        const QFontMetrics metrics(f);
        if (m.leftLabelsOnly || (m.showLeftLabels && !m.leftLabels.isEmpty())) {
            // In the labels-only layout the plot starts one pixel inside the column, and the 1
            // makes up for it: for a column of 40, both layouts end the text at 34.
            const double right = m.leftLabelsOnly ? plot.left() + 1 - 6 : plot.left() - 6;
            for (const LineChartModel::Label &label : m.leftLabels) {
                const double y = yOf(label.value, plot);
                painter->drawText(QRectF(0, y - metrics.height() / 2.0, right, metrics.height()),
                                  Qt::AlignRight | Qt::AlignVCenter, label.text);
            }
        }
        if (!m.leftLabelsOnly) {
            for (const LineChartModel::Label &label : m.bottomLabels) {
                if (label.value < m.minX || label.value > m.maxX) continue;
                const double x = xOf(label.value, plot);
                const double w = metrics.horizontalAdvance(label.text) + 8;
                // The text starts 8 pixels below the plot and its box is 8 shorter, so it still
                // ends with the reserved row.
                painter->drawText(QRectF(axisLabelLeft(x, w, width()), plot.bottom() + 8, w, m.bottomLabelHeight - 8),
                                  Qt::AlignHCenter | Qt::AlignTop, label.text);
            }
        }
        painter->restore();
    }

    // Tooltip texts are matched by whole x values, so hovering at 6.8 finds the text for 7. If
    // several match, the last one counts; if none does, the y value is shown without decimals.
    void showTip(const QPointF &point, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        const double x = std::round(point.x());
        QString text;
        for (const LineChartModel::Label &label : m_model.tooltipTexts)
            if (label.value == x) text = label.text;
        if (text.isEmpty()) text = QString::number(point.y(), 'f', 0);
        QToolTip::showText(QCursor::pos(), text, this);
    }

    LineChartModel m_model;
};

LineChartSurface *createLineChart(QWidget *parent) { return new QtLineChart(parent); }

} // namespace

extern "C" Q_DECL_EXPORT const ChartModule *qevChartModule() {
    // Static, so the returned pointer stays valid after the call.
    static const ChartModule module{&createLineChart};
    return &module;
}

} // namespace qev
