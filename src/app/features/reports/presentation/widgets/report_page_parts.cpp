/*
 * Draws the building blocks of a report page from figures handed over ready made: a framed card, a
 * title row with its buttons, headline figures, a table, and a line chart with its legend. Each
 * widget creates its children once in the constructor, keeps pointers to them, and leaves colours
 * to applyTheme, which ends the constructor and can be run again without rebuilding anything. The
 * metric row and the table also choose between a wide and a narrow arrangement on resize, moving
 * the same labels around their grids. The chart stacks one transparent layer per series, and the
 * layers line up because each model takes its axes from the whole data set.
 */
#include "features/reports/presentation/widgets/report_page_parts.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/number_formatter.h"
#include "localization/is_vietnamese.h"

#include <QChildEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qev {

using reportfigures::Accent;
using reportfigures::ChartSeries;

namespace {

// Written as #AARRGGBB, which Qt style sheets read with the alpha first, so translucent theme
// colours keep their transparency.
QString css(const QColor &c) { return c.name(QColor::HexArgb); }

// Starts from the widget's current font, so the family is kept and only size and weight change.
void setFontOf(QWidget *w, int pixelSize, QFont::Weight weight) {
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    w->setFont(f);
}

// WindowText is the palette role a QLabel draws its text with; the rest of the palette is kept.
void setTextColor(QLabel *label, const QColor &color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    ThemePaletteSetter::set(label, p);
}

// Shows only on a widget that fills its own background, as those made by rule() do.
void fill(QWidget *w, const QColor &color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    ThemePaletteSetter::set(w, p);
}

// A line one pixel high, made without a colour: the owner keeps the pointer and colours it through
// fill() in its applyTheme.
QWidget *rule(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

// The six colours go in by position, %1 to %6, in a single arg() call, so a new placeholder needs
// its colour at the same place in the list. The colours are fixed in the returned text, so the
// sheet has to be built again for another theme.
QString outlinedButtonCss(const AppColors &c) {
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 8px;"
                          " padding: 6px 12px; font-size: 13px; }"
                          "QPushButton:hover { background: %3; }"
                          "QPushButton:focus { border: 2px solid %4; }"
                          "QPushButton:disabled { color: %5; border-color: %6; }")
        .arg(css(c.textPrimary), css(c.border), css(c.surfaceVariant), css(c.primary), css(c.textSecondary),
             css(c.borderVariant));
}

// The value of an axis label, grouped.
QString axisText(double value) { return NumberFormatter::formatNumber(value); }

} // namespace

// Resolved against the theme found from `context`, so callers ask again in applyTheme rather than
// keeping the colour.
QColor reportAccentColor(const QWidget *context, Accent accent) {
    const AppColors c = AppThemeData(context).colors();
    switch (accent) {
    case Accent::green: return c.success;
    case Accent::blue: return c.primary;
    case Accent::purple: return c.secondary;
    case Accent::yellow: return c.warning;
    case Accent::red: return c.error;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new accent is left out.
    return c.primary;
}

// Sets no colour, so the text follows the palette the label inherits.
QLabel *reportHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("reportHeading"));
    label->setWordWrap(true);
    setFontOf(label, 15, QFont::DemiBold);
    return label;
}

// ---- Section card ----------------------------------------------------------------------------

ReportSectionCard::ReportSectionCard(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("reportSectionCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    applyTheme();
}

// Only stores the colours and asks for a repaint; paintEvent uses the stored pair and does not
// look up the theme itself.
void ReportSectionCard::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    m_fill = c.surface;
    m_border = c.borderVariant;
    update();
}

// Names the card for assistive technology as its children arrive. A header settles the matter,
// since m_headed ends later calls early. A plain label counts only while m_titled is unset, so a
// second label changes nothing, but a header that comes after a label still replaces the name.
void ReportSectionCard::childEvent(QChildEvent *event) {
    Refreshable<QWidget>::childEvent(event);
    // A child made with the card as its parent is of its own kind only once polished.
    if (m_headed || !(event->added() || event->polished())) return;
    // Named by its header's title; without a header, by its first label (a heading over a chart
    // and a table). A card holding only a table leaves the naming to the table.
    if (auto *header = qobject_cast<ReportPageHeader *>(event->child())) {
        m_headed = true;
        nameGroupAfter(this, header->titleLabel());
    } else if (auto *label = qobject_cast<QLabel *>(event->child()); label && !m_titled) {
        m_titled = true;
        nameGroupAfter(this, label);
    }
}

void ReportSectionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_fill);
    // A one pixel pen is centred on its path, so the half pixel inset keeps the stroke inside the
    // widget and on whole pixels: in a card 100 wide the path runs from 0.5 to 99.5 and the stroke
    // covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- Header ----------------------------------------------------------------------------------

ReportPageHeader::ReportPageHeader(const QString &title, const QString &dateText, const QString &exportText,
                                   std::function<void()> onDateFilter, QWidget *parent)
    : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("reportPageHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_title = new ElidedLabel(this);
    m_title->setText(title);
    m_title->setObjectName(QStringLiteral("reportHeaderTitle"));
    setFontOf(m_title, 16, QFont::Bold);
    row->addWidget(m_title, 1);
    m_date = new QPushButton(dateText, this);
    m_date->setObjectName(QStringLiteral("reportDateButton"));
    m_date->setCursor(Qt::PointingHandCursor);
    m_date->setIconSize(QSize(18, 18));
    // The callback is copied into the connection, so the caller's own copy may go away. It is
    // called without a check and must therefore hold a function.
    connect(m_date, &QPushButton::clicked, this, [onDateFilter] { onDateFilter(); });
    row->addWidget(m_date);
    // With an empty text no export button is made, which is why applyTheme tests the pointer.
    if (!exportText.isEmpty()) {
        m_export = new QPushButton(exportText, this);
        m_export->setObjectName(QStringLiteral("reportExportButton"));
        m_export->setEnabled(false);
        row->addWidget(m_export);
    }
    applyTheme();
}

// The icon is drawn in a given colour and the style sheets carry literal colours, so both are made
// anew here; a palette change alone would not reach them.
void ReportPageHeader::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    setTextColor(m_title, c.textPrimary);
    m_date->setIcon(drawnIcon(DrawnIcon::tune, c.textPrimary, 18));
    m_date->setStyleSheet(outlinedButtonCss(c));
    if (m_export) m_export->setStyleSheet(outlinedButtonCss(c));
}

// ---- Metrics ---------------------------------------------------------------------------------

ReportMetricRow::ReportMetricRow(const QList<ReportMetric> &metrics, QWidget *parent)
    : Refreshable<QWidget>(parent), m_metrics(metrics) {
    setObjectName(QStringLiteral("reportMetrics"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(12);
    // Cells, values and labels are appended together, so index i means the same metric in these
    // lists and in m_metrics. The later loops depend on that. The value labels stay empty here and
    // get their text from retranslate.
    for (const ReportMetric &metric : metrics) {
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("reportMetric"));
        auto *lines = new QVBoxLayout(cell);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto *value = new QLabel(cell);
        value->setObjectName(QStringLiteral("reportMetricValue"));
        value->setAlignment(Qt::AlignCenter);
        setFontOf(value, 20, QFont::Bold);
        auto *label = new QLabel(metric.label, cell);
        label->setObjectName(QStringLiteral("reportMetricLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        setFontOf(label, 12, QFont::Normal);
        lines->addWidget(value);
        lines->addWidget(label);
        nameGroupAfter(cell, label);
        m_cells << cell;
        m_values << value;
        m_labels << label;
    }
    // Starts as a single row; resizeEvent corrects this once the real width is known.
    arrange(int(m_cells.size()));
    // The class is named because virtual dispatch does not reach a subclass from a constructor;
    // the call fills in the figures.
    ReportMetricRow::retranslate();
    applyTheme();
}

// Only quantities are formatted by language; the other figures go through formatNumber, which is
// not given one.
void ReportMetricRow::retranslate() {
    const bool vietnamese = isVietnamese(this);
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const ReportMetric &metric = m_metrics.at(i);
        m_values.at(i)->setText(metric.quantity ? NumberFormatter::formatQuantity(metric.value, vietnamese)
                                                : NumberFormatter::formatNumber(metric.value));
    }
}

// value() yields a null pointer for an index out of range, so such an index gives an empty string.
QString ReportMetricRow::valueText(int index) const {
    return m_values.value(index) ? m_values.at(index)->text() : QString();
}

// Puts the cells into the grid row by row. With two columns, cell 3 lands in row 1, column 1. An
// unchanged column count returns at once, so most steps of a window drag cause no new layout.
void ReportMetricRow::arrange(int columns) {
    columns = std::max(1, columns);
    if (columns == m_columns) return;
    m_columns = columns;
    for (QWidget *cell : m_cells) m_grid->removeWidget(cell);
    // Clears the stretch of the first four columns, because a column left empty by a narrower
    // arrangement would otherwise still claim a share of the width.
    for (int c = 0; c < 4; ++c) m_grid->setColumnStretch(c, 0);
    for (qsizetype i = 0; i < m_cells.size(); ++i) m_grid->addWidget(m_cells.at(i), int(i / columns), int(i % columns));
    for (int c = 0; c < columns; ++c) m_grid->setColumnStretch(c, 1);
}

void ReportMetricRow::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // One row when every cell gets the width of the widest value, else two columns.
    int widest = 0;
    // Only the values are measured: the captions below them wrap and can do with less room.
    for (QLabel *value : m_values) widest = std::max(widest, value->sizeHint().width());
    const int all = int(m_cells.size());
    // Example: four metrics whose widest value is 90 pixels need 4 * 90 + 3 * 8 = 384. At 384 they
    // share one row, at 383 they go two by two.
    const int needed = all * widest + (all - 1) * m_grid->horizontalSpacing();
    // The minimum keeps a single metric from being given a second, empty column.
    arrange(width() >= needed ? all : std::min(all, 2));
}

void ReportMetricRow::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        setTextColor(m_values.at(i), reportAccentColor(this, m_metrics.at(i).accent));
        setTextColor(m_labels.at(i), c.textSecondary);
    }
}

