#include "layouts/theme_settings_page_entry.h"

#include "common_widgets/placeholder_screen.h"
#include "core/navigation/route.h"
#include "core/navigation/router.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

// PLACEHOLDER until the settings feature brings the theme settings page: the page opens over
// everything, so it carries its own way back.
QWidget *createThemeSettingsPage() {
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("themeSettingsPage"));
    auto *layout = new QVBoxLayout(page);
    auto *back = new QToolButton(page);
    back->setObjectName(QStringLiteral("themeSettingsBack"));
    back->setText(QStringLiteral("←"));
    QObject::connect(back, &QToolButton::clicked, page, [page] {
        if (Router *router = Router::of(page)) router->pop();
    });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(new PlaceholderScreen(QStringLiteral("ThemeSettingsPage"), RouteState(), {}, page), 1);
    return page;
}

} // namespace qev
