#include "layouts/theme_settings_page_entry.h"

#include "common_widgets/back_keys.h"
#include "common_widgets/placeholder_screen.h"
#include "core/navigation/route.h"
#include "core/navigation/router.h"

#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// The page puts the keyboard on its back arrow when shown, so the keys that go back answer at once.
class ThemeSettingsPageFrame : public QWidget {
public:
    QWidget *back = nullptr;

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        const QWidget *focused = window()->focusWidget();
        if (back && (!focused || !isAncestorOf(focused))) back->setFocus(Qt::OtherFocusReason);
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
    page->back = back;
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
