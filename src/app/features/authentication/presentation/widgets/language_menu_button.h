#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_locale.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace qev {

class ProviderContainer;

// The sign-in page's language choice: a pill with a globe, the current language's name and a
// down arrow. It opens a menu of English and Vietnamese, the current one marked; choosing one
// changes the application's language (and stores the choice). The pill takes the look of the page
// it sits on; the menu's colours and text styles come from the window's active theme, also on a
// page that keeps a fixed look of its own.
class LanguageMenuButton : public Refreshable<QToolButton> {
    Q_OBJECT
public:
    explicit LanguageMenuButton(ProviderContainer *container, QWidget *parent = nullptr);

    // The menu now open, if any.
    QMenu *openMenu() const { return m_menu; }
    void showLanguageMenu();

    QSize sizeHint() const override;

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppLocale currentLocale() const;
    // Where the window's theme is read for the menu: outside the fixed look of the page.
    QWidget *themeContext();

    QPointer<ProviderContainer> m_container;
    QPointer<QMenu> m_menu;
};

} // namespace qev
