/*
 * Shows an invoice report: three key figures, a chart by hour with its legend, and a short summary
 * of amounts. The setters store figures, loading state, filter and date; showFigures writes the
 * numbers, and showBody picks the progress, the failure or the report. The chart is built only
 * when the report page is first shown, so code that touches it checks for null. The key figures
 * and the summary rows sit in parallel lists whose order is set in the constructor and used by
 * index everywhere else.
 */
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/sales_history/presentation/widgets/sales_history_frames.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/failure_line.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_formatter.h"
#include "features/sales_history/presentation/widgets/sales_history_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qev::saleshistory {

namespace {

namespace t = texts::saleshistory;


QLabel *textLabel(QWidget *parent, const QString &objectName, Qt::Alignment alignment) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(alignment);
    return label;
}

// The dot in front of the legend.
class LegendDot : public QWidget {
public:
    // Mere decoration: the legend's text says what the dot marks, so screen readers skip it.
    explicit LegendDot(QWidget *parent) : QWidget(parent) {
        setFixedSize(10, 10);
        hideFromAccessibility(this);
    }
    // Set from applyTheme. Writing it does not repaint, so an update() has to follow.
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect());
    }
};

} // namespace

// Turns the figures into everything the chart draws: points, axes, labels and tooltips. Colours
// are copied into the model, so a change of theme needs a new one.
LineChartModel invoiceReportChartModel(const InvoiceReportFigures &figures, const QColor &line, const QColor &grid,
                                       const QColor &labels) {
    LineChartModel model;
    // The bucket's index is its x value, so the amount of bucket 14 stands at x = 14.
    for (int hour = 0; hour < int(figures.hourBuckets.size()); ++hour)
        model.points.append(QPointF(hour, figures.hourBuckets[hour].toDouble()));
    model.curved = false;
    model.lineWidth = 2;
    model.lineColor = line;
    model.showDots = true;
    model.minX = 0;
    // The axis ends at 24 whatever the number of buckets, which gives the last bottom label its
    // place.
    model.maxX = 24;
    model.minY = 0;
    model.maxY = figures.axisTop();
    model.horizontalGrid = true;
    model.gridColor = grid;
    const double step = figures.axisStep();
    // Six labels, from 0 to the top in five steps. The cap keeps the last one on the axis should
    // five steps add up to slightly more than the top.
    for (int i = 0; i <= 5; ++i) {
        const double value = std::min(step * i, model.maxY);
        // Amounts as every figure of the page writes them ("938.951"), to the nearest dong: a fifth
        // of the top is seldom whole, and cut down it reads "20.699.999" for 20 700 000.
        const qint64 dong = json::checkedInteger(std::round(value), json::Fraction::truncate).value_or(0);
        model.leftLabels.append({value, NumberFormatter::formatInteger(dong)});
    }
    // 36 px, or as much as the longest label needs (six digits do not fit in 36).
    qsizetype longest = 0;
    // The texts are measured by their number of characters, so this has to come after the labels
    // are filled.
    for (const LineChartModel::Label &label : model.leftLabels) longest = std::max(longest, label.text.size());
    // Seven pixels a character and 8 to spare: "938.951" has 7 characters and gets 57,
    // "20.700.000" has 10 and gets 78, while up to 4 characters stay at 36.
    model.leftLabelWidth = std::max(36, int(longest) * 7 + 8);
    // Nine labels, 0, 3, 6 and so on to 24.
    for (int hour = 0; hour <= 24; hour += 3) model.bottomLabels.append({double(hour), QString::number(hour)});
    model.bottomLabelHeight = 22;
    model.labelColor = labels;
    // One text for each point, at the same x value, as in "14h: 938.951".
    for (int hour = 0; hour < int(figures.hourBuckets.size()); ++hour)
        model.tooltipTexts.append({double(hour), QStringLiteral("%1h: %2").arg(hour).arg(
                                                     NumberFormatter::formatNumber(figures.hourBuckets[hour]))});
    return model;
}

