/*
 * Asks whether an account should be removed, removes it with its data and then tells the user how
 * it went. The dialog and the removal are both awaited in one coroutine, so the page, and the
 * provider container too, can disappear between the steps and are checked again after each wait.
 * On success the account providers are invalidated even if the page has gone, while messages and
 * navigation need a page that is still on screen. A failure is kept until after the try block and
 * shown instead of the success message.
 */
#include "features/settings/presentation/screens/account_management_settings_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/account_avatar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/status_icon.h"
#include "core/account/account_providers.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/offline/offline_module_provider.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/controllers/account_removal.h"
#include "features/settings/presentation/screens/account_management_look.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "localization/texts/settings_texts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace qev {

// Removing an account from the page: the question with what the account still holds on this
// device, then the removal itself (AccountRemoval) and where the app goes after it.

using namespace accountpage;

namespace {

const QColor kOrange = QColor::fromRgb(0xFF, 0x98, 0x00);

} // namespace

// The account is taken by value because the coroutine goes on long after the caller's statement
// has ended, and a reference could dangle by then. isActive is likewise the state at the moment of
// asking: it decides both the warning in the dialog and the move to the login page at the end.
QCoro::Task<void> AccountManagementSettingsScreen::confirmRemoveAccount(UserAccount account, bool isActive) {
    const LifetimeGuard alive(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("removeAccountDialog"));
    const AppColors colors = AppThemeData(this).colors();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = label(QStringLiteral("Remove Account"), content, "removeAccountTitle");
    title->setFont(withWeight(title->font(), QFont::DemiBold, 18));
    auto *message = label(QStringLiteral("Are you sure you want to remove ") + account.name + QStringLiteral("?"),
                          content, "removeAccountMessage");
    message->setWordWrap(true);
    for (QLabel *l : {title, message}) setTextColor(l, colors.textPrimary);
    column->addWidget(title);
    column->addWidget(message);
    if (isActive) {
        auto *warning = new QFrame(content);
        warning->setObjectName(QStringLiteral("removeAccountWarning"));
        // At 0.12 the orange only tints the surface: on a white one, blue drops from 255 to about
        // 224. The icon and the text below are made readable against this mixed colour, not
        // against the bare surface.
        const QColor box = tinted(kOrange, 0.12, colors.surface);
        warning->setStyleSheet(
            QStringLiteral("QFrame#removeAccountWarning { background: %1; border-radius: 8px; }").arg(cssColor(box)));
        auto *warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(12, 10, 12, 10);
        auto *icon = new StatusIcon(StatusIcon::Kind::warning, 20, warning);
        icon->setColor(readableOn(kOrange, box, 3));
        auto *text = label(QStringLiteral("This is your active account. You will be logged out."), warning,
                           "removeAccountWarningText");
        text->setWordWrap(true);
        setTextColor(text, readableOn(colors.textPrimary, box));
        warningRow->addWidget(icon, 0, Qt::AlignTop);
        warningRow->addWidget(text, 1);
        column->addWidget(warning);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("removeAccountCancel"));
    cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    auto *remove = new QPushButton(QStringLiteral("Remove"), content);
    remove->setObjectName(QStringLiteral("removeAccountConfirm"));
    remove->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    remove->setStyleSheet(QStringLiteral("QPushButton#removeAccountConfirm { color: %1; font-weight: 600; }")
                              .arg(cssColor(readableOn(colors.error, colors.surface))));
    for (QPushButton *button : {cancel, remove}) {
        button->setCursor(Qt::PointingHandCursor);
        pressOnEnter(button);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    // Both buttons end the same dialog and differ only in the value passed on, which comes back as
    // the awaited answer. With content as the context object, the connections go away together
    // with it.
    connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content, false); });
    connect(remove, &QPushButton::clicked, content, [content] { closeModal(content, true); });
    DialogOptions options;
    options.maxWidth = 440;
    QCoro::Task<QVariant> asking = showDialog(this, content, options);
    const QVariant answer = co_await std::move(asking);
    // Only a valid answer that is true goes on; an invalid QVariant counts as a refusal. If the
    // page was destroyed while the question was open, the coroutine also stops here, before
    // anything is removed.
    if (!alive || !(answer.isValid() && answer.toBool())) co_return;

    // A guarded pointer, because the removal is awaited and the container may be destroyed in the
    // meantime. It is dereferenced freely only before that wait and tested afterwards.
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    std::exception_ptr failure;
    bool shown = false;
    try {
        QCoro::Task<void> removing = removeAccountWithItsData(*container, account.id);
        co_await std::move(removing);
        // Whether the page was still shown when the removal ended: the rebuilt entries below may
        // take the router elsewhere at once.
        shown = alive && isVisible();
        // Needs the container but not the page: other listeners must learn that the account is
        // gone even if the user has left. A failed removal skips this.
        if (container) {
            container->invalidate(allAccountsProvider);
            container->invalidate(activeAccountProvider);
        }
    } catch (...) {
        // Keeping the exception lets success and failure share the checks below. Visibility is
        // read here as well, since a throwing removal never reaches the line in the try block.
        failure = std::current_exception();
        shown = alive && isVisible();
    }
    // alive is tested again because invalidating the providers may have destroyed the page after
    // shown was taken.
    if (!alive || !shown) co_return;
    if (failure) {
        showSnackBar(this, settingsFailureSentence(this, texts::settings::kAccountRemoveFailed, failure),
                     SnackBarKind::failure);
        co_return;
    }
    showSnackBar(this, localizedText(this, texts::settings::kAccountRemoved).arg(account.name));
    // Removing another account leaves the session alone, so the user stays on this page.
    if (isActive) {
        if (Router *router = Router::of(this)) router->go(AppPaths::login);
    }
}

} // namespace qev
