#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace qev {

// A row of equal cells, each a large bold value in its accent colour over a small grey label; on
// a narrow page (below 520 px) the cells stand under each other. Accents are the theme's success,
// error and info colours, in cell order.
class UnpaidFigureCells : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // `names` name the cells' labels and values ("unpaidKpiValue_<name>", "unpaidKpiLabel_<name>").
    UnpaidFigureCells(const QStringList &names, QList<LocalizedText> labels, QWidget *parent = nullptr);

    void setValues(const QStringList &values);

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    QList<LocalizedText> m_labelTexts;
    QList<QWidget *> m_cells;
    QList<QLabel *> m_values;
    QList<QLabel *> m_labels;
    bool m_stacked = false;
    bool m_arranged = false;
};

// Lines of a label at the left and an amount at the right, separated by dividers; the last line
// in bold.
class UnpaidSummaryLines : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // `names` name the lines' labels and amounts ("unpaidSummaryLabel_<name>",
    // "unpaidSummaryAmount_<name>").
    UnpaidSummaryLines(const QStringList &names, QList<LocalizedText> labels, QWidget *parent = nullptr);

    void setAmounts(const QStringList &amounts);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QList<LocalizedText> m_labelTexts;
    QList<QLabel *> m_labels;
    QList<QLabel *> m_amounts;
    QList<QWidget *> m_dividers;
};

} // namespace qev