// Builds the three pages but no chart: the charts handle is kept until showBody needs it. Widgets
// come first and texts, figures and the choice of page last, since those calls reach into the
// lists filled here.
InvoiceReportTab::InvoiceReportTab(ChartModuleHandle charts, QWidget *parent)
    : Refreshable<QWidget>(parent), m_charts(std::move(charts)) {
    setObjectName(QStringLiteral("invoiceReportTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_failureLine = addSalesHistoryFailureLine(column, QStringLiteral("invoiceReportFailure"), this);
    connect(m_failureLine, &FailureLine::retryRequested, this, &InvoiceReportTab::retryRequested);
    m_body = new QStackedWidget(this);
    column->addWidget(m_body);

    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("invoiceReportSpinner"));
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Made here but not added to the stack: salesHistoryFailurePage below takes it and returns the
    // page with the retry button's name.
    m_error = textLabel(m_body, QStringLiteral("invoiceReportError"), Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(24, 24, 24, 24);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("invoiceReportScroll"));
    nameForReaders(m_scroll, t::kReport);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Keeps Tab from stopping at the scroll area itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; setWidget further down hands it to the scroll area, which then owns it.
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("invoiceReportContent"));
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(20, 20, 20, 24);
    v->setSpacing(16);

    m_kpis = new QGridLayout();
    m_kpis->setSpacing(12);
    // This order is the index used by showFigures, retranslate and the colours in applyTheme; a
    // change here has to be made in all three.
    const QStringList kpiNames{QStringLiteral("revenue"), QStringLiteral("count"), QStringLiteral("average")};
    for (const QString &name : kpiNames) {
        // The cell is a child of the content, not yet placed in the grid; setStacked does that for
        // all cells.
        auto *cell = new QWidget(m_content);
        cell->setObjectName(QStringLiteral("invoiceKpi_") + name);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(8, 12, 8, 12);
        cellLayout->setSpacing(4);
        auto *value = textLabel(cell, QStringLiteral("invoiceKpiValue_") + name, Qt::AlignCenter);
        auto *label = textLabel(cell, QStringLiteral("invoiceKpiLabel_") + name, Qt::AlignCenter);
        cellLayout->addWidget(value);
        cellLayout->addWidget(label);
        m_kpiCells << cell;
        m_kpiValues << value;
        m_kpiLabels << label;
    }
    m_filter = textLabel(m_content, QStringLiteral("invoiceReportFilter"), Qt::AlignLeft | Qt::AlignVCenter);
    m_filter->setWordWrap(true);
    // Stays hidden until setSearchFilter brings a text that is not blank.
    m_filter->hide();
    v->addWidget(m_filter);
    v->addLayout(m_kpis);
    // Needs the cells made above, and places them side by side at first.
    setStacked(false);

    m_date = textLabel(m_content, QStringLiteral("invoiceReportDate"), Qt::AlignLeft | Qt::AlignVCenter);
    v->addWidget(m_date);
    m_chartHolder = new QWidget(m_content);
    m_chartHolder->setObjectName(QStringLiteral("invoiceReportChartHolder"));
    // The height is fixed before there is a chart, so the rows below do not move when it arrives.
    m_chartHolder->setFixedHeight(kChartHeight);
    // A layout constructed with a widget installs itself there and belongs to it, so the pointer
    // need not be kept; it is reached through layout().
    new QVBoxLayout(m_chartHolder);
    m_chartHolder->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_chartHolder);

    auto *legendRow = new QHBoxLayout();
    legendRow->setSpacing(8);
    m_legendDot = new LegendDot(m_content);
    m_legend = textLabel(m_content, QStringLiteral("invoiceReportLegend"), Qt::AlignLeft | Qt::AlignVCenter);
    legendRow->addWidget(m_legendDot);
    legendRow->addWidget(m_legend, 1);
    v->addLayout(legendRow);

    auto *rows = new QVBoxLayout();
    rows->setSpacing(0);
    // Again the order used by index elsewhere; applyTheme also takes the last row as the one in
    // bold.
    const QStringList rowNames{QStringLiteral("subtotal"), QStringLiteral("tax"), QStringLiteral("total")};
    for (int i = 0; i < rowNames.size(); ++i) {
        // Lines go between rows only, so three rows get two.
        if (i > 0) {
            m_dividers << salesHistoryDivider(m_content);
            rows->addWidget(m_dividers.last());
        }
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 12, 0, 12);
        auto *label = textLabel(m_content, QStringLiteral("invoiceSummaryLabel_") + rowNames[i],
                                Qt::AlignLeft | Qt::AlignVCenter);
        auto *amount = textLabel(m_content, QStringLiteral("invoiceSummaryAmount_") + rowNames[i],
                                 Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label, 1);
        row->addWidget(amount);
        rows->addLayout(row);
        m_rowLabels << label;
        m_rowAmounts << amount;
    }
    v->addLayout(rows);
    v->addStretch(1);
    m_scroll->setWidget(m_content);

    m_body->addWidget(m_loadingPage);
    m_errorPage = salesHistoryFailurePage(m_error, QStringLiteral("invoiceReportRetry"), m_body,
                                          [this] { Q_EMIT retryRequested(); });
    m_body->addWidget(m_errorPage);
    m_body->addWidget(m_scroll);
    // The legend's text must be set before showBody, which names a newly built chart after it.
    retranslate();
    showFigures();
    showBody();
}