// ---- Table -----------------------------------------------------------------------------------

ReportTable::ReportTable(const QString &name, const QList<ReportTableColumn> &columns, const QList<QStringList> &rows,
                         const QString &emptyText, QWidget *parent)
    : Refreshable<QWidget>(parent), m_columns(columns) {
    setObjectName(QStringLiteral("reportTable"));
    setAccessibleName(name);
    // The first column of width 0 becomes the name column, the one that takes the spare width. If
    // every column has a fixed width the index stays negative, and resizeEvent then leaves the
    // wide arrangement alone.
    for (qsizetype i = 0; i < columns.size() && m_nameColumn < 0; ++i)
        if (columns.at(i).width == 0) m_nameColumn = int(i);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Builds one line, header or row, and records its grid and labels under the same index for
    // arrange(). The labels are not placed in the grid here; arrange() does that.
    const auto line = [&](const QStringList &texts, bool header) {
        auto *host = new QWidget(this);
        host->setObjectName(header ? QStringLiteral("reportTableHeader") : QStringLiteral("reportTableRow"));
        auto *cells = new QGridLayout(host);
        cells->setContentsMargins(0, 10, 0, 10);
        cells->setHorizontalSpacing(8);
        cells->setVerticalSpacing(4);
        QList<QLabel *> labels;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ReportTableColumn &col = columns.at(i);
            QLabel *label;
            if (col.width == 0) {
                auto *elided = new ElidedLabel(host);
                // value() gives an empty text when a row has fewer cells than there are columns,
                // so a short row leaves blanks at its end.
                elided->setText(texts.value(i));
                label = elided;
            } else {
                label = new QLabel(texts.value(i), host);
                label->setFixedWidth(col.width);
            }
            label->setAlignment(col.alignment | Qt::AlignVCenter);
            setFontOf(label, header ? 13 : 14, header ? QFont::DemiBold : QFont::Normal);
            labels << label;
        }
        m_grids << cells;
        m_lineLabels << labels;
        column->addWidget(host);
        return labels;
    };
    QStringList headers;
    for (const ReportTableColumn &col : columns) headers << col.header;
    // One rule lies above the header, one below it and one below each row.
    m_rules << rule(this);
    column->addWidget(m_rules.last());
    m_headers = line(headers, true);
    m_rules << rule(this);
    column->addWidget(m_rules.last());
    for (const QStringList &row : rows) {
        m_rows << line(row, false);
        m_rules << rule(this);
        column->addWidget(m_rules.last());
    }
    if (rows.isEmpty() && !emptyText.isEmpty()) {
        m_empty = new QLabel(emptyText, this);
        m_empty->setObjectName(QStringLiteral("reportTableEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        m_empty->setContentsMargins(8, 20, 8, 20);
        setFontOf(m_empty, 14, QFont::Normal);
        column->addWidget(m_empty);
    }
    // Comes after the rows are built, as it is handed the finished header and row labels.
    readAsTable(this, m_headers, m_rows);
    m_narrow = true; // so that the first arrangement lays every cell out
    arrange(false);
    applyTheme();
}

// Wide puts every cell in grid row 0. Narrow gives the name the whole of row 0 and the other cells
// row 1, each in its own column. With the name first of three columns, it spans columns 0 to 2 and
// the others stand below in columns 1 and 2. The labels are taken out first because a layout would
// otherwise hold two entries for the same widget.
void ReportTable::arrange(bool narrow) {
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    for (qsizetype n = 0; n < m_grids.size(); ++n) {
        QGridLayout *grid = m_grids.at(n);
        const QList<QLabel *> &labels = m_lineLabels.at(n);
        for (QLabel *label : labels) grid->removeWidget(label);
        const int columns = int(labels.size());
        for (int i = 0; i < columns; ++i) {
            if (narrow && i == m_nameColumn) grid->addWidget(labels.at(i), 0, 0, 1, columns);
            else grid->addWidget(labels.at(i), narrow ? 1 : 0, i);
            // The name column keeps its stretch in both arrangements, so when narrow its empty
            // place in row 1 takes the spare width and the fixed cells hold their horizontal
            // positions.
            grid->setColumnStretch(i, i == m_nameColumn ? 1 : 0);
        }
    }
}

void ReportTable::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    if (m_nameColumn < 0) return;
    int others = 0;
    // The 8 equals the horizontal spacing of the line grids, and the two must change together.
    // Widths 0, 60 and 90 add up to 8 + 68 + 98 = 174, so the table turns narrow below 174 +
    // kNameRoom.
    for (const ReportTableColumn &col : m_columns) others += col.width + 8;
    arrange(width() < others + kNameRoom);
}

