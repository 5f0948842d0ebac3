#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QLocale;
class QVariantAnimation;
class QWidget;

namespace qev {

class ProviderContainer;

// The period as the app bar shows it: "dd/MM/yyyy", or "dd/MM/yyyy – dd/MM/yyyy" when the two
// ends differ. The same in both languages.
QString overviewBarDateSubtitle(const OverviewDateRange &range, const QLocale &locale);

// The days the sheet's range picker offers, around the year of `today`: 1 January two years
// before to 31 December of the next year.
std::pair<QDate, QDate> overviewRangePickerBounds(QDate today);
// The days the custom range dialog's fields offer: 1 January 2020 to 730 days after `today`.
std::pair<QDate, QDate> overviewDateFieldBounds(QDate today);

// Lets the user pick the dashboard's period in a bottom sheet over `context`'s window: the four
// presets, and a custom range (closing the sheet first, then a date-range picker). Completes once
// the sheet and any picker are closed; a cancelled picker changes nothing.
QCoro::Task<void> showOverviewPeriodSheet(QWidget *context, ProviderContainer &container);

// The custom range dialog, starting at `from` to `to` (its fields offer the days of
// overviewDateFieldBounds(today)): none when closed without applying; a start after the end is
// swapped on applying.
QCoro::Task<std::optional<OverviewDateRange>> showOverviewCustomDateRangeDialog(QWidget *context, QDate from, QDate to,
                                                                                QDate today);

// One period tab: its label, and the underline that grows under it when it is selected.
class OverviewPeriodTab : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    OverviewPeriodTab(OverviewDatePreset preset, LocalizedText label, QWidget *parent = nullptr);

    OverviewDatePreset preset() const { return m_preset; }
    void setSelected(bool selected);
    // The underline's width once its animation has ended: the label's characters times 7, plus 8;
    // 0 when not selected.
    int underlineTarget() const;
    QSize sizeHint() const override;

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    OverviewDatePreset m_preset;
    LocalizedText m_label;
    QVariantAnimation *m_underline;
    QColor m_accent;
    QColor m_selectedText;
    QColor m_text;
};

// The period tabs of the wide dashboard, in the order of the presets: tapping any of them (the
// selected one too) calls the handler with its preset.
class OverviewDateQuickFilter : public Refreshable<QWidget> {
    Q_OBJECT
public:
    OverviewDateQuickFilter(OverviewDatePreset current, std::function<void(OverviewDatePreset)> onSelect,
                            QWidget *parent = nullptr);

    void setCurrent(OverviewDatePreset preset);
    OverviewPeriodTab *tab(OverviewDatePreset preset) const;

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QList<OverviewPeriodTab *> m_tabs;
};

} // namespace qev
