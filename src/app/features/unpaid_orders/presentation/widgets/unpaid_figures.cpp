/*
 * Builds two widgets for unpaid totals: a set of figure cells that stands in a row or a stack by
 * width, and a column of label and amount lines. Both create their labels once, from the list of
 * names, and afterwards change only texts and styles. Captions, values and names are tied together
 * by index alone, so callers must pass them in the same order. Numbers arrive as finished text;
 * nothing is formatted or added up here.
 */
#include "features/unpaid_orders/presentation/widgets/unpaid_figures.h"

#include "core/theme/qt/app_theme_data.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qev {

namespace {

// Compared with the widget's own width, not the window's: at 519 the cells stack, at 520 they
// stand in a row.
constexpr int kStackBelow = 520;

QLabel *label(QWidget *parent, const QString &objectName, Qt::Alignment alignment) {
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setAlignment(alignment);
    return l;
}

} // namespace

// The names decide how many cells there are. A name with no matching entry in `labels` still gets
// a cell, with its caption left blank.
UnpaidFigureCells::UnpaidFigureCells(const QStringList &names, QList<LocalizedText> labels, QWidget *parent)
    : Refreshable<QWidget>(parent), m_labelTexts(std::move(labels)) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    for (const QString &name : names) {
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("unpaidKpi_") + name);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(4, 8, 4, 8);
        column->setSpacing(4);
        auto *value = label(cell, QStringLiteral("unpaidKpiValue_") + name, Qt::AlignCenter);
        auto *caption = label(cell, QStringLiteral("unpaidKpiLabel_") + name, Qt::AlignCenter);
        caption->setWordWrap(true);
        column->addWidget(value);
        column->addWidget(caption);
        m_cells << cell;
        m_values << value;
        m_labels << caption;
    }
    // Puts the cells into the grid for the first time; until here they are children of this widget
    // without a place in its layout.
    arrange();
    retranslate();
}

// Surplus values are ignored, and a cell beyond the end of a shorter list keeps the text it had.
void UnpaidFigureCells::setValues(const QStringList &values) {
    for (int i = 0; i < m_values.size() && i < values.size(); ++i) m_values[i]->setText(values[i]);
}

void UnpaidFigureCells::arrange() {
    // A width of 0 counts as not stacked.
    const bool stacked = width() > 0 && width() < kStackBelow;
    // Returns unless the mode changes, so dragging the window edge doesn't rebuild the grid at
    // each step. m_arranged lets the first call through, as m_stacked starts false and would
    // otherwise match a wide widget with nothing placed yet.
    if (m_arranged && stacked == m_stacked) return;
    m_arranged = true;
    m_stacked = stacked;
    auto *grid = static_cast<QGridLayout *>(layout());
    // Takes the cells out of the layout but leaves them children of this widget, so they can be
    // added again at their new positions.
    for (QWidget *cell : m_cells) grid->removeWidget(cell);
    for (int i = 0; i < m_cells.size(); ++i) {
        if (stacked) grid->addWidget(m_cells[i], i, 0);
        else grid->addWidget(m_cells[i], 0, i);
    }
    // The stretch of a column outlives its widgets and must be reset. With three cells a row uses
    // 1, 1, 1 and a stack 1, 0, 0; left at 1, the empty columns would still take a share of the
    // stack's width.
    for (int i = 0; i < m_cells.size(); ++i) grid->setColumnStretch(i, stacked ? (i == 0 ? 1 : 0) : 1);
}

void UnpaidFigureCells::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

void UnpaidFigureCells::retranslate() {
    for (int i = 0; i < m_labels.size() && i < m_labelTexts.size(); ++i)
        m_labels[i]->setText(localizedText(this, m_labelTexts[i]));
}

void UnpaidFigureCells::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // The colours repeat after the third cell: index 3 gives 3 % 3 = 0, the success colour again.
    const QList<QColor> accents{c.success, c.error, c.info};
    for (int i = 0; i < m_values.size(); ++i) {
        m_values[i]->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 24px; font-weight: 800; }")
                                       .arg(accents[i % accents.size()].name()));
        m_labels[i]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(c.textSecondary.name()));
    }
}

UnpaidSummaryLines::UnpaidSummaryLines(const QStringList &names, QList<LocalizedText> labels, QWidget *parent)
    : Refreshable<QWidget>(parent), m_labelTexts(std::move(labels)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < names.size(); ++i) {
        // Dividers stand between lines, so three names give two of them and a single name none.
        if (i > 0) {
            auto *line = new QWidget(this);
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            m_dividers << line;
            column->addWidget(line);
        }
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 12, 0, 12);
        row->setSpacing(12);
        auto *caption = label(this, QStringLiteral("unpaidSummaryLabel_") + names[i], Qt::AlignLeft | Qt::AlignVCenter);
        auto *amount = label(this, QStringLiteral("unpaidSummaryAmount_") + names[i],
                             Qt::AlignRight | Qt::AlignVCenter);
        caption->setWordWrap(true);
        // The caption takes the spare width and wraps, which keeps the amount at its natural width
        // on the right edge.
        row->addWidget(caption, 1);
        row->addWidget(amount);
        column->addLayout(row);
        m_labels << caption;
        m_amounts << amount;
    }
    retranslate();
}

void UnpaidSummaryLines::setAmounts(const QStringList &amounts) {
    for (int i = 0; i < m_amounts.size() && i < amounts.size(); ++i) m_amounts[i]->setText(amounts[i]);
}

void UnpaidSummaryLines::retranslate() {
    for (int i = 0; i < m_labels.size() && i < m_labelTexts.size(); ++i)
        m_labels[i]->setText(localizedText(this, m_labelTexts[i]));
}

void UnpaidSummaryLines::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    for (int i = 0; i < m_labels.size(); ++i) {
        // The last line is found by position, so the total belongs at the end of `names`. A single
        // line is bold too.
        const bool bold = i == m_labels.size() - 1;
        const QString style = QStringLiteral("QLabel { color: %1; font-size: 15px; font-weight: %2; }")
                                  .arg(c.textPrimary.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal"));
        m_labels[i]->setStyleSheet(style);
        m_amounts[i]->setStyleSheet(style);
    }
    // The dividers fill themselves from the palette's Window colour (auto-fill is on), so a new
    // theme has to be written into the palette.
    for (QWidget *line : m_dividers) {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, c.divider);
        line->setPalette(p);
    }
}

} // namespace qev