// A row out of range gives an empty list.
QStringList ReportTable::rowTexts(int row) const {
    QStringList texts;
    for (QLabel *label : m_rows.value(row)) texts << label->text();
    return texts;
}

void ReportTable::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    for (QLabel *header : m_headers) setTextColor(header, c.textSecondary);
    for (const QList<QLabel *> &row : m_rows)
        for (QLabel *cell : row) setTextColor(cell, c.textPrimary);
    for (QWidget *line : m_rules) fill(line, c.divider);
    if (m_empty) setTextColor(m_empty, c.textSecondary);
}

// ---- Charts ----------------------------------------------------------------------------------

namespace {
// No figure of a till comes near this; a reply's value beyond it (1.6e308, or two 1e308 in one
// day that add up to infinity) is drawn at the top rather than making the axis endless.
constexpr double kChartCeiling = 1e15;
// The value labels of the axis: at most this many, whatever the top.
constexpr int kMostAxisLabels = 12;

// Holds a finite value within the ceiling on both sides, so 1.6e308 becomes 1e15. Not a number and
// both infinities become 0, so callers that want an infinity at the edge handle it before calling.
double chartValue(double v) { return std::isfinite(v) ? std::clamp(v, -kChartCeiling, kChartCeiling) : 0; }
} // namespace

// The top of the axis shared by every series: the largest value plus a fifth, so the highest point
// keeps clear of the edge. A largest value of 500 gives 600.
double reportChartTop(const QList<ChartSeries> &series) {
    double largest = 0;
    bool any = false;
    for (const ChartSeries &s : series)
        for (double v : s.values) {
            // Not a number counts as nothing, infinity as the ceiling.
            const double value = std::isinf(v) && v > 0 ? kChartCeiling : chartValue(v);
            largest = any ? std::max(largest, value) : value;
            any = true;
        }
    const double top = largest * 1.2;
    // With no values, or none above zero, the top is 1, so the axis always has a height and never
    // a zero or negative range.
    return top > 0 ? top : 1;
}

