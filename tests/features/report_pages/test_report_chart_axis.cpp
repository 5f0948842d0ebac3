/*
 * Runs reportChartModel on value lists holding ordinary, huge, infinite and NaN figures. Qt Test
 * pairs axisFromHostileFigures with its _data slot by name and calls it once for each row, so the
 * column names and types must match in both.
 */
#include "features/reports/presentation/widgets/report_page_parts.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace qev;

Q_DECLARE_METATYPE(QList<double>)

// The value axis of a report chart from whatever a reply's figures hold: a top that is finite and
// above zero, a bounded number of labels, and points that stay on the plot.
class ReportChartAxisTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void axisFromHostileFigures_data() {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("topLabel"); // the highest value label
        QTest::newRow("ordinary") << QList<double>{2, 1250000} << QStringLiteral("1.500.000");
        // The expected top stays at 1e15 however large the figure, so this point has to be drawn
        // lower than its value.
        QTest::newRow("one count of 1.6e308") << QList<double>{1, 1.6e308} << QStringLiteral("1.000.000.000.000.000");
        QTest::newRow("two 1e308 in one day summed to infinity")
            << QList<double>{1e308 + 1e308, 3} << QStringLiteral("1.000.000.000.000.000");
        // Only the 4 counts towards the top here; with no usable figure, as in the next row, the
        // axis still ends at 1.
        QTest::newRow("minus infinity and not a number") << QList<double>{-inf, std::nan(""), 4} << QStringLiteral("4");
        QTest::newRow("only not a number") << QList<double>{std::nan("")} << QStringLiteral("1");
        QTest::newRow("largest double") << QList<double>{std::numeric_limits<double>::max()}
                                        << QStringLiteral("1.000.000.000.000.000");
    }
    void axisFromHostileFigures() {
        QFETCH(QList<double>, values);
        QFETCH(QString, topLabel);
        QStringList days;
        for (int i = 0; i < values.size(); ++i) days << QString::number(i + 1);
        const ReportLineChartData data{QStringLiteral("x"), days, {reportfigures::ChartSeries{"a", {}, values}}};
        const LineChartModel m = reportChartModel(data, 0, Qt::blue, Qt::gray, Qt::black);
        QVERIFY(std::isfinite(m.maxY) && m.maxY > 0);
        // QVERIFY returns on failure, so last() below never meets an empty list.
        QVERIFY(!m.leftLabels.isEmpty() && m.leftLabels.size() <= 12);
        QCOMPARE(m.leftLabels.last().text, topLabel);
        // Minus infinity would pass the upper bound, hence the separate isfinite test.
        for (const QPointF &p : m.points) QVERIFY(std::isfinite(p.y()) && p.y() <= m.maxY);
    }
};

QEV_TEST_CLASS(ReportChartAxisTest)
#include "test_report_chart_axis.moc"
