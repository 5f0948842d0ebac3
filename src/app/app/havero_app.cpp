#include "app/havero_app.h"

#include "app/desktop_window_layers.h"
#include "common_widgets/ui_refresh.h"
#include "core/account/account_providers.h"
#include "core/account/app_close_logout_guard.h"
#include "core/account/session_expiry_providers.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_binding.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/startup_trace.h"
#include "features/initialization/domain/services/offline_sync_starter.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "localization/localization_notifier.h"
#include "localization/localization_scope.h"
#include "routing/app_router.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qev {

HaveroApp::HaveroApp(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(&container) {
    setObjectName(QStringLiteral("haveroApp"));
    container.attachTo(this);
    // The first page and its form are built and moved into place before the window shows them.
    m_theme = ThemeScope::installHeld(this);
    // Language and theme changes reach every widget of the window through the hub.
    installRefreshScopes(this);
    m_localization = LocalizationScope::install(this);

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
    container.listen(
        currentLocaleProvider, this,
        [this](const std::shared_ptr<AppLocale> &locale) { m_localization->setLocale(*locale); }, true);
    m_router = createAppRouter(container, this);
    m_captionOverlay->setChild(m_router->view());
    startupMark("root and first page built");
}

HaveroApp::~HaveroApp() {
    clearSessionExpiryBinding();
    // The pages go first, while everything they may use on their way out is still there.
    delete m_router;
}

ProviderContainer &HaveroApp::container() const { return *m_container; }

QWidget *HaveroApp::routedContent() const { return m_captionOverlay->child(); }

bool HaveroApp::event(QEvent *event) {
    if (event->type() == QEvent::Paint && !m_firstFramePainted) {
        m_firstFramePainted = true;
        // Queued, so it runs once the whole frame (the pages included) has been drawn.
        QMetaObject::invokeMethod(this, &HaveroApp::afterFirstFrame, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void HaveroApp::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), AppThemeData(this).colors().scaffoldBackground);
}

void HaveroApp::afterFirstFrame() {
    startupMark("first frame drawn");
    bindSessionExpiry();
    startDetached(resumeOfflineSync(), QStringLiteral("Offline sync of the restored session"));
    Q_EMIT firstFramePainted();
}

QCoro::Task<void> HaveroApp::resumeOfflineSync() {
    const LifetimeGuard alive(this);
    if (!m_container) co_return;
    const std::optional<AccountSession> session = m_container->read(sessionManagerProvider)->currentSession();
    if (!session || !session->config().locationId) co_return;
    const QString accountKey = session->config().accountKey;
    const std::shared_ptr<OfflineSyncStarter> starter = m_container->read(offlineSyncStarterProvider);
    try {
        co_await starter->openForAccount(accountKey);
        if (!alive) co_return;
        co_await starter->startForAccount(accountKey);
        if (!alive) co_return;
        co_await starter->syncNow();
    } catch (...) {
        // The sale screen opens the database itself when it needs it; the sync starts on the
        // next sign-in or store choice.
        consoleLine(QStringLiteral("Offline sync note: ") + describeException(std::current_exception()));
    }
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
    const LifetimeGuard alive(this);
    if (!m_container) co_return;
    m_container->read(apiClientRegistryProvider)->remove(accountKey);
    try {
        const std::shared_ptr<SessionManager> manager = m_container->read(sessionManagerProvider);
        co_await manager->removeAccount(accountKey);
    } catch (...) {
        // The account may already be gone; the entries are rebuilt either way.
    }
    if (!alive) co_return;
    m_container->invalidate(activeAccountProvider);
    m_container->invalidate(allAccountsProvider);
}

void HaveroApp::navigateAfterSessionExpiry() {
    if (!m_container) return;
    const std::shared_ptr<SessionManager> manager = m_container->read(sessionManagerProvider);
    m_router->go(manager->currentSession() ? AppPaths::home : AppPaths::login);
}

} // namespace qev
