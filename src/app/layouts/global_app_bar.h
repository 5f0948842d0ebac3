#pragma once

#include "common_widgets/ui_refresh.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QToolButton;

namespace qev {

class CustomTitleBar;
class ElidedLabel;
class HomeOverviewTitle;
class ProviderContainer;
class Router;
class ThemeSwitcher;

// The bar at the top of the main layout. Its leading button opens the drawer (or goes back from
// the unpaid orders), its title follows the location's path, and it carries the dashboard's
// period button in narrow windows, the theme menu and the way to the settings.
class GlobalAppBar : public Refreshable<QWidget> {
    Q_OBJECT
public:
    GlobalAppBar(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    // Follows the location's path (without its query).
    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The toolbar height of the app-bar theme, 48 when it sets none.
    int barHeight() const;

    CustomTitleBar *titleBar() const { return m_titleBar; }

    // The title shown for the path: empty when the path has none (the dashboard's is its own
    // two-line title).
    QString titleText() const;
    // Whether the leading button is the back arrow, and what it does then.
    bool showsBackArrow() const;
    void goBack();

    QSize sizeHint() const override;

Q_SIGNALS:
    void menuRequested();

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTitle();
    void updatePeriodButton();
    void placeTitle();
    void followWindow();
    void onLeading();
    QColor foreground() const;
    QColor background() const;

    QPointer<ProviderContainer> m_container;
    QPointer<Router> m_router;
    QPointer<QWidget> m_watchedWindow;
    QString m_path;
    QWidget *m_row;
    CustomTitleBar *m_titleBar;
    QToolButton *m_leading;
    QWidget *m_titleStack;
    QStackedLayout *m_titleLayout;
    ElidedLabel *m_title;
    HomeOverviewTitle *m_homeTitle;
    QToolButton *m_periodButton;
    ThemeSwitcher *m_themeSwitcher;
    QToolButton *m_settingsButton;
};

} // namespace qev
