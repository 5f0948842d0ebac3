#include "core/theme/qt/theme_binding.h"

#include "core/theme/active_theme.h"
#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_providers.h"

#include <QPointer>

namespace qev {

void followActiveTheme(ThemeScope *scope, ProviderContainer &container) {
    // A change the user makes on screen blends over a fifth of a second.
    scope->setCrossFadeDuration(std::chrono::milliseconds(200));
    QPointer<ProviderContainer> owner(&container);
    auto update = [scope, owner] {
        if (!owner) return;
        const auto controller = owner->read(appThemeControllerProvider);
        const auto legacy = owner->read(themeProvider);
        ThemeControllerProvider::install(scope->root(), controller.get());
        const auto data = activeThemeData(controller.get(), *legacy);
        // The controller also reports its loading flag; only another theme is applied.
        if (data != scope->themeData()) scope->setThemeData(data);
    };
    container.listen(appThemeControllerProvider, scope, update, true);
    container.listen(themeProvider, scope, update);
}

} // namespace qev
