/*
 * Builds the app's top bar: a menu or back button, a title and the action buttons, in one row that
 * the custom title bar wraps. The path given to setPath() drives the rest: it selects the title,
 * the leading button's icon and text, and whether the period button may show. The title lies
 * outside the row's layout and is positioned by placeTitle(), so a change to the title, the
 * visible buttons or the width has to end in that call. Theme and language changes arrive through
 * applyTheme() and retranslate(), which need the child widgets to exist and therefore close the
 * constructor.
 */
#include "layouts/global_app_bar.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/custom_title_bar.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_data.h"
#include "core/utils/async.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "layouts/home_overview_title.h"
#include "layouts/theme_switcher.h"
#include "localization/texts/layout_texts.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>

namespace qev {

namespace {

constexpr int kDefaultBarHeight = 48;
constexpr int kIconSize = 22;

const QString kHomePath = QStringLiteral("/home");
const QString kUnpaidOrdersPath = QStringLiteral("/unpaid-orders");
const QString kSettingsPath = QStringLiteral("/home/settings");

// Titles by exact path; the first match decides.
struct PathTitle {
    const char *path;
    LocalizedText title;
};
// Paths are compared whole, so "/products" does not catch "/products/all". "/home" has no entry
// because updateTitle() deals with it first, and a path not listed here is looked up among the
// reports.
const PathTitle kPathTitles[] = {
    {"/home/settings", texts::layout::kSettings},
    {"/products/all", texts::layout::kAllProducts},
    {"/products", texts::layout::kProducts},
    {"/customers/all", texts::layout::kAllCustomers},
    {"/customers/groups", texts::layout::kCustomerGroups},
    {"/customers", texts::layout::kCustomers},
    {"/unpaid-orders", texts::layout::kUnpaidOrders},
    {"/reports", texts::layout::kReports},
};

QToolButton *barButton(const QString &name, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kIconSize, kIconSize));
    // A 22 pixel icon in a 40 pixel square leaves 9 pixels on each side, and the square fits in
    // the default bar height of 48.
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    pressOnEnter(button);
    return button;
}

} // namespace

GlobalAppBar::GlobalAppBar(ProviderContainer &container, Router *router, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container), m_router(router) {
    setObjectName(QStringLiteral("globalAppBar"));
    auto *outer = new QHBoxLayout(this);
    // The bottom line is the bar's border, painted under the title bar.
    outer->setContentsMargins(0, 0, 0, 1);
    outer->setSpacing(0);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("globalAppBarRow"));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(6, 0, 8, 0);
    row->setSpacing(2);

    m_leading = barButton(QStringLiteral("appBarLeading"), m_row);
    connect(m_leading, &QToolButton::clicked, this, &GlobalAppBar::onLeading);
    row->addWidget(m_leading);

    // A plain widget with a stacked layout, not a QStackedWidget: the page stacks are those.
    m_titleStack = new QWidget(m_row);
    m_titleStack->setObjectName(QStringLiteral("appBarTitleStack"));
    // Shows one of the two titles at a time; its current widget is also what placeTitle()
    // measures.
    m_titleLayout = new QStackedLayout(m_titleStack);
    m_title = new ElidedLabel(m_titleStack);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_titleLayout->addWidget(m_title);
    m_homeTitle = new HomeOverviewTitle(container, m_titleStack);
    m_titleLayout->addWidget(m_homeTitle);
    // New texts can change the width the home title wants, so it has to be placed again.
    connect(m_homeTitle, &HomeOverviewTitle::textsChanged, this, &GlobalAppBar::placeTitle);
    // The title is placed by placeTitle(), centred on the bar rather than between the buttons.
    row->addStretch(1);
    // The row's layout does not know the title, so a resize of the row would leave it where it was
    // without this filter.
    m_row->installEventFilter(this);

    m_periodButton = barButton(QStringLiteral("appBarPeriodButton"), m_row);
    connect(m_periodButton, &QToolButton::clicked, this, [this] {
        if (m_container) startDetached(showOverviewPeriodSheet(this, *m_container), QStringLiteral("period sheet"));
    });
    row->addWidget(m_periodButton);
    // The button stands in for the dashboard's period tabs, which follow the dashboard's width.
    container.listen(overviewPeriodTabsShownProvider, this, [this] { updatePeriodButton(); });

    m_themeSwitcher = new ThemeSwitcher(container, m_row);
    row->addWidget(m_themeSwitcher);

    m_settingsButton = barButton(QStringLiteral("appBarSettingsButton"), m_row);
    connect(m_settingsButton, &QToolButton::clicked, this, [this] {
        // The router is a pointer and may be null; the button then does nothing.
        if (m_router) m_router->go(kSettingsPath);
    });
    row->addWidget(m_settingsButton);

    // The bar stands in for the hidden system title bar: window buttons, and a handle to drag.
    m_titleBar = new CustomTitleBar(m_row, QColor(), this);
    // The title bar was built around the row, so adding it brings in the row as well.
    outer->addWidget(m_titleBar);
    setFixedHeight(barHeight());
    retranslate();
    applyTheme();
}

