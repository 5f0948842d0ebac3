#pragma once

#include "common_widgets/chart_slot.h"
#include "common_widgets/line_chart.h"
#include "common_widgets/ui_refresh.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <QDate>

#include <optional>

class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace qev {
class FailureLine;
class ProgressSpinner;
} // namespace qev

namespace qev::saleshistory {

// The hourly chart of the report tab as the chart module draws it: one straight line with dots
// through the 25 hour buckets, the value axis up to the figures' top with a grid line and a label
// (whole dong, grouped as the page's amounts are) every fifth of it in a column of at least 36 px
// that the longest label fits in, the hours 0 to 24 labelled every 3 in a 22 px row.
LineChartModel invoiceReportChartModel(const InvoiceReportFigures &figures, const QColor &line, const QColor &grid,
                                       const QColor &labels);

// The hub's report tab: revenue, count and average (stacked on mobile), the range's first day,
// the hourly chart with its legend and the subtotal, tax and total rows, summed from the invoices
// it is given; the progress or the search's error in their place, or, after a failed search, the
// figures of the last one that went through under a line with the failure and "Thử lại". The
// chart is made (and the chart module opened) once there are figures to show.
class InvoiceReportTab : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kChartHeight = 220;

    InvoiceReportTab(ChartModuleHandle charts, QWidget *parent = nullptr);

    // `keepsFigures`: the figures set are the page's last good answer, shown over a failure.
    void setLoading(bool loading, const std::optional<QString> &error, bool keepsFigures = false);
    // The figures of the invoices shown (invoiceReportFigures over them).
    void setFigures(const InvoiceReportFigures &figures);
    void setStartDate(const QDate &date);
    void setStacked(bool stacked);
    // The search text the figures are narrowed by; blank for the whole range.
    void setSearchFilter(const QString &text);

    const InvoiceReportFigures &figures() const { return m_figures; }
    ChartSlot *chart() const { return m_chart; }

Q_SIGNALS:
    void retryRequested();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showBody();
    void showFigures();

    ChartModuleHandle m_charts;
    FailureLine *m_failureLine;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QLabel *m_error;
    QWidget *m_errorPage;
    QLabel *m_filter;
    QString m_filterText;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QGridLayout *m_kpis;
    QList<QLabel *> m_kpiValues;
    QList<QLabel *> m_kpiLabels;
    QList<QWidget *> m_kpiCells;
    QLabel *m_date;
    QWidget *m_chartHolder;
    ChartSlot *m_chart = nullptr;
    QWidget *m_legendDot;
    QLabel *m_legend;
    QList<QLabel *> m_rowLabels;
    QList<QLabel *> m_rowAmounts;
    QList<QWidget *> m_dividers;
    InvoiceReportFigures m_figures;
    QDate m_startDate;
    bool m_loading = false;
    bool m_keepsFigures = false;
    bool m_stacked = false;
    std::optional<QString> m_errorText;
};

} // namespace qev::saleshistory