// Moves the three cells between one column and one row without making them anew. They are all
// taken out first, so that none is left in its old place when it is added again.
void InvoiceReportTab::setStacked(bool stacked) {
    m_stacked = stacked;
    for (QWidget *cell : m_kpiCells) m_kpis->removeWidget(cell);
    for (int i = 0; i < m_kpiCells.size(); ++i) {
        if (stacked) m_kpis->addWidget(m_kpiCells[i], i, 0);
        else m_kpis->addWidget(m_kpiCells[i], 0, i);
    }
    for (int i = 0; i < 3; ++i) {
        // Stacked, only column 0 stretches (1, 0, 0); side by side all three share the width (1,
        // 1, 1). Without the reset to 0 the emptied columns would go on claiming their share.
        m_kpis->setColumnStretch(i, stacked ? (i == 0 ? 1 : 0) : 1);
        m_kpis->setRowStretch(i, 0);
    }
}

// Replaces all three values at once, so a call without an error clears the earlier failure.
void InvoiceReportTab::setLoading(bool loading, const std::optional<QString> &error, bool keepsFigures) {
    m_loading = loading;
    m_errorText = error;
    m_keepsFigures = keepsFigures;
    showBody();
}

void InvoiceReportTab::setFigures(const InvoiceReportFigures &figures) {
    m_figures = figures;
    showFigures();
    // The count decides whether a failure may leave the figures visible, so the page is chosen
    // again after they change.
    showBody();
}

void InvoiceReportTab::setSearchFilter(const QString &text) {
    // A filter of nothing but blanks becomes empty and hides the line. The sentence is put
    // together in retranslate, because its first part depends on the language.
    m_filterText = text.trimmed();
    retranslate();
}

void InvoiceReportTab::setStartDate(const QDate &date) {
    m_startDate = date;
    // The format is the same in each language, so retranslate has no need to write it again. An
    // invalid date gives an empty text.
    m_date->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
}

// Loading wins over a failure, and a failure over the report. With an error, `keepsFigures` set
// and a count of 8, the figures stay under the failure line; with a count of 0 the failure fills
// the page.
void InvoiceReportTab::showBody() {
    // Zero figures over a failure would read as a day without sales: the failure takes the page.
    const bool kept = m_errorText && m_keepsFigures && m_figures.count > 0;
    m_failureLine->setFailure(!m_loading && kept ? *m_errorText : QString());
    // Holds when nothing is loading and nothing failed, also for zero figures: the report then
    // shows its zeros.
    QWidget *shown = m_scroll;
    if (m_loading) {
        shown = m_loadingPage;
    } else if (m_errorText && !kept) {
        m_error->setText(*m_errorText);
        shown = m_errorPage;
    }
    m_body->setCurrentWidget(shown);
    // Pages other than the shown one are hidden outright, which takes them out of the Tab order.
    for (int i = 0; i < m_body->count(); ++i) m_body->widget(i)->setVisible(m_body->widget(i) == shown);
    // Runs once, when the report page is first chosen; a tab that has only loaded or failed builds
    // no chart.
    if (shown == m_scroll && !m_chart) {
        m_chart = new ChartSlot(m_charts, m_chartHolder);
        m_chart->setObjectName(QStringLiteral("invoiceReportChart"));
        m_chart->setChartName(m_legend->text());
        m_chartHolder->layout()->addWidget(m_chart);
        // Earlier calls found no chart and set only the labels, so the new one is given its model
        // now.
        showFigures();
    }
}

