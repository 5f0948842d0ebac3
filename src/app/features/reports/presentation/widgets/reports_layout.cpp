/*
 * Gives the report pages their responsive frame, card and desktop split view. The window's width
 * class is turned into a device type, and the frame and the card keep it in `m_type`, asking again
 * through `follow()` on resize and on show. That stored type then decides the content's maximum
 * width, the card's corner radius and the room for its shadow. Theme changes only need a repaint
 * there, since colours are read while painting. The split layout instead builds its sidebar once,
 * then refills texts and styles in `retranslate()` and `applyTheme()`.
 */
#include "features/reports/presentation/widgets/reports_layout.h"

#include "common_widgets/catalog_nav_row.h"
#include "common_widgets/width_class.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/box_decoration_painter.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "features/reports/presentation/widgets/reports_texts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::reports;

// Equal to the `border-radius` in the sidebar's style sheet; change both together or the two
// panels' corners differ.
constexpr int kPageRadius = 16;

// Clips `widget` to rounded corners of `radius` (none when 0).
void clipToCorners(QWidget *widget, double radius) {
    if (radius <= 0) {
        widget->clearMask();
        return;
    }
    // The mask is computed from the size at this moment and does not follow the widget, so callers
    // run this again after each resize. It cuts off the widget's children too.
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), radius, radius);
    widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace

ReportsDeviceType ReportsViewport::forWidth(int logicalWidth) {
    switch (widthClassFor(logicalWidth)) {
    case WidthClass::desktop: return ReportsDeviceType::desktop;
    case WidthClass::tablet: return ReportsDeviceType::tablet;
    case WidthClass::mobile: break;
    }
    return ReportsDeviceType::mobile;
}

ReportsDeviceType ReportsViewport::of(const QWidget *context) {
    switch (widthClassOf(context)) {
    case WidthClass::desktop: return ReportsDeviceType::desktop;
    case WidthClass::tablet: return ReportsDeviceType::tablet;
    case WidthClass::mobile: break;
    }
    return ReportsDeviceType::mobile;
}

ReportsPageFrame::ReportsPageFrame(QWidget *content, std::optional<QColor> background, QWidget *parent)
    : Refreshable<QWidget>(parent), m_content(content), m_background(background) {
    setObjectName(QStringLiteral("reportsPageFrame"));
    // The content takes the width up to its maximum; past that the two sides share the rest, so
    // it stays in the middle.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(0);
    layout->addWidget(content, 1);
    layout->addStretch(0);
    // `follow()` reads `m_content` and sets its maximum width, which the layout above then
    // respects: in a desktop frame 1400 wide the content gets 1120 and each side 140.
    follow();
    ReportsPageFrame::applyTheme();
}

int ReportsPageFrame::maximumContentWidth() const {
    switch (m_type) {
    case ReportsDeviceType::desktop: return 1120;
    case ReportsDeviceType::tablet: return 920;
    case ReportsDeviceType::mobile: break;
    }
    // Qt's value for no limit. Returning it also lifts an earlier 1120 or 920 when the window
    // shrinks to mobile.
    return QWIDGETSIZE_MAX;
}

void ReportsPageFrame::follow() {
    m_type = ReportsViewport::of(this);
    const int maxWidth = maximumContentWidth();
    if (m_content->maximumWidth() != maxWidth) m_content->setMaximumWidth(maxWidth);
}

void ReportsPageFrame::applyTheme() { update(); }

void ReportsPageFrame::paintEvent(QPaintEvent *) {
    // The fallback colour is looked up on each paint, so `update()` is enough to show a new theme.
    QPainter(this).fillRect(rect(), m_background.value_or(AppThemeData(this).colors().scaffoldBackground));
}

void ReportsPageFrame::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    follow();
}

// The constructor may run before the frame sits in its final window, so the form is asked for
// again once it is shown.
void ReportsPageFrame::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    follow();
}

ReportsSurfaceCard::ReportsSurfaceCard(QWidget *content, QWidget *parent)
    : Refreshable<QWidget>(parent), m_content(content) {
    setObjectName(QStringLiteral("reportsSurfaceCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(content);
    // The content's size can change without the card's doing so, for example when the margins
    // change, so its own resizes are watched to renew the mask.
    content->installEventFilter(this);
    follow();
}

double ReportsSurfaceCard::cornerRadius() const {
    switch (m_type) {
    case ReportsDeviceType::desktop: return 26;
    case ReportsDeviceType::tablet: return 22;
    case ReportsDeviceType::mobile: break;
    }
    return 0;
}

void ReportsSurfaceCard::follow() {
    const ReportsDeviceType type = ReportsViewport::of(this);
    // `m_type` starts as mobile, so without `m_followed` the first call on mobile would return
    // here and leave the layout its default margins instead of 0.
    if (m_followed && type == m_type) return;
    m_followed = true;
    m_type = type;
    const int room = type == ReportsDeviceType::mobile ? 0 : kShadowRoom;
    m_layout->setContentsMargins(room, room, room, room);
    // The radius may change while the content keeps its size, in which case no resize event would
    // renew the mask.
    clip();
    update();
}

void ReportsSurfaceCard::clip() { clipToCorners(m_content, cornerRadius()); }

void ReportsSurfaceCard::applyTheme() { update(); }

void ReportsSurfaceCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppThemeData theme(this);
    const bool mobile = m_type == ReportsDeviceType::mobile;
    const int room = mobile ? 0 : kShadowRoom;
    AppBoxDecoration card;
    card.color = theme.colors().surface;
    card.borderRadius = AppBorderRadius::circular(cornerRadius());
    if (!mobile) card.boxShadow = theme.elevation().level2Shadow();
    // Inset by the same room as the layout's margins, so the painted card lies exactly behind the
    // content: a card 400 wide paints 384, leaving 8 on each side for the shadow.
    paintBoxDecoration(p, QRectF(rect()).adjusted(room, room, -room, -room), card);
}

void ReportsSurfaceCard::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    follow();
}

