#pragma once

#include "common_widgets/adaptive_screen.h"
#include "common_widgets/ui_refresh.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "features/reports/presentation/widgets/reports_layout.h"

#include <QAbstractButton>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace qev {

// One report of the menu page: its title, under it (except on mobile) its description, and a
// chevron at the end; the whole row reacts to a click, Space or Enter.
class ReportMenuEntry : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    ReportMenuEntry(const ReportMenuItem &item, QWidget *parent = nullptr);

    const ReportMenuItem &item() const { return m_item; }
    void setShowsDescription(bool shows);
    bool showsDescription() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void applyTheme() override;

private:
    ReportMenuItem m_item;
    QVBoxLayout *m_texts;
    QLabel *m_title;
    QLabel *m_description;
    bool m_hovered = false;
};

// The reports menu of tablet and mobile, in the reports' page frame: the heading "Báo cáo" (not on
// mobile, where the app bar titles the page), then a card with the eight reports in menu order,
// separated by thin dividers. An entry pushes its report's route (its back arrow then returns
// here).
class ReportsMenuScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportsMenuScreen(QWidget *parent = nullptr);

    const QList<ReportMenuEntry *> &entries() const { return m_entries; }
    ReportsDeviceType deviceType() const { return m_type; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow();

    QLabel *m_heading;
    QVBoxLayout *m_column;
    QList<ReportMenuEntry *> m_entries;
    QList<QWidget *> m_dividers;
    ReportsDeviceType m_type = ReportsDeviceType::mobile;
    bool m_followed = false;
};

// Beside the desktop sidebar while no report is open: the grey hint "Chon bao cao o ben trai" in
// the middle of a surface-coloured area.
class ReportsMenuHint : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportsMenuHint(QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QLabel *m_text;
};

// "/reports" on desktop: the split layout with nothing selected and the hint beside it.
class DesktopReportsMenuScreen : public DesktopReportsSplitLayout {
    Q_OBJECT
public:
    explicit DesktopReportsMenuScreen(QWidget *parent = nullptr);
};

// "/reports" on tablet and on mobile: the menu page.
class TabletReportsMenuScreen : public ReportsMenuScreen {
    Q_OBJECT
public:
    explicit TabletReportsMenuScreen(QWidget *parent = nullptr);
};
class MobileReportsMenuScreen : public ReportsMenuScreen {
    Q_OBJECT
public:
    explicit MobileReportsMenuScreen(QWidget *parent = nullptr);
};

// "/reports": the form for the window's width class.
class AdaptiveReportsMenuScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveReportsMenuScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

} // namespace qev