// Builds the model of one layer. `series` picks the line to draw, while the axes come from the
// whole of `data`, so the models of different series agree in scale and can lie on top of each
// other. An index outside the list, such as -1, gives a model without points.
LineChartModel reportChartModel(const ReportLineChartData &data, int series, const QColor &line, const QColor &grid,
                                const QColor &labels) {
    LineChartModel m;
    const int count = int(data.labels.size());
    m.minX = 0;
    // An hourly chart spans 0 to 23 however many labels it has; otherwise x is the index of the
    // label.
    m.maxX = data.everyThirdHour ? 23 : std::max(0, count - 1);
    // A single category spans no width: its point (at x 0) stands in the middle of the plot.
    if (m.maxX == 0) {
        m.minX = -0.5;
        m.maxX = 0.5;
    }
    m.minY = 0;
    m.maxY = reportChartTop(data.series);
    if (series >= 0 && series < data.series.size()) {
        const QList<double> &values = data.series.at(series).values;
        for (qsizetype j = 0; j < values.size(); ++j) {
            const double v = values.at(j);
            m.points << QPointF(double(j), std::isinf(v) ? std::copysign(kChartCeiling, v) : chartValue(v));
        }
    }
    m.lineVisible = !m.points.isEmpty();
    m.showDots = true;
    m.lineWidth = 2;
    m.lineColor = line;
    m.curved = false;
    m.tooltips = true;
    // Includes -1, so a chart without any series still draws its grid and labels.
    const bool first = series <= 0;
    m.horizontalGrid = first;
    m.gridColor = grid;
    // The lines over the first draw no labels of their own, but keep the same plot area.
    m.labelColor = first ? labels : QColor(Qt::transparent);
    // About four grid lines at whole, round steps (1, 2 or 5 times a power of ten), as the labels
    // are whole numbers.
    const double raw = m.maxY / 4;
    // Stays 1 for tops up to 4, giving whole number labels. For a top of 600, raw is 150 and the
    // magnitude 100; factor 1 is too small, 2 fits, so the step is 200 and the labels are 0, 200,
    // 400 and 600. Factor 10 catches what lies above 5 times the magnitude.
    double step = 1;
    if (raw > 1) {
        const double magnitude = std::pow(10, std::floor(std::log10(raw)));
        for (double factor : {1.0, 2.0, 5.0, 10.0})
            if (factor * magnitude >= raw) {
                step = factor * magnitude;
                break;
            }
    }
    // Counted, not summed up to the top: the number of labels is bounded whatever the values.
    for (int i = 0; i < kMostAxisLabels; ++i) {
        const double value = i * step;
        // The step is at least a quarter of the top, so this normally ends the loop by the fifth
        // label. The small tolerance keeps a label on the top itself when rounding puts it
        // slightly above.
        if (value > m.maxY + 1e-9) break;
        m.leftLabels << LineChartModel::Label{value, axisText(value)};
    }
    int longest = 0;
    for (const LineChartModel::Label &label : m.leftLabels) longest = std::max(longest, int(label.text.size()));
    // Allows 7 pixels a character plus 8, and at least 36: four characters need exactly 36, nine
    // need 71. Layers of one chart have the same label texts and so the same width, which keeps
    // their plots aligned.
    m.leftLabelWidth = std::max(36, 8 + longest * 7);
    m.bottomLabelHeight = 22;
    if (data.everyThirdHour) {
        // Eight labels, from 00:00 to 21:00, the hour padded to two digits.
        for (int h = 0; h < 24; h += 3)
            m.bottomLabels << LineChartModel::Label{double(h), QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'))};
    } else {
        // Spreads about six labels over the categories. For 31 days, 31 / 6 rounds up to 6, giving
        // indexes 0, 6, 12, 18, 24 and 30. The lower bound of 1 keeps the loop advancing, and the
        // upper bound of 99 lets more than six labels appear beyond 594 categories.
        const int step = std::max(1, std::min(99, int(std::ceil(count / 6.0))));
        for (int i = 0; i < count; i += step) m.bottomLabels << LineChartModel::Label{double(i), data.labels.at(i)};
    }
    // Every category gets a tooltip text, including those the axis skips.
    for (int i = 0; i < count; ++i) m.tooltipTexts << LineChartModel::Label{double(i), data.labels.at(i)};
    return m;
}

ReportLineChart::ReportLineChart(const ChartModuleHandle &charts, ReportLineChartData data, QWidget *parent)
    : Refreshable<QWidget>(parent), m_data(std::move(data)) {
    setObjectName(QStringLiteral("reportLineChart"));
    // Readers meet the chart as one picture named by its title, the figures of every line in it.
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(m_data.title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Reads m_data, as the parameter has been moved from.
    m_title = new QLabel(m_data.title, this);
    m_title->setObjectName(QStringLiteral("reportChartTitle"));
    m_title->setWordWrap(true);
    setFontOf(m_title, 14, QFont::DemiBold);
    column->addWidget(m_title);
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("reportChartArea"));
    area->setFixedHeight(220);
    auto *stack = new QStackedLayout(area);
    // The default mode shows one page at a time, which would leave a single series visible.
    stack->setStackingMode(QStackedLayout::StackAll);
    // At least one slot is made, so a chart without series still shows empty axes.
    const int lines = std::max<int>(1, int(m_data.series.size()));
    for (int i = 0; i < lines; ++i) {
        auto *slot = new ChartSlot(charts, area);
        slot->setObjectName(QStringLiteral("reportChartSlot"));
        if (i > 0) {
            layoutintent::markOverlay(slot);
            // Without this an upper layer would take the pointer before it reached the first slot,
            // whose tooltips answer it.
            slot->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        stack->addWidget(slot);
        m_slots << slot;
    }
    // The first series lies at the bottom (it takes the pointer), later ones above it.
    for (ChartSlot *slot : m_slots) slot->raise();
    column->addWidget(area);
    applyTheme();
}

// The models contain colours, so each one is built again here and handed to its slot; the
// constructor relies on this call for the first models too.
void ReportLineChart::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    setTextColor(m_title, c.textPrimary);
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const QColor line = i < m_data.series.size() ? reportAccentColor(this, m_data.series.at(i).accent)
                                                     : QColor(c.primary);
        m_slots.at(i)->setModel(
            reportChartModel(m_data, m_data.series.isEmpty() ? -1 : int(i), line, c.divider, c.textSecondary));
    }
    QStringList figures;
    // A separate loop, so that the descriptions are read only after every slot has its model. Two
    // series A and B described as x and y give "A: x. B: y"; a slot without a series name gives
    // its description alone.
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        const QString name = i < m_data.series.size() ? m_data.series.at(i).name : QString();
        const QString shown = m_slots.at(i)->accessibleDescription();
        figures << (name.isEmpty() ? shown : name + QStringLiteral(": ") + shown);
    }
    setAccessibleDescription(figures.join(QStringLiteral(". ")));
}

