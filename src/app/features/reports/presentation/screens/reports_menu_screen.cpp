/*
 * Builds the reports menu: a scrolling page whose card lists one clickable row per item of
 * reportMenuItems(), the desktop form that shows a hint beside the split layout, and the screen
 * that chooses a form by width class. A click on a row pushes the route of its item. The menu page
 * measures its viewport on construction, on resize and on show, and follow() then adapts heading,
 * margins and descriptions to the device type. Colours are read again in the applyTheme() methods
 * and while painting, and translated texts in the retranslate() methods.
 */
#include "features/reports/presentation/screens/reports_menu_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/reports/presentation/widgets/reports_texts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::reports;

// The row's inner side padding and the chevron's side, in pixels. Layout and painting both use
// them, so the text column ends before the painted chevron.
constexpr int kPadding = 18;
constexpr int kChevron = 20;

} // namespace

// The row is a button with two labels laid over it. The button's own text is never painted by
// paintEvent(); the labels show the title and the description, while the accessible name and
// description carry the same words to screen readers.
ReportMenuEntry::ReportMenuEntry(const ReportMenuItem &item, QWidget *parent)
    : Refreshable<QAbstractButton>(parent), m_item(item) {
    setObjectName(QStringLiteral("reportsMenuEntry_") + item.id);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setText(item.title);
    setAccessibleName(item.title);
    setAccessibleDescription(item.description);

    auto *row = new QHBoxLayout(this);
    // The right margin keeps the chevron's place free, since the chevron is painted and no layout
    // item stands for it: 18 + 20 + 12 = 50 pixels, of which 12 are the gap after the text.
    row->setContentsMargins(kPadding, 14, kPadding + kChevron + 12, 14);
    m_texts = new QVBoxLayout();
    m_texts->setSpacing(4);
    m_title = new QLabel(item.title, this);
    m_title->setObjectName(QStringLiteral("reportsMenuEntryTitle_") + item.id);
    m_title->setWordWrap(true);
    m_description = new QLabel(item.description, this);
    m_description->setObjectName(QStringLiteral("reportsMenuEntryDescription_") + item.id);
    m_description->setWordWrap(true);
    for (QLabel *label : {m_title, m_description}) {
        // The row takes the clicks; the texts only show.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // An ignored width hint keeps a long title from widening the row: the label takes the
        // width the layout gives and wraps within it.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_texts->addWidget(label);
    }
    row->addLayout(m_texts, 1);
    setMinimumHeight(56);
    ReportMenuEntry::applyTheme();
}

void ReportMenuEntry::setShowsDescription(bool shows) { m_description->setVisible(shows); }

// Asks isHidden() because isVisible() is also false while a parent is not shown yet; this reports
// the row's own setting.
bool ReportMenuEntry::showsDescription() const { return !m_description->isHidden(); }

void ReportMenuEntry::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // Sheets of their own: the window's sheet styles what sits inside a button otherwise.
    m_title->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 16px; font-weight: 600; }").arg(cssColor(c.textPrimary)));
    m_description->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(cssColor(c.textSecondary)));
    // The chevron, the tint and the focus frame take their colours in paintEvent(), so new label
    // sheets alone would leave them in the old theme.
    update();
}

void ReportMenuEntry::paintEvent(QPaintEvent *) {
    const AppColors c = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inside the row. The focus frame goes one pixel further in, so its 2 pixel pen
    // covers 0.5 to 2.5 pixels from the edge and is not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pressed wins over hovered: the tint's alpha is 28 of 255 while the row is down and 16 when
    // the pointer is only over it. The labels are child widgets and are painted on top of it.
    if (m_hovered || isDown()) {
        QColor tint = c.primary;
        tint.setAlpha(isDown() ? 28 : 16);
        p.fillRect(rect(), tint);
    }
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.drawRect(box.adjusted(1, 1, -1, -1));
    }
    // For a row of 360 by 56 pixels the square starts at x = 360 - 18 - 20 = 322 and y = (56 - 20)
    // / 2 = 18, so it ends 18 pixels before the right edge.
    const QRect chevron(width() - kPadding - kChevron, (height() - kChevron) / 2, kChevron, kChevron);
    paintCatalogIcon(p, CatalogIcon::chevronRight, chevron, c.textSecondary);
}

// Return and Enter are turned into a click here; the other keys, Space among them, go to the base
// class. animateClick() shows the row pressed before clicked() is emitted, so the keyboard takes
// the same path as the mouse.
void ReportMenuEntry::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    Refreshable<QAbstractButton>::keyPressEvent(event);
}

// paintEvent() reads the flag, so entering and leaving must each ask for a repaint.
void ReportMenuEntry::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    Refreshable<QAbstractButton>::enterEvent(event);
}

void ReportMenuEntry::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    Refreshable<QAbstractButton>::leaveEvent(event);
}