int GlobalAppBar::barHeight() const {
    const auto height = ThemeScope::themeOf(this)->appBarTheme.toolbarHeight;
    // A missing, zero or negative theme height falls back to 48; others are rounded to whole
    // pixels, so 56.4 gives 56.
    return height && *height > 0 ? static_cast<int>(std::lround(*height)) : kDefaultBarHeight;
}

QSize GlobalAppBar::sizeHint() const { return {QWidget::sizeHint().width(), barHeight()}; }

void GlobalAppBar::setPath(const QString &path) {
    // Stored first because the calls below read it. The last two are needed as well, since the
    // leading button's text and icon depend on the path.
    m_path = path;
    updateTitle();
    updatePeriodButton();
    retranslate();
    applyTheme();
}

QString GlobalAppBar::titleText() const {
    // Gives an empty text on the home page, where the home title widget is shown in place of the
    // plain label.
    return m_titleLayout->currentWidget() == m_title ? m_title->text() : QString();
}

void GlobalAppBar::updateTitle() {
    if (m_path == kHomePath) {
        m_titleLayout->setCurrentWidget(m_homeTitle);
        placeTitle();
        return;
    }
    m_titleLayout->setCurrentWidget(m_title);
    QString title;
    bool found = false;
    for (const PathTitle &entry : kPathTitles) {
        if (m_path == QLatin1String(entry.path)) {
            title = localizedText(this, entry.title);
            found = true;
            break;
        }
    }
    // Report titles are Vietnamese only, like the report pages themselves.
    if (!found) {
        // An unknown path that is no report route either leaves the title empty.
        if (const std::optional<ReportMenuItem> report = findReportMenuItemByRoute(m_path)) title = report->title;
    }
    m_title->setText(title);
    m_title->setToolTip(title);
    // A page without a title leaves the space empty, and screen readers meet no empty label.
    m_title->setVisible(!title.isEmpty());
    // Comes last because the placement depends on the size hint of the text just set.
    placeTitle();
}

void GlobalAppBar::updatePeriodButton() {
    // Without a container the tabs count as not shown, so the button appears on the home page.
    const bool tabsShown = m_container && m_container->read(overviewPeriodTabsShownProvider)->state();
    m_periodButton->setVisible(m_path == kHomePath && !tabsShown);
    // Showing or hiding the button changes the room left for the title.
    placeTitle();
}

void GlobalAppBar::placeTitle() {
    // Centred on the bar when it fits there; otherwise it takes the room between the buttons.
    m_row->layout()->activate();
    constexpr int kGap = 8;
    // QRect::right() is the last pixel inside, hence the added 1: a button at x 6 and 40 wide has
    // right() 45, so the title may start at 46 + 8 = 54.
    const int left = m_leading->geometry().right() + 1 + kGap;
    int right = m_row->width();
    for (QWidget *action : {static_cast<QWidget *>(m_periodButton), static_cast<QWidget *>(m_themeSwitcher),
                            static_cast<QWidget *>(m_settingsButton)}) {
        // Hidden buttons are skipped because they keep an old position. isVisibleTo() also works
        // before the window is shown, when isVisible() would be false for them all.
        if (action->isVisibleTo(m_row)) right = std::min(right, action->geometry().left());
    }
    right -= kGap;
    const QWidget *shown = m_titleLayout->currentWidget();
    const int wanted = shown ? shown->sizeHint().width() : 0;
    const int room = std::max(0, right - left);
    int width = std::min(wanted, room);
    // The row may be narrower than the bar, which also holds the window buttons, so the bar's
    // centre is converted into the row's coordinates. mapFrom() requires the bar to be an ancestor
    // of the row.
    const int barCentre = m_row->mapFrom(this, QPoint(this->width() / 2, 0)).x();
    int x = barCentre - width / 2;
    // Take left 54, right 300 and a centre at 200. A title 200 wide runs from 100 to 300 and stays
    // centred; one 240 wide would end at 320, so it gets the whole room instead, from 54 and 246
    // wide.
    if (x < left || x + width > right) {
        x = left;
        width = room;
    }
    m_titleStack->setGeometry(x, 0, width, m_row->height());
}

