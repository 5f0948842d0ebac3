/*
 * Shows the theme in force as a round button and offers the other themes in a menu. refresh()
 * redraws the button whenever the theme controller's provider reports a change or the bar hands
 * over another text colour. Each click builds a fresh menu, in which the selectable entries carry
 * a string as their data: a theme id or a reserved value. choose() sorts those strings out and
 * either opens the settings page or starts the theme change, whose result comes back to the button
 * through the provider.
 */
#include "layouts/theme_switcher.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/progress_spinner.h"
#include "core/navigation/router.h"
#include "core/theme/app_theme_id.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_providers.h"
#include "core/utils/async.h"
#include "layouts/theme_settings_page_entry.h"
#include "localization/texts/layout_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

namespace qev {

namespace {

constexpr int kButtonIcon = 22;
constexpr int kDot = 16;

// A config without theme data falls back to the light colours, so the swatch and dots can still be
// painted.
AppColors colorsOf(const AppThemeConfig &config) {
    return config.themeData ? AppThemeData::colorsOf(*config.themeData) : AppColors::light();
}

// The current theme as a round swatch running from its primary to its secondary colour.
// The button's swatch: the theme's colours in a ring of the bar's text colour, so it stands out
// on the bar whatever the colours.
QIcon swatchIcon(const AppThemeConfig &config, const QColor &border) {
    const AppColors colors = colorsOf(config);
    return paintedIcon(kButtonIcon, [&](QPainter &p) {
        // The inset leaves room for the ring: the circle runs from 1 to 21, and half of the 1.5
        // pen takes it to 0.25 and 21.75, inside the 22 pixel icon.
        const QRectF circle(1, 1, kButtonIcon - 2, kButtonIcon - 2);
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        gradient.setColorAt(0, colors.primary);
        gradient.setColorAt(1, colors.secondary);
        p.setBrush(gradient);
        p.setPen(QPen(border, 1.5));
        p.drawEllipse(circle);
    });
}

// The dot of a theme entry: its primary colour, ticked when it is the current theme.
QIcon entryDot(const AppColors &colors, bool current) {
    return paintedIcon(kDot, [&](QPainter &p) {
        const double border = current ? 2.0 : 1.0;
        p.setBrush(colors.primary);
        p.setPen(QPen(current ? colors.onPrimary : colors.border, border));
        // Insetting by half the pen keeps the outer edge the same for both widths: a 2 pixel
        // border gives a circle from 1 to 15, a 1 pixel border one from 0.5 to 15.5, and both
        // strokes reach exactly 0 and 16.
        p.drawEllipse(QRectF(border / 2, border / 2, kDot - border, kDot - border));
        if (current) paintDrawnIcon(p, DrawnIcon::check, QRectF(3, 3, kDot - 6, kDot - 6), colors.onPrimary);
    });
}

// One theme entry of the menu: dot, name and a sun or moon. QMenu draws only its own rows, so the
// entry is a widget that triggers its action when clicked.
class ThemeMenuRow : public QWidget {
public:
    // The dot takes the entry's own theme colours, while the texts, the sun or moon and the hover
    // tint take those of the theme the menu is shown in.
    ThemeMenuRow(QWidgetAction *action, const AppThemeConfig &config, bool current, const AppColors &menuColors,
                 QWidget *parent)
        : QWidget(parent), m_action(action), m_hover(menuColors.primary) {
        m_hover.setAlphaF(0.08);
        setObjectName(QStringLiteral("themeMenuEntry_") + config.id);
        setMouseTracking(true);
        // Makes Qt send the hover events that event() turns into repaints.
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(10);
        auto *dot = new QLabel(this);
        // Rendered for the widget's pixel ratio, so the dot stays sharp on scaled screens.
        dot->setPixmap(entryDot(colorsOf(config), current).pixmap(QSize(kDot, kDot), devicePixelRatioF()));
        row->addWidget(dot);
        auto *name = new QLabel(config.displayName, this);
        name->setObjectName(QStringLiteral("themeMenuEntryName"));
        QFont font = name->font();
        if (current) font.setWeight(QFont::DemiBold);
        name->setFont(font);
        const QColor nameColor = current ? menuColors.primary : menuColors.textPrimary;
        name->setStyleSheet(QStringLiteral("color: %1;").arg(nameColor.name()));
        row->addWidget(name, 1);
        auto *mode = new QLabel(this);
        mode->setObjectName(config.isDark ? QStringLiteral("themeMenuMoon") : QStringLiteral("themeMenuSun"));
        mode->setPixmap(drawnIcon(config.isDark ? DrawnIcon::moon : DrawnIcon::sun, menuColors.textSecondary, 16)
                            .pixmap(QSize(16, 16), devicePixelRatioF()));
        row->addWidget(mode);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // Fires on release and only inside the row, so dragging off the entry before letting go
        // cancels the choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_action->trigger();
    }
    void paintEvent(QPaintEvent *) override {
        // The tint is drawn only under the pointer; otherwise the menu's own background shows
        // through.
        if (!underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_hover);
        p.drawRoundedRect(rect().adjusted(2, 1, -2, -1), 6, 6);
    }
    bool event(QEvent *event) override {
        // Both entering and leaving need a repaint, one to draw the tint and one to remove it.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QWidget::event(event);
    }

private:
    QWidgetAction *m_action;
    QColor m_hover;
};

// Headings are disabled actions, so they can't be chosen. The action is returned for callers that
// want to attach data to it.
QAction *addHeading(QMenu *menu, const QString &text) {
    QAction *heading = menu->addAction(text);
    heading->setEnabled(false);
    return heading;
}

} // namespace

ThemeSwitcher::ThemeSwitcher(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container) {
    setObjectName(QStringLiteral("themeSwitcher"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    container.listen(appThemeControllerProvider, this, [this] { refresh(); });
    refresh();
}

// Gives null once the container is gone, so callers check the result before use.
std::shared_ptr<ThemeController> ThemeSwitcher::controller() const {
    return m_container ? m_container->read(appThemeControllerProvider) : nullptr;
}

void ThemeSwitcher::setForeground(const QColor &color) {
    // An unchanged colour skips the redraw, so the bar may set it as often as it likes.
    if (m_foreground == color) return;
    m_foreground = color;
    refresh();
}

void ThemeSwitcher::refresh() {
    const auto theme = controller();
    if (!theme) return;
    // The theme id is part of the object name, which lets the test below tell whether the button
    // belongs to the theme in force.
    const QString name = QStringLiteral("theme_switcher_") + theme->currentThemeId();
    // Made anew for another theme, so nothing of the old theme's button stays.
    if (!m_button || m_button->objectName() != name) {
        if (m_button) {
            // Later: the old button may be the one whose signal is running now.
            layout()->removeWidget(m_button);
            // Deletion waits for the event loop, so the old button is hidden at once to keep it
            // from showing beside the new one.
            m_button->hide();
            m_button->deleteLater();
        }
        m_button = new QToolButton(this);
        m_button->setObjectName(name);
        m_button->setAutoRaise(true);
        m_button->setIconSize(QSize(kButtonIcon, kButtonIcon));
        m_button->setFixedSize(40, 40);
        setOpensMenu(m_button);
        connect(m_button, &QToolButton::clicked, this, &ThemeSwitcher::openMenu);
        pressOnEnter(m_button);
        layout()->addWidget(m_button);
        // The spinner is a child of the button and goes with it, so each new button needs its own.
        m_spinner = new ProgressSpinner(18, m_button);
        // Centres the spinner in the fixed 40 pixel button; a hint 18 wide would put it at (40 -
        // 18) / 2 = 11.
        m_spinner->move((40 - m_spinner->sizeHint().width()) / 2, (40 - m_spinner->sizeHint().height()) / 2);
    }
    // A reference into the controller, which the local shared pointer keeps alive to the end of
    // the method.
    const std::optional<AppThemeConfig> &current = theme->currentConfig();
    m_button->setToolTip(
        QStringLiteral("Switch Theme (%1)").arg(current ? current->displayName : QStringLiteral("Loading...")));
    m_button->setAccessibleName(
        QStringLiteral("%1 (%2)").arg(localizedText(this, texts::layout::kSwitchTheme),
                                      current ? current->displayName : localizedText(this, texts::layout::kLoading)));
    // Until the bar has set a valid colour, the theme's primary text colour stands in.
    const QColor foreground = m_foreground.isValid() ? m_foreground : AppThemeData(this).colors().textPrimary;
    m_spinner->setColor(foreground);
    m_spinner->setVisible(theme->isLoading());
    // Loading wins even when a config is present: the icon is cleared so that the spinner stands
    // alone. Without a config the palette icon is shown.
    if (theme->isLoading()) {
        m_button->setIcon(QIcon());
    } else if (!current) {
        m_button->setIcon(drawnIcon(DrawnIcon::palette, foreground, kButtonIcon));
    } else {
        m_button->setIcon(swatchIcon(*current, foreground));
    }
}

QMenu *ThemeSwitcher::buildMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("themeSwitcherMenu"));
    const auto theme = controller();
    // Without a controller the menu stays empty, without even the settings entry.
    if (!theme) return menu;
    const AppColors menuColors = AppThemeData(this).colors();

    QList<AppThemeConfig> light;
    QList<AppThemeConfig> dark;
    for (const AppThemeConfig &config : theme->availableThemes()) {
        // Built-in themes are left out, so the lists can be empty although a theme is in force.
        if (isBuiltInThemeId(config.id)) continue;
        (config.isDark ? dark : light).append(config);
    }

    const auto addTheme = [&](const AppThemeConfig &config) {
        auto *action = new QWidgetAction(menu);
        // This id is what choose() later receives and passes to changeTheme().
        action->setData(config.id);
        action->setText(config.displayName);
        // Screen readers meet the entry as a menu item named by the theme, checked when in force.
        action->setCheckable(true);
        action->setChecked(config.id == theme->currentThemeId());
        // The action takes ownership of the row, and the row keeps a pointer back to trigger it.
        action->setDefaultWidget(
            new ThemeMenuRow(action, config, config.id == theme->currentThemeId(), menuColors, menu));
        menu->addAction(action);
    };

    if (light.isEmpty() && dark.isEmpty()) {
        if (theme->isLoading()) {
            auto *loading = new QWidgetAction(menu);
            // A reserved value in the place of a theme id, which choose() ignores.
            loading->setData(kLoadingValue);
            loading->setText(QStringLiteral("Loading JSON themes..."));
            loading->setEnabled(false);
            auto *row = new QWidget(menu);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 6, 12, 6);
            auto *spinner = new ProgressSpinner(16, row);
            spinner->setColor(menuColors.textSecondary);
            layout->addWidget(spinner);
            auto *text = new QLabel(loading->text(), row);
            text->setStyleSheet(QStringLiteral("color: %1;").arg(menuColors.textDisabled.name()));
            layout->addWidget(text, 1);
            loading->setDefaultWidget(row);
            menu->addAction(loading);
        } else {
            addHeading(menu, QStringLiteral("No JSON themes found"))->setData(kEmptyValue);
        }
    }
    if (!light.isEmpty()) {
        addHeading(menu, QStringLiteral("Light Themes (%1)").arg(light.size()));
        for (const AppThemeConfig &config : light) addTheme(config);
    }
    if (!dark.isEmpty()) {
        // Separates the two groups only when both are present; with dark themes alone the menu
        // starts with their heading.
        if (!light.isEmpty()) menu->addSeparator();
        addHeading(menu, QStringLiteral("Dark Themes (%1)").arg(dark.size()));
        for (const AppThemeConfig &config : dark) addTheme(config);
    }
    menu->addSeparator();
    QAction *settings = menu->addAction(drawnIcon(DrawnIcon::settings, menuColors.textPrimary, 18),
                                        QStringLiteral("Theme Settings"));
    settings->setData(kSettingsValue);

