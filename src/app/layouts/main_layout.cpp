/*
 * Stacks the app bar over the page stack and lays a dimmed overlay, with the drawer as its child,
 * over both. m_drawerOpen holds the wanted state and changes before any slide starts; the slide
 * then moves the drawer, and its position sets the shade. The overlay stays visible until a
 * closing slide has ended. Each navigation passes through followLocation(), which hands the path
 * to the bar and the drawer and then decides whether the back keys are active.
 */
#include "layouts/main_layout.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/ui_refresh.h"
#include "core/navigation/route.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "layouts/app_drawer.h"
#include "layouts/global_app_bar.h"
#include "localization/texts/layout_texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kDrawerMaxWidth = 304;
// Room left beside an open drawer on a narrow window, to tap it shut.
constexpr int kDrawerEdgeGap = 56;
constexpr int kSlideMs = 220;
} // namespace

// The dimmed layer under the open drawer; a click on it closes the drawer. It holds the focus
// for Escape, so screen readers meet it as the open menu.
class DrawerOverlay : public Refreshable<QWidget> {
public:
    explicit DrawerOverlay(QWidget *parent) : Refreshable<QWidget>(parent) {
        setObjectName(QStringLiteral("drawerScrim"));
        layoutintent::markOverlay(this);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleRole(this, QAccessible::Grouping);
        retranslate();
    }

    std::function<void()> onDismiss;
    // 0 (closed) to 1 (open), following the drawer's slide.
    double shade = 0;

protected:
    void retranslate() override { setAccessibleName(localizedText(this, texts::layout::kMenu)); }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // At full shade the alpha is 0.54 * 255 = 137, and halfway through the slide it is 68.
        p.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.54 * 255 * shade)));
    }
    void mousePressEvent(QMouseEvent *event) override {
        event->accept();
        if (onDismiss) onDismiss();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape && onDismiss) {
            onDismiss();
            return;
        }
        // The base class ignores the key, so it travels on to the parent.
        QWidget::keyPressEvent(event);
    }
    // Tab goes round the open drawer: what lies under the dimmed layer cannot be reached.
    bool focusNextPrevChild(bool next) override {
        // A focused child passes Tab up through its parents to here, so the walk starts at the
        // window's focus widget and not at the overlay.
        QWidget *from = window()->focusWidget();
        if (!from) return QWidget::focusNextPrevChild(next);
        for (QWidget *candidate = from;;) {
            candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
            // After a full round without another candidate the focus stays put; returning true
            // still consumes the Tab, so it can't escape to the page.
            if (!candidate || candidate == from) return true;
            // The focus chain runs through the whole window, so widgets outside the overlay are
            // stepped over.
            const bool inside = candidate == this || isAncestorOf(candidate);
            if (inside && (candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible() &&
                candidate->isEnabled()) {
                candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
};

// Dereferences the state's container, so the state must carry one; the router may be null.
MainLayout::MainLayout(const RouteState &state, QWidget *navigator, QWidget *parent)
    : MainLayout(*state.container(), state.router(), navigator, parent) {}

MainLayout::MainLayout(ProviderContainer &container, Router *router, QWidget *navigator, QWidget *parent)
    : QWidget(parent), m_container(&container), m_router(router), m_navigator(navigator) {
    setObjectName(QStringLiteral("mainLayout"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new GlobalAppBar(container, router, this);
    layout->addWidget(m_appBar);
    navigator->setParent(this);
    layout->addWidget(navigator, 1);

    // Kept out of the box layout, so it can cover the bar and the page together; placeDrawer()
    // sizes it.
    m_overlay = new DrawerOverlay(this);
    m_overlay->onDismiss = [this] { closeDrawer(); };
    m_overlay->hide();
    // As a child of the overlay, the drawer is shown and hidden with it.
    m_drawer = new AppDrawer(container, m_overlay);
    m_slide = new QPropertyAnimation(m_drawer, "pos", this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QPropertyAnimation::valueChanged, this, [this] {
        const int width = m_drawer->width();
        // The shade is the visible share of the drawer: at width 304 and x = -76 it is 1 - 0.25 =
        // 0.75. A zero width would divide by zero, so it counts as closed.
        m_overlay->shade = width > 0 ? std::clamp(1.0 + double(m_drawer->x()) / width, 0.0, 1.0) : 0.0;
        m_overlay->update();
    });
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        // An opening slide ends here too, so only a closed drawer hides the overlay.
        if (!m_drawerOpen) m_overlay->hide();
    });

    m_backKeys = new BackKeys(this, [this] { m_appBar->goBack(); });
    connect(m_appBar, &GlobalAppBar::menuRequested, this, [this] { openDrawer(); });
    connect(m_drawer, &AppDrawer::destinationChosen, this, [this](const QString &path) {
        closeDrawer();
        if (m_router) m_router->go(path);
    });
    if (router) connect(router, &Router::locationChanged, this, &MainLayout::followLocation);
    // Sets the first path, as the signal reports only later changes.
    followLocation();
}

void MainLayout::followLocation() {
    const QString path = m_router ? m_router->state().path() : QString();
    m_appBar->setPath(path);
    m_drawer->setPath(path);
    m_drawer->refreshHeader();
    // Comes last, because it asks the bar about the path just set.
    updateBackKeys();
}

// While the drawer is open, Escape is the drawer's: it closes it.
void MainLayout::updateBackKeys() { m_backKeys->setActive(m_appBar->showsBackArrow() && !m_drawerOpen); }

// A window 320 wide gives min(304, 264) = 264, one 800 wide gives 304, and one narrower than the
// gap gives 0.
int MainLayout::drawerWidth() const { return std::max(0, std::min(kDrawerMaxWidth, width() - kDrawerEdgeGap)); }

void MainLayout::placeDrawer() {
    m_overlay->setGeometry(rect());
    m_drawer->resize(drawerWidth(), height());
    // A running slide owns the position, so a resize in the middle of it changes only the size.
    if (m_slide->state() != QAbstractAnimation::Running) m_drawer->move(m_drawerOpen ? 0 : -m_drawer->width(), 0);
}

void MainLayout::openDrawer(bool animated) {
    if (m_drawerOpen) return;
    m_drawerOpen = true;
    updateBackKeys();
    m_drawer->refreshHeader();
    placeDrawer();
    m_overlay->show();
    m_overlay->raise();
    // Gives the overlay the keyboard, so Escape and Tab reach its handlers.
    m_overlay->setFocus(Qt::PopupFocusReason);
    m_slide->stop();
    if (animated) {
        m_slide->setStartValue(QPoint(-m_drawer->width(), 0));
        m_slide->setEndValue(QPoint(0, 0));
        m_slide->start();
    } else {
        m_drawer->move(0, 0);
        // Without the slide no valueChanged arrives, so the shade is set by hand.
        m_overlay->shade = 1;
        m_overlay->update();
    }
}

void MainLayout::closeDrawer(bool animated) {
    if (!m_drawerOpen) return;
    m_drawerOpen = false;
    updateBackKeys();
    m_slide->stop();
    if (animated && m_overlay->isVisible()) {
        // Starts from where the drawer is now, so closing it halfway through its opening doesn't
        // make it jump.
        m_slide->setStartValue(m_drawer->pos());
        m_slide->setEndValue(QPoint(-m_drawer->width(), 0));
        m_slide->start();
    } else {
        m_drawer->move(-m_drawer->width(), 0);
        m_overlay->shade = 0;
        m_overlay->hide();
    }
}

void MainLayout::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeDrawer();
}

} // namespace qev