bool GlobalAppBar::showsBackArrow() const { return m_path == kUnpaidOrdersPath; }

void GlobalAppBar::goBack() {
    if (m_router) popOrGo(*m_router, kHomePath);
}

void GlobalAppBar::onLeading() {
    // The bar goes back by itself but does not open the menu: it emits a signal and leaves that to
    // its listener.
    if (showsBackArrow()) {
        goBack();
        return;
    }
    Q_EMIT menuRequested();
}

QColor GlobalAppBar::foreground() const {
    const auto theme = ThemeScope::themeOf(this);
    // The app bar's own colour wins; a theme without one lends its primary text colour.
    return theme->appBarTheme.foregroundColor.value_or(AppThemeData::colorsOf(*theme).textPrimary);
}

void GlobalAppBar::retranslate() {
    const bool back = m_path == kUnpaidOrdersPath;
    // Icon-only buttons: screen readers say their tool tip's text.
    const auto name = [this](QToolButton *button, const LocalizedText &text) {
        button->setToolTip(localizedText(this, text));
        button->setAccessibleName(button->toolTip());
    };
    name(m_leading, back ? texts::layout::kBack : texts::layout::kMenu);
    name(m_periodButton, texts::layout::kFilterPeriod);
    name(m_settingsButton, texts::layout::kSettings);
    // Table titles are localized when they are set, so a language change has to set the title
    // again.
    updateTitle();
}

void GlobalAppBar::applyTheme() {
    const auto theme = ThemeScope::themeOf(this);
    const QColor fg = foreground();
    const bool back = m_path == kUnpaidOrdersPath;
    m_leading->setIcon(drawnIcon(back ? DrawnIcon::arrowBack : DrawnIcon::menu, fg, kIconSize));
    m_periodButton->setIcon(drawnIcon(DrawnIcon::tune, fg, kIconSize));
    m_settingsButton->setIcon(drawnIcon(DrawnIcon::settings, fg, kIconSize));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(fg)));
    m_homeTitle->setForeground(fg);
    // The title bar was created with an invalid colour and gets its real one here.
    m_titleBar->setBackground(background());
    m_themeSwitcher->setForeground(fg);

    const double elevation = theme->appBarTheme.elevation.value_or(0.0);
    if (elevation > 0) {
        // An existing shadow is reused and merely adjusted. An elevation of 4 gives a blur radius
        // of 8 and a downward offset of 2.
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
        if (!shadow) {
            shadow = new QGraphicsDropShadowEffect(this);
            setGraphicsEffect(shadow);
        }
        shadow->setBlurRadius(elevation * 2);
        shadow->setOffset(0, elevation / 2);
        shadow->setColor(QColor(0, 0, 0, 60));
    } else if (graphicsEffect()) {
        // The widget owns its effect, so setting null also deletes the shadow.
        setGraphicsEffect(nullptr);
    }
    // A new theme may bring another toolbar height.
    setFixedHeight(barHeight());
    update();
}

QColor GlobalAppBar::background() const {
    const auto theme = ThemeScope::themeOf(this);
    QColor background = theme->appBarTheme.backgroundColor.value_or(AppThemeData::colorsOf(*theme).surface);
    // Scales the colour's own alpha instead of replacing it: an opaque colour becomes 0.95, a half
    // transparent one 0.475.
    background.setAlphaF(background.alphaF() * 0.95);
    return background;
}

void GlobalAppBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Fills the one pixel that the outer layout's bottom margin keeps free.
    p.fillRect(QRect(0, height() - 1, width(), 1), AppThemeData(this).colors().border);
}

void GlobalAppBar::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // The final window is not certain at construction, as the bar can be placed in another parent
    // later; by the time it is shown the window is known.
    followWindow();
}

void GlobalAppBar::followWindow() {
    QWidget *w = window();
    if (w == m_watchedWindow) {
        updatePeriodButton();
        return;
    }
    // Ends the watch on the former window, whose resizes no longer concern this bar.
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = w;
    // A bar that is its own window needs no filter, because resizeEvent() covers that case.
    if (w && w != this) w->installEventFilter(this);
    updatePeriodButton();
}

void GlobalAppBar::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    if (window() == this) updatePeriodButton();
}

bool GlobalAppBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) updatePeriodButton();
    if (watched == m_row && event->type() == QEvent::Resize) placeTitle();
    // The filter merely observes: the base class decides the result, so the resize still reaches
    // the window and the row.
    return Refreshable<QWidget>::eventFilter(watched, event);
}

} // namespace qev
