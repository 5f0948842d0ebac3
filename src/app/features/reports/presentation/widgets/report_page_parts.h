#pragma once

#include "common_widgets/chart_slot.h"
#include "common_widgets/ui_refresh.h"
#include "features/reports/domain/services/report_page_figures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qev {

// The pieces the report pages are made of. Each piece shows what it is given, takes its colours
// from the theme (again on every change of theme) and owns only its widgets.

// The colour of a figure's accent in the current theme: green is the theme's success colour, blue
// its primary, purple its secondary, yellow its warning and red its error colour.
QColor reportAccentColor(const QWidget *context, reportfigures::Accent accent);

// A white card with a 1-pixel border and corners of 16, its children in a column. Given a page
// header, readers meet it as a group named by the header's title.
class ReportSectionCard : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportSectionCard(QWidget *parent = nullptr);
    QVBoxLayout *column() const { return m_column; }

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QVBoxLayout *m_column;
    bool m_headed = false;
    bool m_titled = false;
    QColor m_fill;
    QColor m_border;
};

// The summary card's header: the title (16, bold) filling the row, the outlined "Lọc ngày" with
// the tune icon, which runs `onDateFilter`, and, when `exportText` is not empty, a disabled
// outlined export button.
class ReportPageHeader : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportPageHeader(const QString &title, const QString &dateText, const QString &exportText,
                     std::function<void()> onDateFilter, QWidget *parent = nullptr);
    QPushButton *dateButton() const { return m_date; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void applyTheme() override;

private:
    QLabel *m_title;
    QPushButton *m_date;
    QPushButton *m_export = nullptr;
};

// One figure: its value (20, bold, in its accent) over its label (12, grey). An amount or a count
// shows as a grouped whole number; a quantity keeps its decimals (0,5 kg) in the window's language.
struct ReportMetric {
    QString label;
    double value = 0;
    reportfigures::Accent accent = reportfigures::Accent::green;
    bool quantity = false;
};

// The figures in one row of equal cells; in two rows when the width does not hold them.
class ReportMetricRow : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportMetricRow(const QList<ReportMetric> &metrics, QWidget *parent = nullptr);
    QString valueText(int index) const;

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int columns);

    QList<ReportMetric> m_metrics;
    QList<QWidget *> m_cells;
    QList<QLabel *> m_values;
    QList<QLabel *> m_labels;
    QGridLayout *m_grid;
    int m_columns = 0;
};

// A column of the table: its header, its width (0: the remaining width) and alignment.
struct ReportTableColumn {
    QString header;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The table of a report: a divider, the column header row, a divider, then one row per entry of
// cells (texts in column order), each with a thin rule under it; `emptyText` in grey, centred,
// in place of the rows when there are none (nothing when it is empty). Too narrow to give the
// name column (the one of width 0) kNameRoom beside the others, every row takes its narrow form:
// the name on a line of its own across the row, the other cells under it.
// Screen readers meet it as a table named `name` (its report's title).
class ReportTable : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kNameRoom = 140;

    ReportTable(const QString &name, const QList<ReportTableColumn> &columns, const QList<QStringList> &rows,
                const QString &emptyText, QWidget *parent = nullptr);
    int rowCount() const { return int(m_rows.size()); }
    QStringList rowTexts(int row) const;
    QLabel *emptyLabel() const { return m_empty; }
    bool isNarrow() const { return m_narrow; }

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool narrow);

    QList<ReportTableColumn> m_columns;
    int m_nameColumn = -1;
    bool m_narrow = false;
    QList<QGridLayout *> m_grids; // the header's and each row's
    QList<QList<QLabel *>> m_lineLabels;
    QList<QList<QLabel *>> m_rows;
    QList<QLabel *> m_headers;
    QList<QWidget *> m_rules;
    QLabel *m_empty = nullptr;
};

// What a report line chart draws: its categories, the series (one line each, straight, dots of
// radius 2.5), the largest x and which categories get a bottom label.
struct ReportLineChartData {
    QString title;
    QStringList labels;
    QList<reportfigures::ChartSeries> series;
    // Labels every max(1, min(99, ceil(labels / 6))) steps; or, for the hourly chart, at the
    // multiples of 3 only.
    bool everyThirdHour = false;
};

// The largest value of the series times 1.2, or 1 when that is not above 0.
double reportChartTop(const QList<reportfigures::ChartSeries> &series);
// The chart model of one series of `data` (the first series carries the grid and the labels;
// the others draw their line alone over it), in the given colours. `series` may be -1 for a chart
// with no line.
LineChartModel reportChartModel(const ReportLineChartData &data, int series, const QColor &line, const QColor &grid,
                                const QColor &labels);

// A titled line chart 220 high drawing several series over each other.
class ReportLineChart : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportLineChart(const ChartModuleHandle &charts, ReportLineChartData data, QWidget *parent = nullptr);
    const ReportLineChartData &data() const { return m_data; }
    QList<ChartSlot *> slots() const { return m_slots; }

protected:
    void applyTheme() override;

private:
    ReportLineChartData m_data;
    QLabel *m_title;
    QList<ChartSlot *> m_slots;
};

// The legend of a chart: for each series a dot of its colour and its name, wrapping.
class ReportChartLegend : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportChartLegend(const QList<reportfigures::ChartSeries> &series, QWidget *parent = nullptr);

protected:
    void applyTheme() override;

private:
    QList<reportfigures::ChartSeries> m_series;
    QList<QWidget *> m_dots;
    QList<QLabel *> m_names;
};

// A small heading of the table card (semi-bold).
QLabel *reportHeading(const QString &text, QWidget *parent);

} // namespace qev
