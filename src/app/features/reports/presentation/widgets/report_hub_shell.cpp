/*
 * Builds the frame around a report page and the host that switches between report and lookup
 * content. Both constructors create their widgets first and then run retranslate and applyTheme,
 * which write through the child pointers, so a widget that either of them touches has to exist by
 * then. In the shell, the back arrow and the back keys end in exitReportDetail, while follow
 * restyles the title at construction, on resize and on show. In the tab host the tab bar holds the
 * selection: a change of tab drives the page stack, and replace reads the bar to set the stack
 * right after swapping a page.
 */
#include "features/reports/presentation/widgets/report_hub_shell.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/drawn_icon.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/reports/presentation/widgets/reports_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::reports;

const QString kReportsPath = QStringLiteral("/reports");

// The line gets no colour here. It fills itself from the Window role of its palette, which
// paintDivider sets, so a new divider needs a paintDivider call in its owner's applyTheme.
QWidget *divider(QWidget *parent, const QString &name) {
    auto *line = new QWidget(parent);
    line->setObjectName(name);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

void paintDivider(QWidget *line, const AppColors &colors) {
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colors.divider);
    ThemePaletteSetter::set(line, p);
}

// The 22px radius is half of the 44 by 44 fixed size of the two buttons that use this style, which
// makes the hover and focus shapes circles. Change the size and the radius together.
QString roundButtonStyle(const AppColors &c) {
    return QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                          "QToolButton:hover { background: %1; }"
                          "QToolButton:focus { border: 2px solid %2; }")
        .arg(cssColor(c.surfaceVariant), cssColor(c.primary));
}

} // namespace

void exitReportDetail(const QWidget *context) {
    if (!context) return;
    popOrGo(context, kReportsPath);
}

// The last item of m_column is the content or, when `content` is null, a stretch that keeps the
// header at the top. setContent relies on that order, so nothing may be added to the column after
// it.
ReportHubScreenShell::ReportHubScreenShell(QString title, QWidget *content, QWidget *trailing,
                                           std::optional<QColor> background, QWidget *parent)
    : Refreshable<QWidget>(parent), m_titleText(std::move(title)), m_background(background) {
    setObjectName(QStringLiteral("ReportHubScreenShell"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("reportShellHeader"));
    m_header->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    m_back = new QToolButton(m_header);
    m_back->setObjectName(QStringLiteral("reportShellBack"));
    m_back->setFixedSize(44, 44);
    m_back->setIconSize(QSize(24, 24));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, [this] { exitReportDetail(this); });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("reportShellTitle"));
    m_title->setWordWrap(true);
    // With the Ignored policy the title's own width hint does not count: a long title wraps inside
    // the room the row leaves instead of pushing the page wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    if (trailing) {
        m_trailing = trailing;
        m_trailing->setParent(m_header);
    } else {
        // The placeholder keeps a centred title near the middle of the page: 8 + 44 = 52 pixels
        // are taken on the left by margin and arrow, 48 + 12 = 60 on the right.
        m_trailing = new QWidget(m_header);
        m_trailing->setObjectName(QStringLiteral("reportShellTrailing"));
        m_trailing->setFixedSize(48, 44);
        hideFromAccessibility(m_trailing);
    }
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    m_column->addWidget(m_header);
    m_divider = divider(this, QStringLiteral("reportShellDivider"));
    m_column->addWidget(m_divider);

    m_content = content;
    if (content) m_column->addWidget(content, 1);
    else m_column->addStretch(1);

    m_backKeys = new BackKeys(this, [this] { exitReportDetail(this); });
    // Gives the title its first font and alignment; the constructor sets neither elsewhere.
    follow();
    ReportHubScreenShell::retranslate();
    ReportHubScreenShell::applyTheme();
}

// The text is also kept in m_titleText, because retranslate writes that copy back to the label.
// The shell does not translate it, so a title that depends on the language has to be set again by
// its owner.
void ReportHubScreenShell::setTitle(const QString &title) {
    m_titleText = title;
    m_title->setText(title);
}

void ReportHubScreenShell::setContent(QWidget *content) {
    // Without this check, passing the current content again would delete the very widget that is
    // to stay.
    if (content == m_content) return;
    if (m_content) {
        m_column->removeWidget(m_content);
        // removeWidget takes the widget out of the layout but leaves it a child of the shell, so
        // it would stay painted until the deferred deletion runs. Deletion is deferred because
        // this call may come from a signal of the old content itself.
        m_content->hide();
        m_content->deleteLater();
    } else if (QLayoutItem *stretch = m_column->takeAt(m_column->count() - 1)) {
        // takeAt hands over ownership of the stretch. Left in place, it would stay in the column
        // above the new content.
        delete stretch;
    }
    m_content = content;
    if (content) {
        m_column->addWidget(content, 1);
        content->show();
    } else {
        m_column->addStretch(1);
    }
}

void ReportHubScreenShell::follow() {
    const ReportsDeviceType type = ReportsViewport::of(this);
    // Resizing calls this often, so an unchanged type returns before the font and layout are
    // touched. m_followed lets the first call through: m_type starts as mobile, and a first answer
    // of mobile would otherwise leave the title unstyled.
    if (m_followed && type == m_type) return;
    m_followed = true;
    m_type = type;
    const bool mobile = type == ReportsDeviceType::mobile;
    m_title->setAlignment((mobile ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    QFont font = m_title->font();
    font.setPixelSize(mobile ? 18 : 22);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
}

void ReportHubScreenShell::retranslate() {
    m_title->setText(m_titleText);
    m_back->setToolTip(t::back());
    m_back->setAccessibleName(t::back());
}

void ReportHubScreenShell::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    QPalette header = m_header->palette();
    header.setColor(QPalette::Window, c.surface);
    ThemePaletteSetter::set(m_header, header);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, c.textPrimary);
    ThemePaletteSetter::set(m_title, title);
    // The arrow's colour is part of the drawn icon, so the icon is made again for each theme.
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, c.textPrimary, 24));
    m_back->setStyleSheet(roundButtonStyle(c));
    paintDivider(m_divider, c);
    update();
}