ReportsMenuScreen::ReportsMenuScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("ReportsMenuScreen"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reportsMenuScroll"));
    scroll->setAccessibleName(t::reportList());
    // The entries take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable page and no horizontal bar, the page follows the viewport's width and long
    // texts wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("reportsMenuPage"));
    m_column = new QVBoxLayout(page);
    m_column->setSpacing(16);
    m_heading = new QLabel(page);
    m_heading->setObjectName(QStringLiteral("reportsMenuHeading"));
    m_heading->setWordWrap(true);
    m_column->addWidget(m_heading);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("reportsMenuList"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    for (const ReportMenuItem &item : reportMenuItems()) {
        // The divider goes before each entry except the first, so three entries get two dividers
        // and none stands at the card's edge.
        if (!m_entries.isEmpty()) {
            auto *divider = new QWidget(list);
            divider->setFixedHeight(1);
            // A plain widget paints nothing by itself; the fill uses the Window colour that
            // applyTheme() puts in its palette.
            divider->setAutoFillBackground(true);
            m_dividers << divider;
            entries->addWidget(divider);
        }
        auto *entry = new ReportMenuEntry(item, list);
        // Copied because the lambda outlives the loop's reference to the item.
        const QString route = item.route;
        connect(entry, &ReportMenuEntry::clicked, this, [this, route] { pushWithoutWaiting(this, route); });
        m_entries << entry;
        entries->addWidget(entry);
    }
    m_column->addWidget(new ReportsSurfaceCard(list, page));
    m_column->addStretch(1);

    scroll->setWidget(new ReportsPageFrame(page));
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // These calls come last because they use the heading, the column, the entries and the dividers
    // made above.
    follow();
    ReportsMenuScreen::retranslate();
    ReportsMenuScreen::applyTheme();
}

// Adapts the page to the device type and does nothing when the type has not changed, which keeps
// ordinary resizes cheap. m_followed forces the first run: m_type starts as mobile, so on a mobile
// viewport the comparison alone would return early and leave the heading and descriptions visible.
void ReportsMenuScreen::follow() {
    const ReportsDeviceType type = ReportsViewport::of(this);
    if (m_followed && type == m_type) return;
    m_followed = true;
    m_type = type;
    const bool mobile = type == ReportsDeviceType::mobile;
    m_heading->setVisible(!mobile);
    // In line with the card's edge, inside the room its shadow takes.
    m_heading->setContentsMargins(ReportsSurfaceCard::kShadowRoom, 0, 0, 0);
    m_column->setContentsMargins(mobile ? 0 : 24, mobile ? 0 : 24, mobile ? 0 : 24, mobile ? 0 : 24);
    for (ReportMenuEntry *entry : std::as_const(m_entries)) entry->setShowsDescription(!mobile);
}

void ReportsMenuScreen::retranslate() { m_heading->setText(t::reports()); }

// Only size and weight are changed on the heading's present font, so its family stays as it was.
void ReportsMenuScreen::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    QFont font = m_heading->font();
    font.setPixelSize(26);
    font.setWeight(QFont::Bold);
    m_heading->setFont(font);
    QPalette heading = m_heading->palette();
    heading.setColor(QPalette::WindowText, c.textPrimary);
    ThemePaletteSetter::set(m_heading, heading);
    for (QWidget *divider : std::as_const(m_dividers)) {
        QPalette p = divider->palette();
        p.setColor(QPalette::Window, c.divider);
        ThemePaletteSetter::set(divider, p);
    }
}

// Show is followed as well as Resize because the constructor measures before the page is shown,
// and the type may be another one by then.
bool ReportsMenuScreen::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    return Refreshable<QWidget>::event(event);
}

ReportsMenuHint::ReportsMenuHint(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("reportsMenuHint"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("reportsMenuHintText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    ReportsMenuHint::retranslate();
    ReportsMenuHint::applyTheme();
}

void ReportsMenuHint::retranslate() { m_text->setText(t::chooseReport()); }

void ReportsMenuHint::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    QPalette p = palette();
    p.setColor(QPalette::Window, c.surface);
    ThemePaletteSetter::set(this, p);
    QFont font = m_text->font();
    font.setPixelSize(15);
    m_text->setFont(font);
    QPalette text = m_text->palette();
    text.setColor(QPalette::WindowText, c.textSecondary);
    ThemePaletteSetter::set(m_text, text);
}

DesktopReportsMenuScreen::DesktopReportsMenuScreen(QWidget *parent)
    : DesktopReportsSplitLayout(new ReportsMenuHint, std::nullopt, parent) {
    setObjectName(QStringLiteral("DesktopReportsMenuScreen"));
}

// This class and the mobile one differ only in object name. What the page shows is decided by
// follow() from the viewport, not by the class.
TabletReportsMenuScreen::TabletReportsMenuScreen(QWidget *parent) : ReportsMenuScreen(parent) {
    setObjectName(QStringLiteral("TabletReportsMenuScreen"));
}

MobileReportsMenuScreen::MobileReportsMenuScreen(QWidget *parent) : ReportsMenuScreen(parent) {
    setObjectName(QStringLiteral("MobileReportsMenuScreen"));
}

AdaptiveReportsMenuScreen::AdaptiveReportsMenuScreen(QWidget *parent) : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveReportsMenuScreen"));
}

// The mobile case leaves the switch for the last return, so a value outside the three cases would
// also get the mobile form. Without a default label the compiler can still warn when a width class
// is added.
QWidget *AdaptiveReportsMenuScreen::buildForm(WidthClass widthClass) {
    switch (widthClass) {
    case WidthClass::desktop: return new DesktopReportsMenuScreen;
    case WidthClass::tablet: return new TabletReportsMenuScreen;
    case WidthClass::mobile: break;
    }
    return new MobileReportsMenuScreen;
}

} // namespace qev
