#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace qev {

class ChildLayer;
class DesktopWindowCaptionOverlay;
class LocalizationScope;
class ProviderContainer;
class Router;
class ThemeScope;

// The root of one application instance, filling its window. It shows the router's pages inside
// three layers, outermost first: the close guard (signs every account out when the window
// closes), the window chrome sync and the caption overlay. It keeps
//  - the router: built once with the root (createAppRouter), it follows the active account;
//  - the language: the current locale is put in force for the whole tree;
//  - the theme: the theme controller's theme, else the older fixed theme, applied to the tree;
// and, once its first frame is on screen, answers the session-expiry reports of the instance.
//
// Ownership: the root is a child of its window; it owns the instance's provider container and
// router as QObject children, so closing the window (deleting it) ends the whole instance.
class HaveroApp : public QWidget {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Qev"); }

    explicit HaveroApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~HaveroApp() override;

    ProviderContainer &container() const;
    Router *router() const { return m_router; }
    // What the innermost layer shows: the router's view.
    QWidget *routedContent() const;
    bool hasPaintedFirstFrame() const { return m_firstFramePainted; }

    // Session expiry of one account: its REST client is dropped, the account removed (a failure
    // of the removal is ignored) and the account entries rebuilt, which the router follows.
    QCoro::Task<void> handleSessionExpired(QString accountKey);
    // After an expiry: "/login" when no session is left, else "/home".
    void navigateAfterSessionExpiry();

Q_SIGNALS:
    // Once, right after the first frame of the instance has been drawn.
    void firstFramePainted();

protected:
    bool event(QEvent *event) override;
    // The theme's page background under every page: the window around the root is not themed,
    // and a page that lays no background of its own shows what lies under it.
    void paintEvent(QPaintEvent *event) override;

private:
    void afterFirstFrame();
    // A window that opens on an account whose store is already chosen (a start after a restart)
    // passes neither the sign-in nor the store choice, which open the account's offline database
    // and start its sync: it does both itself, so sales queued before the restart are sent and
    // the catalog kept fresh without waiting for the next sale.
    QCoro::Task<void> resumeOfflineSync();
    void bindSessionExpiry();
    void clearSessionExpiryBinding();

    QPointer<ProviderContainer> m_container;
    Router *m_router = nullptr;
    ChildLayer *m_closeGuard = nullptr;
    DesktopWindowCaptionOverlay *m_captionOverlay = nullptr;
    LocalizationScope *m_localization = nullptr;
    ThemeScope *m_theme = nullptr;
    bool m_firstFramePainted = false;
    bool m_sessionExpiryBound = false;
};

} // namespace qev
