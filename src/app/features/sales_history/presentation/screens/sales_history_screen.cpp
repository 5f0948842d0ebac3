/*
 * Turns a route into the sales history page: the address's dates and place become an
 * InvoiceHubScreen for the store of the current session, or a notice when no usable session
 * exists. A single SalesHistoryScreen is built and then moved between the desktop, tablet and
 * mobile forms as the width class changes, so a resize does not rebuild the hub or repeat its
 * search. The forms themselves add only a layout and an object name.
 */
#include "features/sales_history/presentation/screens/sales_history_screen.h"

#include "common_widgets/accessibility.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/route.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/sales_history/domain/services/sales_history_dates.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/widgets/invoice_hub_navigation.h"
#include "features/sales_history/presentation/widgets/sales_history_texts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qev::saleshistory {

namespace {

namespace t = texts::saleshistory;

// An error mark: a ring with an exclamation mark.
QPixmap errorOutline(const QColor &color, int size) {
    // Twice the pixels at a device pixel ratio of 2 keep the mark sharp on dense screens: size 64
    // gives 128 x 128 pixels, painted in 64 x 64 units.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 24-unit grid. At size 64 the factor is about 2.67, so the
    // ring's radius of 9.5 becomes about 25.
    const double s = size / 24.0;
    p.scale(s, s);
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    // The round cap also turns the single point below into a round dot.
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.drawPoint(QPointF(12, 16.6));
    return pixmap;
}

// Adding the screen to the layout makes the form its new parent and takes it out of the form that
// held it before. With a null screen the form stays empty.
QWidget *holding(QWidget *form, SalesHistoryScreen *screen, const QString &name) {
    form->setObjectName(name);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    if (screen) layout->addWidget(screen);
    return form;
}

} // namespace

SalesHistoryRouteArgs salesHistoryRouteArgs(const RouteState &state) {
    return {state.path(), state.queryParameter(QStringLiteral("from")), state.queryParameter(QStringLiteral("to")),
            state.queryParameter(QStringLiteral("device"))};
}

SalesHistorySessionPage::SalesHistorySessionPage(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("salesHistorySessionPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(12);
    v->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("salesHistorySessionIcon"));
    m_icon->setFixedSize(64, 64);
    hideFromAccessibility(m_icon);
    v->addWidget(m_icon, 0, Qt::AlignCenter);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("salesHistorySessionTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    v->addWidget(m_title);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("salesHistorySessionHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    v->addWidget(m_hint);
    v->addStretch(1);
    retranslate();
}

void SalesHistorySessionPage::retranslate() {
    m_title->setText(localizedText(this, t::kSessionTitle));
    m_hint->setText(localizedText(this, t::kSessionHint));
}

void SalesHistorySessionPage::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    m_icon->setPixmap(errorOutline(c.error, 64));
    m_title->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 18px; font-weight: bold; }").arg(c.textPrimary.name()));
    m_hint->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 14px; }").arg(c.textSecondary.name()));
    // Without this flag a plain widget does not paint the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, c.surface);
    setPalette(p);
}

SalesHistoryScreen::SalesHistoryScreen(ProviderContainer &container, const SalesHistoryRouteArgs &args, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SalesHistoryScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Read once, without following: a sign-in builds the pages anew.
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    // The order matters: the session is tested before its config is read, and locationId is
    // optional, so it may be dereferenced further down only because this test passed.
    const bool usable = session && !session->config().accountKey.isEmpty() && session->config().locationId;
    if (!usable) {
        layout->addWidget(new SalesHistorySessionPage(this));
        return;
    }
    const QDate today = container.read(clockProvider)->now().date();
    // A missing from or to is passed as an empty string, together with today's date from the clock
    // provider, so the day can be controlled through that provider.
    const SalesHistoryRange range = salesHistoryRange(args.from.value_or(QString()), args.to.value_or(QString()),
                                                      today);
    m_hub = new InvoiceHubScreen(container, session->config().accountKey, *session->config().locationId, range.start,
                                 range.end, invoiceHubPlace(args.path, args.device.value_or(QString())), this);
    layout->addWidget(m_hub);
}

// The three forms differ only in their object names; each takes over the screen it is given.
DesktopSalesHistoryScreen::DesktopSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent) : QWidget(parent) {
    holding(this, screen, QStringLiteral("DesktopSalesHistoryScreen"));
}

TabletSalesHistoryScreen::TabletSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent) : QWidget(parent) {
    holding(this, screen, QStringLiteral("TabletSalesHistoryScreen"));
}

MobileSalesHistoryScreen::MobileSalesHistoryScreen(SalesHistoryScreen *screen, QWidget *parent) : QWidget(parent) {
    holding(this, screen, QStringLiteral("MobileSalesHistoryScreen"));
}

AdaptiveSalesHistoryScreen::AdaptiveSalesHistoryScreen(ProviderContainer &container, const SalesHistoryRouteArgs &args,
                                                       QWidget *parent)
    : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("AdaptiveSalesHistoryScreen"));
    m_screen = new SalesHistoryScreen(container, args, this);
    // Hidden until a form takes it in, or it would appear as a loose child outside any layout.
    m_screen->hide();
}

// Moves the one screen into a new form. The screen has to leave the old form before that form is
// deleted, since a widget deletes its children.
QWidget *AdaptiveSalesHistoryScreen::buildForm(WidthClass widthClass) {
    // A widget hidden explicitly stays hidden when a layout takes it in, so the hide from the
    // constructor is undone first.
    m_screen->show();
    switch (widthClass) {
    case WidthClass::desktop: return new DesktopSalesHistoryScreen(m_screen);
    case WidthClass::tablet: return new TabletSalesHistoryScreen(m_screen);
    case WidthClass::mobile: break;
    }
    return new MobileSalesHistoryScreen(m_screen);
}

} // namespace qev::saleshistory
