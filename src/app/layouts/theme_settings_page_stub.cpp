#include "layouts/theme_settings_page_entry.h"

#include "common_widgets/back_keys.h"
#include "common_widgets/placeholder_screen.h"
#include "core/navigation/route.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"

#include <QEvent>
#include <QPainter>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// The page lies on the window itself, so it lays the theme's page background under its content.
class ThemeSettingsPageFrame : public QWidget {
public:
    ThemeSettingsPageFrame() { setFocusPolicy(Qt::StrongFocus); }

protected:
    // The keys that go back answer as soon as the page is shown.
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        const QWidget *focused = window()->focusWidget();
        if (!focused || !isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), AppThemeData(this).colors().scaffoldBackground);
    }
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) update();
        QWidget::changeEvent(event);
    }
};
} // namespace

// PLACEHOLDER until the settings feature brings the theme settings page: the page opens over
// everything, so it carries its own way back.
QWidget *createThemeSettingsPage() {
    auto *page = new ThemeSettingsPageFrame();
    page->setObjectName(QStringLiteral("themeSettingsPage"));
    auto *layout = new QVBoxLayout(page);
    auto *back = new QToolButton(page);
    back->setObjectName(QStringLiteral("themeSettingsBack"));
    back->setText(QStringLiteral("←"));
    const auto goBack = [page] {
        if (Router *router = Router::of(page)) router->pop();
    };
    QObject::connect(back, &QToolButton::clicked, page, goBack);
    new BackKeys(page, goBack);
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(new PlaceholderScreen(QStringLiteral("ThemeSettingsPage"), RouteState(), {}, page), 1);
    return page;
}

} // namespace qev