    connect(menu, &QMenu::triggered, this, [this, menu](QAction *action) {
        // Copied out before the close, because openMenu() has the menu deleted on closing and its
        // actions go with it.
        const QString value = action->data().toString();
        // A theme row triggers its action itself, past QMenu's own mouse handling, so the menu has
        // to be closed explicitly.
        menu->close();
        choose(value);
    });
    return menu;
}

void ThemeSwitcher::openMenu() {
    QMenu *menu = buildMenu(this);
    // A menu serves for one opening, so its ticks and theme list are read anew each time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Lines up the menu's right edge with the button's: a menu 200 wide under the 40 pixel button
    // starts at x = 40 - 200 = -160, just below it.
    const QPoint below = m_button->mapToGlobal(
        QPoint(m_button->width() - menu->sizeHint().width(), m_button->height()));
    popupMenuFrom(m_button, menu, below);
}

void ThemeSwitcher::choose(const QString &value) {
    // Placeholder entries and actions without data end here, before their value could be taken for
    // a theme id.
    if (value == kLoadingValue || value == kEmptyValue || value.isEmpty()) return;
    if (value == kSettingsValue) {
        // Outside a router there is nowhere to push the page, so the choice does nothing.
        if (Router *router = Router::of(this))
            startDetached(
                [](QPointer<Router> r) -> QCoro::Task<void> {
                    // The router comes in as a parameter because a coroutine keeps its own copy of
                    // parameters, while captures would die with the temporary lambda. The guarded
                    // pointer is tested before the page is created, so no page is built for a
                    // router that is gone.
                    if (r) co_await r->pushPage(createThemeSettingsPage());
                }(router),
                QStringLiteral("theme settings page"));
        return;
    }
    const auto theme = controller();
    if (!theme) return;
    // Runs on without being awaited; the button is redrawn when the provider reports the change.
    startDetached(theme->changeTheme(value), QStringLiteral("theme change"));
}

} // namespace qev
