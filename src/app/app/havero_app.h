#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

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
//  - the router: a rebuilt router's pages replace the old ones (a rebuilt router starts at "/");
//  - the language: the current locale is put in force for the whole tree;
//  - the theme: the theme controller's theme, else the older fixed theme, applied to the tree;
// and, once its first frame is on screen, answers the session-expiry reports of the instance.
class HaveroApp : public QWidget {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Qev"); }

    explicit HaveroApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~HaveroApp() override;

    ProviderContainer &container() const;
    Router *router() const;
    // What the innermost layer shows: the router's view, or an empty box of zero size.
    QWidget *routedContent() const;
    bool hasPaintedFirstFrame() const { return m_firstFramePainted; }

    // Session expiry of one account: its REST client is dropped, the account removed (a failure
    // of the removal is ignored) and the account entries rebuilt, which rebuilds the router.
    QCoro::Task<void> handleSessionExpired(QString accountKey);
    // After an expiry: "/login" when no session is left, else "/home".
    void navigateAfterSessionExpiry();

Q_SIGNALS:
    // Once, right after the first frame of the instance has been drawn.
    void firstFramePainted();

protected:
    bool event(QEvent *event) override;

private:
    void showRouter(const std::shared_ptr<Router> &router);
    void afterFirstFrame();
    void bindSessionExpiry();
    void clearSessionExpiryBinding();

    QPointer<ProviderContainer> m_container;
    std::shared_ptr<Router> m_router;
    ChildLayer *m_closeGuard = nullptr;
    DesktopWindowCaptionOverlay *m_captionOverlay = nullptr;
    QWidget *m_emptyBox = nullptr;
    LocalizationScope *m_localization = nullptr;
    ThemeScope *m_theme = nullptr;
    bool m_firstFramePainted = false;
    bool m_sessionExpiryBound = false;
};

} // namespace qev