bool ReportsSurfaceCard::eventFilter(QObject *watched, QEvent *event) {
    // The content already has its new size when the event arrives, so the mask fits. The event is
    // still passed on for normal handling.
    if (watched == m_content && event->type() == QEvent::Resize) clip();
    return Refreshable<QWidget>::eventFilter(watched, event);
}

void ReportsSurfaceCard::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    follow();
}

DesktopReportsSplitLayout::DesktopReportsSplitLayout(QWidget *page, std::optional<QString> selectedId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_page(page), m_selectedId(std::move(selectedId)) {
    setObjectName(QStringLiteral("DesktopReportsSplitLayout"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);

    m_sidebar = new QFrame(this);
    m_sidebar->setObjectName(QStringLiteral("reportsSidebar"));
    m_sidebar->setFixedWidth(kSidebarWidth);
    auto *column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(12, 16, 12, 12);
    column->setSpacing(4);
    m_heading = new QLabel(m_sidebar);
    m_heading->setObjectName(QStringLiteral("reportsSidebarHeading"));
    m_heading->setContentsMargins(6, 0, 0, 8);
    column->addWidget(m_heading);
    for (const ReportMenuItem &item : reportMenuItems()) {
        auto *entry = new CatalogNavRow(CatalogNavRow::Look::desktopTile, m_sidebar);
        entry->setObjectName(QStringLiteral("reportsMenu_") + item.id);
        entry->setSelected(m_selectedId && *m_selectedId == item.id);
        // Copied because the handler runs long after the loop's `item` reference is gone.
        const QString route = item.route;
        connect(entry, &CatalogNavRow::clicked, this, [this, route] { goFrom(this, route); });
        m_entries << entry;
        column->addWidget(entry);
    }
    column->addStretch(1);
    row->addWidget(m_sidebar);

    m_pageHolder = new QWidget(this);
    m_pageHolder->setObjectName(QStringLiteral("reportsSplitPage"));
    auto *holder = new QVBoxLayout(m_pageHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(page);
    m_pageHolder->installEventFilter(this);
    row->addWidget(m_pageHolder, 1);

    // Both need the heading, sidebar and entries to exist, so they come last; the entries have no
    // text until then. The qualified names make plain that no subclass override is reached from a
    // constructor.
    DesktopReportsSplitLayout::retranslate();
    DesktopReportsSplitLayout::applyTheme();
}

void DesktopReportsSplitLayout::retranslate() {
    m_heading->setText(t::reports());
    const QList<ReportMenuItem> &items = reportMenuItems();
    // Entries and menu items are paired by index, so `reportMenuItems()` must keep the order and
    // at least the count it had at construction.
    for (qsizetype i = 0; i < m_entries.size(); ++i) m_entries[i]->setText(items[i].title);
}

void DesktopReportsSplitLayout::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The selector names the sidebar because QLabel is itself a QFrame: a bare `QFrame` rule would
    // draw the border around the heading as well.
    m_sidebar->setStyleSheet(QStringLiteral("QFrame#reportsSidebar { background-color: %1; border: 1px solid %2; "
                                            "border-radius: 16px; }")
                                 .arg(cssColor(colors.surface), cssColor(colors.divider)));
    QFont font = m_heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    m_heading->setFont(font);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    // Under its card's style sheet: set so that a later restyle keeps it.
    ThemePaletteSetter::set(m_heading, palette);
    for (CatalogNavRow *entry : std::as_const(m_entries)) entry->update();
    update();
}

void DesktopReportsSplitLayout::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), AppThemeData(this).colors().scaffoldBackground);
}

bool DesktopReportsSplitLayout::eventFilter(QObject *watched, QEvent *event) {
    // The report is clipped to the rounded corners of its place.
    if (watched == m_pageHolder && event->type() == QEvent::Resize) clipToCorners(m_pageHolder, kPageRadius);
    return Refreshable<QWidget>::eventFilter(watched, event);
}

} // namespace qev