// ---- Legend ----------------------------------------------------------------------------------

ReportChartLegend::ReportChartLegend(const QList<ChartSeries> &series, QWidget *parent)
    : Refreshable<QWidget>(parent), m_series(series) {
    setObjectName(QStringLiteral("reportChartLegend"));
    auto *wrap = new WrapLayout(this, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Dots and names are appended in the order of the series, so applyTheme can use one index for
    // both and for m_series.
    for (const ChartSeries &s : series) {
        auto *entry = new QWidget(this);
        entry->setObjectName(QStringLiteral("reportLegendEntry"));
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *dot = new QWidget(entry);
        dot->setFixedSize(8, 8);
        // The dot says nothing without its colour, and the name beside it already carries the
        // entry's text.
        hideFromAccessibility(dot);
        auto *name = new QLabel(s.name, entry);
        name->setObjectName(QStringLiteral("reportLegendName"));
        setFontOf(name, 13, QFont::Normal);
        row->addWidget(dot);
        row->addWidget(name);
        wrap->addWidget(entry);
        m_dots << dot;
        m_names << name;
    }
    applyTheme();
}

void ReportChartLegend::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    for (qsizetype i = 0; i < m_dots.size(); ++i) {
        // A radius of 4 on a widget 8 pixels square makes a circle. The colour comes from the same
        // accent lookup as the chart's line, so entry and line match.
        m_dots.at(i)->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                        .arg(css(reportAccentColor(this, m_series.at(i).accent))));
        setTextColor(m_names.at(i), c.textPrimary);
    }
}

} // namespace qev
