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
        QTest::newRow("last point at the plot's right end") << 388.0 << 30.0 << 370.0;
        QTest::newRow("first point at the plot's left end") << 16.0 << 40.0 << 0.0;
        QTest::newRow("wider than the chart") << 200.0 << 500.0 << 0.0;
    }
    void labelsStayInside() {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, left);
        QCOMPARE(axisLabelLeft(x, width, 400), left);
        if (width <= 400) QVERIFY(axisLabelLeft(x, width, 400) + width <= 400);
    }
};

QEV_TEST_CLASS(AxisLabelsTest)
#include "test_axis_labels.moc"
