#include "app/havero_app.h"

#include "app/desktop_window_layers.h"
#include "common_widgets/ui_refresh.h"
#include "core/account/account_providers.h"
#include "core/account/app_close_logout_guard.h"
#include "core/account/session_expiry_providers.h"
#include "core/navigation/router.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/theme_binding.h"
#include "core/theme/qt/theme_scope.h"
#include "localization/localization_notifier.h"
#include "localization/localization_scope.h"
#include "core/navigation/app_paths.h"
#include "routing/app_router.h"

#include <QEvent>
#include <QVBoxLayout>

namespace qev {

HaveroApp::HaveroApp(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(&container) {
    setObjectName(QStringLiteral("haveroApp"));
    container.attachTo(this);
    // Language and theme changes reach every widget of the window through the hub.
    installRefreshScopes(this);
    m_localization = LocalizationScope::install(this);
    m_theme = ThemeScope::install(this);

    // The outermost layer carries the close guard: closing the window signs every account out.
    m_closeGuard = new ChildLayer(this);
    m_closeGuard->setObjectName(QStringLiteral("appCloseLogoutGuard"));
    new AppCloseLogoutGuard(container, m_closeGuard);
    auto *chromeSync = new DesktopWindowChromeSync(m_closeGuard);
    chromeSync->setObjectName(QStringLiteral("desktopWindowChromeSync"));
    m_closeGuard->setChild(chromeSync);
    m_captionOverlay = new DesktopWindowCaptionOverlay(chromeSync);
    m_captionOverlay->setObjectName(QStringLiteral("desktopWindowCaptionOverlay"));
    chromeSync->setChild(m_captionOverlay);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_closeGuard);

    followActiveTheme(m_theme, container);
    container.listen(currentLocaleProvider, this, [this](const std::shared_ptr<AppLocale> &locale) {
        m_localization->setLocale(*locale);
    }, true);
    container.listen(routerProvider, this, [this](const std::shared_ptr<Router> &router) { showRouter(router); }, true);
}

HaveroApp::~HaveroApp() {
    clearSessionExpiryBinding();
    // The router's view is the router's; it goes with the router, not with this tree.
    if (m_captionOverlay) m_captionOverlay->setChild(nullptr);
}

ProviderContainer &HaveroApp::container() const {
    return *m_container;
}

Router *HaveroApp::router() const {
    return m_router.get();
}

QWidget *HaveroApp::routedContent() const {
    return m_captionOverlay->child();
}

void HaveroApp::showRouter(const std::shared_ptr<Router> &router) {
    if (router == m_router) return;
    m_router = router;
    QWidget *content = router ? router->view() : nullptr;
    if (!content) {
        if (!m_emptyBox) {
            m_emptyBox = new QWidget(this);
            m_emptyBox->setObjectName(QStringLiteral("emptyRoutedContent"));
            m_emptyBox->setFixedSize(0, 0);
        }
        content = m_emptyBox;
    }
    m_captionOverlay->setChild(content);
}

bool HaveroApp::event(QEvent *event) {
    if (event->type() == QEvent::Paint && !m_firstFramePainted) {
        m_firstFramePainted = true;
        // Queued, so it runs once the whole frame (the pages included) has been drawn.
        QMetaObject::invokeMethod(this, &HaveroApp::afterFirstFrame, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void HaveroApp::afterFirstFrame() {
    bindSessionExpiry();
    Q_EMIT firstFramePainted();
}

void HaveroApp::bindSessionExpiry() {
    if (!m_container) return;
    m_container->read(sessionExpiredCoordinatorProvider)
        ->bind([this](QString accountKey) { return handleSessionExpired(std::move(accountKey)); },
               [this] { navigateAfterSessionExpiry(); });
    m_sessionExpiryBound = true;
}

void HaveroApp::clearSessionExpiryBinding() {
    if (m_sessionExpiryBound && m_container) m_container->read(sessionExpiredCoordinatorProvider)->clearBind();
    m_sessionExpiryBound = false;
}

QCoro::Task<void> HaveroApp::handleSessionExpired(QString accountKey) {
    QPointer<ProviderContainer> container = m_container;
    if (!container) co_return;
    container->read(apiClientRegistryProvider)->remove(accountKey);
    try {
        const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
        co_await manager->removeAccount(accountKey);
    } catch (...) {
        // The account may already be gone; the entries are rebuilt either way.
    }
    if (!container) co_return;
    container->invalidate(activeAccountProvider);
    container->invalidate(allAccountsProvider);
}

void HaveroApp::navigateAfterSessionExpiry() {
    if (!m_container) return;
    const std::shared_ptr<Router> router = m_container->read(routerProvider);
    const std::shared_ptr<SessionManager> manager = m_container->read(sessionManagerProvider);
    router->go(manager->currentSession() ? AppPaths::home : AppPaths::login);
}

} // namespace qev
