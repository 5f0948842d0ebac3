#pragma once

#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class ThemeController;

// The app bar's theme menu: a button showing the current theme (a gradient dot of its primary
// and secondary colours), which opens a menu of the themes loaded from theme files, grouped into
// light and dark, and a way to the theme settings page. Built-in themes are chosen on that page,
// not here. Texts are English only; the button's name for screen readers follows the language.
class ThemeSwitcher : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // Values of the menu's entries other than theme ids.
    static inline const QString kLoadingValue = QStringLiteral("loading");
    static inline const QString kEmptyValue = QStringLiteral("empty");
    static inline const QString kSettingsValue = QStringLiteral("settings");

    explicit ThemeSwitcher(ProviderContainer &container, QWidget *parent = nullptr);

    // The button, named "theme_switcher_" and the current theme id; made anew when that id
    // changes.
    QToolButton *button() const { return m_button; }
    // The menu the button opens, built from the controller as it is now; the caller owns it.
    QMenu *buildMenu(QWidget *parent);
    // Acts on the menu entry with `value`.
    void choose(const QString &value);

    // The colour of the palette icon shown while no theme is in force (the bar's foreground).
    void setForeground(const QColor &color);

protected:
    void retranslate() override { refresh(); }
    void applyTheme() override { refresh(); }

private:
    void refresh();
    void openMenu();
    std::shared_ptr<ThemeController> controller() const;

    QPointer<ProviderContainer> m_container;
    QToolButton *m_button = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QColor m_foreground;
};

} // namespace qev
