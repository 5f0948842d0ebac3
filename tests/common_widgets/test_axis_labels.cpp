/*
 * Checks two free functions behind the line chart with plain numbers and no widget: where a bottom
 * label starts, and the text that describes the points to a screen reader. Both tests are table
 * driven: a _data slot fills the rows that the slot of the same name fetches.
 */
#include "common_widgets/chart_slot.h"
#include "common_widgets/line_chart.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

// A chart's bottom labels stay whole at the plot's edges.
class AxisLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsStayInside_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("left");
        // A chart 400 wide, labels 30 wide.
        QTest::newRow("middle: centred") << 200.0 << 30.0 << 185.0;
        // Centred, it would start at 388 - 15 = 373 and end at 403, so it is moved back to 400 -
        // 30 = 370.
        QTest::newRow("last point at the plot's right end") << 388.0 << 30.0 << 370.0;
        QTest::newRow("first point at the plot's left end") << 16.0 << 40.0 << 0.0;
        // Keeping the right end inside would give 400 - 500 = -100; the left limit of 0 wins over
        // it.
        QTest::newRow("wider than the chart") << 200.0 << 500.0 << 0.0;
    }
    void labelsStayInside() {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, left);
        QCOMPARE(axisLabelLeft(x, width, 400), left);
        // A label wider than the chart cannot meet this, as 0 + 500 is past 400.
        if (width <= 400) QVERIFY(axisLabelLeft(x, width, 400) + width <= 400);
    }

    // What a screen reader hears of a chart: each point by its label, with its value where the
    // label does not already give it.
    void figuresForReaders_data() {
        // Labels as "x|text".
        QTest::addColumn<QStringList>("tooltips");
        QTest::addColumn<QStringList>("bottom");
        QTest::addColumn<QString>("figures");
        QTest::newRow("tooltips carrying the values")
            << QStringList{"0|8h: 120.000", "1|9h: 0"} << QStringList{} << "8h: 120.000; 9h: 0";
        QTest::newRow("tooltips naming the points only")
            << QStringList{"0|01/12", "1|02/12"} << QStringList{} << "01/12: 120.000; 02/12: 0";
        QTest::newRow("axis labels where a point has no tooltip")
            << QStringList{"1|9h: 0"} << QStringList{"0|8h"} << "8h: 120.000; 9h: 0";
        QTest::newRow("no label at all") << QStringList{} << QStringList{} << "120.000; 0";
    }
    void figuresForReaders() {
        QFETCH(QStringList, tooltips);
        QFETCH(QStringList, bottom);
        QFETCH(QString, figures);
        // Splits at the first bar: "0|8h: 120.000" becomes x = 0 with the text "8h: 120.000".
        const auto labels = [](const QStringList &texts) {
            QList<LineChartModel::Label> out;
            for (const QString &text : texts)
                out.append({text.section(QLatin1Char('|'), 0, 0).toDouble(), text.section(QLatin1Char('|'), 1)});
            return out;
        };
        LineChartModel model;
        model.points = {{0, 120000}, {1, 0}};
        model.tooltipTexts = labels(tooltips);
        model.bottomLabels = labels(bottom);
        QCOMPARE(lineChartFigures(model), figures);
    }
};

QEV_TEST_CLASS(AxisLabelsTest)
#include "test_axis_labels.moc"
