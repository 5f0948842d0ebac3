#include "layouts/theme_settings_page_entry.h"

#include "core/navigation/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// PLACEHOLDER until the settings feature brings the theme settings page.
QWidget *createThemeSettingsPage() {
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("themeSettingsPage"));
    auto *layout = new QVBoxLayout(page);
    auto *back = new QPushButton(QStringLiteral("←"), page);
    back->setObjectName(QStringLiteral("themeSettingsBack"));
    QObject::connect(back, &QPushButton::clicked, page, [page] {
        if (Router *router = Router::of(page)) router->pop();
    });
    layout->addWidget(back, 0, Qt::AlignLeft);
    auto *text = new QLabel(QStringLiteral("ThemeSettingsPage"), page);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 1);
    return page;
}