void ReportHubScreenShell::paintEvent(QPaintEvent *) {
    // Read when painting: the theme may have changed since applyTheme.
    QPainter(this).fillRect(rect(), m_background.value_or(AppThemeData(this).colors().scaffoldBackground));
}

void ReportHubScreenShell::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    follow();
}

// The device type is checked again here, as showing the shell need not come with a change of size.
void ReportHubScreenShell::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    follow();
}

// Index 0 is the report and index 1 the lookup, in the tab bar and the page stack alike. Null
// content becomes an empty widget, so both pages exist and widget(0) and widget(1) can be used
// without a null check.
ReportHubWithTabs::ReportHubWithTabs(QWidget *reportContent, QWidget *lookupContent, std::function<void()> onDateFilter,
                                     QWidget *parent)
    : Refreshable<QWidget>(parent), m_onDateFilter(std::move(onDateFilter)) {
    setObjectName(QStringLiteral("ReportHubWithTabs"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("reportTabsBar"));
    m_bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    m_tabs = new QTabBar(m_bar);
    m_tabs->setObjectName(QStringLiteral("reportTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(true);
    m_tabs->setUsesScrollButtons(false);
    // The tabs start without text; retranslate names them by index.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_tabs, 1, Qt::AlignBottom);
    m_filter = new QToolButton(m_bar);
    m_filter->setObjectName(QStringLiteral("reportTabsDateFilter"));
    m_filter->setFixedSize(44, 44);
    m_filter->setIconSize(QSize(22, 22));
    m_filter->setCursor(Qt::PointingHandCursor);
    m_filter->setAutoRaise(true);
    pressOnEnter(m_filter);
    connect(m_filter, &QToolButton::clicked, this, [this] {
        if (m_onDateFilter) m_onDateFilter();
    });
    row->addWidget(m_filter, 0, Qt::AlignVCenter);
    column->addWidget(m_bar);
    m_divider = divider(this, QStringLiteral("reportTabsDivider"));
    column->addWidget(m_divider);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("reportTabPages"));
    m_pages->addWidget(reportContent ? reportContent : new QWidget);
    m_pages->addWidget(lookupContent ? lookupContent : new QWidget);
    column->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        // A hidden tab takes no part in the page's size.
        for (int i = 0; i < m_pages->count(); ++i) m_pages->widget(i)->setVisible(i == index);
    });
    // The first addTab has already made tab 0 current, before the handler above was connected.
    // This call therefore changes nothing and emits no signal, which is why the lookup page is
    // hidden by hand on the next line.
    m_tabs->setCurrentIndex(0);
    m_pages->widget(1)->setVisible(false);
    setTabOrder(m_tabs, m_filter);

    ReportHubWithTabs::retranslate();
    ReportHubWithTabs::applyTheme();
}

int ReportHubWithTabs::currentIndex() const { return m_tabs->currentIndex(); }

QWidget *ReportHubWithTabs::reportContent() const { return m_pages->widget(0); }

QWidget *ReportHubWithTabs::lookupContent() const { return m_pages->widget(1); }

void ReportHubWithTabs::setReportContent(QWidget *content) { replace(0, content); }

void ReportHubWithTabs::setLookupContent(QWidget *content) { replace(1, content); }

// Swaps one page without touching the tab bar. The new page goes in before the old one comes out,
// so the other page keeps its index: for index 0, [R, L] becomes [N, R, L] and then [N, L].
void ReportHubWithTabs::replace(int index, QWidget *content) {
    QWidget *old = m_pages->widget(index);
    if (!content) content = new QWidget;
    if (content == old) return;
    // The index is taken from the tab bar because the stack moves its own current index during the
    // insert and the removal.
    const int current = m_tabs->currentIndex();
    m_pages->insertWidget(index, content);
    m_pages->removeWidget(old);
    // removeWidget does not delete the page, so it is hidden at once and deleted when control is
    // back in the event loop.
    old->hide();
    old->deleteLater();
    m_pages->setCurrentIndex(current);
    content->setVisible(index == current);
}

void ReportHubWithTabs::retranslate() {
    m_tabs->setTabText(0, t::reports());
    m_tabs->setTabText(1, t::lookup());
    m_tabs->setAccessibleName(t::tabs());
    m_filter->setToolTip(t::dateFilter());
    m_filter->setAccessibleName(t::dateFilter());
}

void ReportHubWithTabs::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    QPalette bar = m_bar->palette();
    bar.setColor(QPalette::Window, c.surface);
    ThemePaletteSetter::set(m_bar, bar);
    // Unselected tabs carry a transparent 3px bottom border, so the text does not move when a tab
    // is selected and the border takes its colour.
    m_tabs->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { background: transparent; color: %1; padding: 12px 18px; font-size: 15px; font-weight: 600;"
            " border: none; border-bottom: 3px solid transparent; min-height: 22px; }"
            "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }"
            "QTabBar::tab:focus { text-decoration: underline; }")
            .arg(cssColor(c.textSecondary), cssColor(c.textPrimary), cssColor(c.primary)));
    m_filter->setIcon(drawnIcon(DrawnIcon::tune, c.textPrimary, 22));
    m_filter->setStyleSheet(roundButtonStyle(c));
    paintDivider(m_divider, c);
    update();
}

} // namespace qev
