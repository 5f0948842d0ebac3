#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace qev {

class AppDrawer;
class BackKeys;
class DrawerOverlay;
class GlobalAppBar;
class ProviderContainer;
class RouteState;
class Router;

// The frame around every page a signed-in user works in: the app bar across the top, the page
// below it (never under it), and the navigation drawer that slides in over both. The shell route
// builds it once around its own page stack (`navigator`); it follows every navigation inside.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    MainLayout(const RouteState &state, QWidget *navigator, QWidget *parent = nullptr);
    MainLayout(ProviderContainer &container, Router *router, QWidget *navigator, QWidget *parent = nullptr);

    GlobalAppBar *appBar() const { return m_appBar; }
    AppDrawer *drawer() const { return m_drawer; }
    QWidget *navigator() const { return m_navigator; }

    bool isDrawerOpen() const { return m_drawerOpen; }
    void openDrawer(bool animated = true);
    void closeDrawer(bool animated = true);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followLocation();
    void updateBackKeys();
    void placeDrawer();
    int drawerWidth() const;

    QPointer<ProviderContainer> m_container;
    QPointer<Router> m_router;
    QWidget *m_navigator;
    GlobalAppBar *m_appBar;
    DrawerOverlay *m_overlay;
    AppDrawer *m_drawer;
    QPropertyAnimation *m_slide;
    BackKeys *m_backKeys;
    bool m_drawerOpen = false;
};

} // namespace qev
