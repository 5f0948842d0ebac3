#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/reports/presentation/widgets/reports_layout.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace qev {

class BackKeys;

// The way out of a report: back to the page below (the reports menu when the report was pushed
// from it), else to "/reports". Nothing when `context` is gone or has no router.
void exitReportDetail(const QWidget *context);

// The frame of every report page, top to bottom: a header bar on the theme's surface with the
// back arrow, the title (bold; 18 and centred on mobile, 22 and at the start elsewhere) and the
// trailing element (an empty space 48 wide when none is given); a thin divider; the content,
// filling the rest on `background` (the theme's page grey when none).
//
// The page never goes back by itself: the back arrow, Escape and Alt+Left all run
// exitReportDetail. The shell owns its content and trailing element.
class ReportHubScreenShell : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportHubScreenShell(QString title, QWidget *content, QWidget *trailing = nullptr,
                         std::optional<QColor> background = std::nullopt, QWidget *parent = nullptr);

    QString title() const { return m_titleText; }
    void setTitle(const QString &title);
    QWidget *content() const { return m_content; }
    // Puts `content` in place of the current one, which is deleted (a page's new load state).
    void setContent(QWidget *content);
    QWidget *trailing() const { return m_trailing; }
    QToolButton *backButton() const { return m_back; }
    ReportsDeviceType deviceType() const { return m_type; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();

    QString m_titleText;
    std::optional<QColor> m_background;
    ReportsDeviceType m_type = ReportsDeviceType::mobile;
    bool m_followed = false;
    QWidget *m_header;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_trailing;
    QWidget *m_divider;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    BackKeys *m_backKeys;
};

// The tabs of a report page, top to bottom: a bar on the theme's surface with the tabs "Báo cáo"
// and "Tra cứu" filling the row (the selected one underlined) and, at its end, the tune button
// "Lọc ngày", which runs `onDateFilter`; a thin divider; the report content or the lookup content,
// following the selected tab. The first tab is selected at start; the selection stays while the
// host does, also when a page puts new content in (setReportContent, setLookupContent). The host
// does nothing with dates itself. It owns both contents.
class ReportHubWithTabs : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportHubWithTabs(QWidget *reportContent, QWidget *lookupContent, std::function<void()> onDateFilter,
                      QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }
    QToolButton *dateFilterButton() const { return m_filter; }
    int currentIndex() const;
    QWidget *reportContent() const;
    QWidget *lookupContent() const;
    // Replace a tab's content (the old one is deleted); the selected tab stays.
    void setReportContent(QWidget *content);
    void setLookupContent(QWidget *content);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void replace(int index, QWidget *content);

    std::function<void()> m_onDateFilter;
    QWidget *m_bar;
    QTabBar *m_tabs;
    QToolButton *m_filter;
    QWidget *m_divider;
    QStackedWidget *m_pages;
};

} // namespace qev
