#pragma once

#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace qev {

class CatalogNavRow;

// The reports' forms, by the window's width class.
enum class ReportsDeviceType { mobile, tablet, desktop };

struct ReportsViewport {
    // Desktop from 1200 logical pixels of window width, tablet from 768, mobile below. Asked on
    // each build or resize, so a resize switches the form at once.
    static ReportsDeviceType of(const QWidget *context);
    static ReportsDeviceType forWidth(int logicalWidth);
};

// Fills the page with `background` (the theme's page grey when none) and centres the content at
// most 1120 logical pixels wide on desktop and 920 on tablet; on mobile it fills the width. The
// frame owns its content.
class ReportsPageFrame : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportsPageFrame(QWidget *content, std::optional<QColor> background = std::nullopt,
                              QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    ReportsDeviceType deviceType() const { return m_type; }
    // The widest the content gets (QWIDGETSIZE_MAX on mobile).
    int maximumContentWidth() const;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();

    QWidget *m_content;
    std::optional<QColor> m_background;
    ReportsDeviceType m_type = ReportsDeviceType::mobile;
};

// The reports' card: its content on the theme's surface colour with rounded corners (26 on
// desktop, 22 on tablet, square on mobile) and, except on mobile, a soft shadow; the content is
// clipped to the corners. The card owns its content.
class ReportsSurfaceCard : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kShadowRoom = 8;

    explicit ReportsSurfaceCard(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    double cornerRadius() const;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void clip();

    QWidget *m_content;
    QVBoxLayout *m_layout;
    ReportsDeviceType m_type = ReportsDeviceType::mobile;
    bool m_followed = false;
};

// The reports on desktop: a sidebar 320 wide with the heading "Báo cáo" and one entry per report
// (its title), in menu order, beside `page`, which fills the rest. The entry whose id is
// `selectedId` is highlighted (none when absent or unknown). An entry replaces the current
// location with its report's route (no history entry). The layout owns `page`.
class DesktopReportsSplitLayout : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kSidebarWidth = 320;
    static constexpr int kGap = 16;

    DesktopReportsSplitLayout(QWidget *page, std::optional<QString> selectedId, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    const std::optional<QString> &selectedId() const { return m_selectedId; }
    // The sidebar's entries, in menu order (object names "reportsMenu_<id>").
    const QList<CatalogNavRow *> &entries() const { return m_entries; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    std::optional<QString> m_selectedId;
    QFrame *m_sidebar;
    QLabel *m_heading;
    QWidget *m_pageHolder;
    QList<CatalogNavRow *> m_entries;
};

} // namespace qev
