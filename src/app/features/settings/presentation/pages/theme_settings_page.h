#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/theme/app_theme_config.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qev {

class PlatformBrightness;
class ProgressSpinner;
class ThemeController;
class ToggleSwitch;

// "Theme Settings": the registered themes to choose from (light ones, then dark ones), following
// the desktop's light or dark appearance, a preview and a demo of the theme in force, a reset to
// the default theme and a theme recommended for the time of day. Every text is English. The page
// keeps one state of its own, whether it follows the desktop (off when it opens, never stored);
// the theme itself is the instance's ThemeController's, and every colour and size on the page
// comes from the theme in force, so the page redraws itself when the theme changes.
//
// While it follows the desktop the theme options ignore presses, and a change of the desktop's
// preference applies the matching theme at once. It is pushed over everything by the app bar's
// theme menu; its back arrow, Escape and Alt+Left close it.
class ThemeSettingsPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ThemeSettingsPage(QWidget *parent = nullptr);
    ~ThemeSettingsPage() override;

    bool followsSystem() const { return m_followSystem; }
    // "#" and the colour's red, green and blue bytes as six upper-case hexadecimal digits; the
    // alpha byte is left out.
    static QString colorHex(const QColor &color);
    // The display name of the theme with that id: the current configuration's when it is that
    // theme, else the first registered theme's with the id.
    QString getThemeName(const QString &id) const;

Q_SIGNALS:
    // After each action the user started on the page ended, while the page was still there.
    void actionEnded();

protected:
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<ThemeController> controller() const;
    void build();
    QWidget *buildSystemThemeSection(QWidget *parent);
    QWidget *buildThemeSelectionSection(QWidget *parent);
    QWidget *buildThemeOption(const AppThemeConfig &config, QWidget *parent);
    QWidget *buildThemePreviewSection(QWidget *parent);
    QWidget *buildThemeDemoSection(QWidget *parent);
    QWidget *buildColorSwatchWithHex(const QString &name, const QColor &color, QWidget *parent);
    QWidget *buildActionsSection(QWidget *parent);

    QCoro::Task<void> chooseTheme(QString id);
    QCoro::Task<void> setFollowSystem(bool on);
    QCoro::Task<void> followPlatform(bool isDark);
    QCoro::Task<bool> showResetDialog();
    QCoro::Task<void> resetToDefault();
    QCoro::Task<void> applyRecommendation();
    void runAction(QCoro::Task<void> action, const QString &what);

    bool m_followSystem = false;
    bool m_started = false;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_bar;
    QScrollArea *m_scroll;
};

} // namespace qev