// Writes the stored figures by the constructor's order; the total appears twice, as the first key
// figure and as the last summary row. Also called after a change of theme, since the chart's model
// carries the colours.
void InvoiceReportTab::showFigures() {
    m_kpiValues[0]->setText(NumberFormatter::formatNumber(m_figures.total));
    m_kpiValues[1]->setText(QString::number(m_figures.count));
    m_kpiValues[2]->setText(NumberFormatter::formatNumber(m_figures.average));
    m_rowAmounts[0]->setText(NumberFormatter::formatNumber(m_figures.subtotal));
    m_rowAmounts[1]->setText(NumberFormatter::formatNumber(m_figures.tax));
    m_rowAmounts[2]->setText(NumberFormatter::formatNumber(m_figures.total));
    if (m_chart) {
        const AppColors c = AppThemeData(this).colors();
        m_chart->setModel(invoiceReportChartModel(m_figures, c.success, c.divider, c.textSecondary));
    }
}

void InvoiceReportTab::retranslate() {
    m_kpiLabels[0]->setText(localizedText(this, t::kRevenue));
    m_kpiLabels[1]->setText(localizedText(this, t::kCount));
    m_kpiLabels[2]->setText(localizedText(this, t::kAverage));
    m_legend->setText(localizedText(this, t::kChartLegend));
    // The chart's name repeats the legend's text, so it has to follow the legend's update.
    if (m_chart) m_chart->setChartName(m_legend->text());
    m_rowLabels[0]->setText(localizedText(this, t::kSubtotal));
    m_rowLabels[1]->setText(localizedText(this, t::kTax));
    m_rowLabels[2]->setText(localizedText(this, t::kTotal));
    m_spinner->setAccessibleName(localizedText(this, t::kLoading));
    // arg() binds to the quoted part alone, before the two are joined, so a percent sign in the
    // translated words is left as it is.
    m_filter->setText(localizedText(this, t::kFilteredBy) + QStringLiteral("“%1”").arg(m_filterText));
    m_filter->setVisible(!m_filterText.isEmpty());
}

// Sets each colour anew and ends with showFigures, without which the chart would keep the colours
// of the old theme.
void InvoiceReportTab::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // The selector names this one widget, so the transparent background does not pass to the
    // labels inside.
    m_content->setStyleSheet(QStringLiteral("#invoiceReportContent { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // One colour for each key figure, in the constructor's order; a fourth figure would need a
    // fourth colour.
    const QList<QColor> kpiColors{c.success, c.error, c.info};
    for (int i = 0; i < m_kpiValues.size(); ++i) {
        m_kpiValues[i]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 24px; font-weight: bold; }").arg(kpiColors[i].name()));
        m_kpiLabels[i]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(c.textSecondary.name()));
    }
    m_date->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 600; }").arg(c.textPrimary.name()));
    m_legend->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(c.textSecondary.name()));
    m_filter->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 600; }").arg(c.warning.name()));
    // The cast holds because the constructor puts a LegendDot in this field. The colour is the one
    // the chart's line gets, which ties the legend to it.
    static_cast<LegendDot *>(m_legendDot)->color = c.success;
    m_legendDot->update();
    for (int i = 0; i < m_rowLabels.size(); ++i) {
        // Only the last row, the total, is bold, label and amount alike.
        const bool bold = i == m_rowLabels.size() - 1;
        const QString style = QStringLiteral("QLabel { color: %1; font-size: 15px; font-weight: %2; }")
                                  .arg(c.textPrimary.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"));
        m_rowLabels[i]->setStyleSheet(style);
        m_rowAmounts[i]->setStyleSheet(style);
    }
    // The dividers take their colour from the palette, unlike the labels above.
    for (QWidget *line : m_dividers) {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, c.divider);
        line->setPalette(p);
    }
    m_error->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textPrimary.name()));
    m_spinner->setColor(c.primary);
    showFigures();
}

} // namespace qev::saleshistory
