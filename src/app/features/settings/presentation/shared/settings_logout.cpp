/*
 * Runs the sign-out from the settings pages: a button starts confirmAndLogout, which asks the
 * user, waits for the session manager, refreshes the account providers, reports the outcome and
 * moves to the sign-in page. Both the question and the sign-out are waits during which the page
 * can be hidden or destroyed, so each is followed by a check before the page is used again. The
 * texts are read once at the start and serve the whole run. The button ignores presses while a run
 * is under way.
 */
#include "features/settings/presentation/shared/settings_logout.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/ui_refresh.h"
#include "core/account/account_providers.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/async.h"
#include "core/utils/context_lookup.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "localization/texts/settings_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The texts of one run, in the language in force when it started.
struct LogoutTexts {
    QString title, question, cancel, confirm, done, error;

    // The values are positional and must follow the order of the fields. The title and the confirm
    // button share the same words.
    static LogoutTexts of(const QObject *context) {
        const auto t = [context](const LocalizedText &pair) { return localizedText(context, pair); };
        return {t(texts::settings::kLogout), t(texts::settings::kLogoutQuestion), t(texts::settings::kCancel),
                t(texts::settings::kLogout), t(texts::settings::kLogoutDone),     t(texts::settings::kError)};
    }
};

// The theme's warning colour, shifted by readableOn when it does not stand out enough from the
// background it is drawn on.
QColor orangeOn(const QWidget *context, const QColor &background) {
    return readableOn(AppThemeData(context).colors().warning, background);
}

// The question's content; its texts and its orange button take the colours of the theme of now.
class LogoutQuestion : public Refreshable<QWidget> {
public:
    // Sets no colours: the theme is looked up from the widget, which has no context yet.
    // askToLogout gives it one and then calls applyTheme, which is public for that reason.
    explicit LogoutQuestion(const LogoutTexts &texts) {
        setObjectName(QStringLiteral("logoutDialog"));
        m_title = new QLabel(texts.title, this);
        m_title->setObjectName(QStringLiteral("logoutDialogTitle"));
        QFont titleFont = m_title->font();
        titleFont.setPixelSize(18);
        titleFont.setWeight(QFont::DemiBold);
        m_title->setFont(titleFont);
        m_message = new QLabel(texts.question, this);
        m_message->setObjectName(QStringLiteral("logoutDialogMessage"));
        m_message->setWordWrap(true);
        m_confirm = new QPushButton(texts.confirm, this);
        m_confirm->setObjectName(QStringLiteral("logoutConfirm"));
        m_confirm->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    }

    QLabel *title() const { return m_title; }
    QLabel *message() const { return m_message; }
    QPushButton *confirm() const { return m_confirm; }

    void applyTheme() override {
        const AppColors colors = AppThemeData(this).colors();
        for (QLabel *label : {m_title, m_message}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colors.textPrimary);
            label->setPalette(palette);
        }
        // Readable also on the primary tint the button takes when hovered, focused or pressed.
        const QColor tinted = compositeColor(colors.surface, themelerp::withOpacity(colors.primary, 0.12));
        // The colour is fitted to the surface with 12% of the primary colour over it, not to the
        // plain surface.
        m_confirm->setStyleSheet(QStringLiteral("QPushButton#logoutConfirm { color: %1; font-weight: 600; }")
                                     .arg(cssColor(orangeOn(this, tinted))));
    }

private:
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_confirm;
};

// The question: true for "Đăng xuất", false for "Hủy", none when dismissed.
QCoro::Task<QVariant> askToLogout(QWidget *context, const LogoutTexts &texts) {
    // texts refers to the caller's object and is read only while the dialog is being built, before
    // the wait.
    auto *content = new LogoutQuestion(texts);
    // Coloured as `context` shows now, before it joins the window.
    contextlookup::setContextParent(content, context);
    content->applyTheme();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(content->title());
    column->addWidget(content->message());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(texts.cancel, content);
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    QPushButton *confirm = content->confirm();
    for (QPushButton *button : {cancel, confirm}) {
        button->setCursor(Qt::PointingHandCursor);
        pressOnEnter(button);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    // Each button closes the dialog with its own bool, which becomes the awaited answer. Closing
    // it any other way leaves the answer without a value.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content, false); });
    QObject::connect(confirm, &QPushButton::clicked, content, [content] { closeModal(content, true); });
    QCoro::Task<QVariant> shown = showDialog(context, content, DialogOptions{.maxWidth = 420});
    co_return co_await std::move(shown);
}

// A door frame with an arrow leaving it to the right.
QIcon logoutIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath door;
            door.moveTo(10, 4);
            door.lineTo(5, 4);
            door.lineTo(5, 20);
            door.lineTo(10, 20);
            p.drawPath(door);
            // The shaft runs from the door's open side at x = 10 to (20, 12), where the two
            // strokes of the arrowhead meet it.
            p.drawLine(QPointF(10, 12), QPointF(20, 12));
            p.drawLine(QPointF(16, 8), QPointF(20, 12));
            p.drawLine(QPointF(16, 16), QPointF(20, 12));
        });
    });
}

} // namespace

QCoro::Task<void> confirmAndLogout(QWidget *context) {
    // Tells after each wait whether the page still exists; context must not be touched before
    // asking it.
    const LifetimeGuard alive(context);
    const LogoutTexts texts = LogoutTexts::of(context);
    QCoro::Task<QVariant> asking = askToLogout(context, texts);
    const QVariant answer = co_await std::move(asking);
    // The order matters: alive is tested before context is used. An answer without a value counts
    // as a no, so dismissing the dialog signs nobody out.
    if (!alive || !context->isVisible() || !(answer.isValid() && answer.toBool())) co_return;

    // What the sign-out needs after its wait is taken now: the page may go meanwhile.
    const QPointer<ProviderContainer> container(&ProviderContainer::of(context));
    // The shared pointer keeps the manager alive through the wait, even if the container goes away
    // or drops its entry meanwhile.
    const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
    QString failure;
    bool shown = false;
    try {
        QCoro::Task<void> signingOut = manager->logout();
        co_await std::move(signingOut);
        // Whether the page was still shown when the sign-out ended: the rebuilt entries below may
        // take the router elsewhere at once, and the message and the move to sign-in are this
        // page's to give.
        shown = alive && context->isVisible();
        // Depends on the container and not on the page: the account entries are refreshed after a
        // successful sign-out even when the page is already gone. A throwing logout skips this and
        // leaves them as they were.
        if (container) {
            container->invalidate(sessionManagerProvider);
            container->invalidate(allAccountsProvider);
            container->invalidate(activeAccountProvider);
        }
    } catch (...) {
        // Uses the wording that takes no context, because the page may no longer exist at this
        // point.
        failure = settingsFailureText(std::current_exception());
        shown = alive && context->isVisible();
    }
    // alive is tested again because the invalidations may have destroyed the page. shown keeps the
    // earlier answer, so a page that they merely hid still gives its message.
    if (!alive || !shown) co_return;
    // A null string means nothing was thrown. Testing isNull rather than isEmpty lets an empty but
    // non-null reason still count as a failure.
    if (!failure.isNull()) {
        showSnackBar(context, texts.error + QStringLiteral(": ") + failure, SnackBarKind::failure);
        co_return;
    }
    showSnackBar(context, texts.done, SnackBarKind::success);
    // Without a router around the page the message is shown and no move takes place.
    if (Router *router = Router::of(context)) router->go(AppPaths::login);
}

// The style is fixed for the button's life. It decides the object name, the icon size and size
// policy here, and the colours in applyTheme.
SettingsLogoutButton::SettingsLogoutButton(SettingsLogoutButtonStyle style, QWidget *parent)
    : Refreshable<QPushButton>(parent), m_style(style) {
    setObjectName(style == SettingsLogoutButtonStyle::footer ? QStringLiteral("settingsLogoutFooter")
                                                             : QStringLiteral("settingsLogoutSidebar"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    pressOnEnter(this);
    if (style == SettingsLogoutButtonStyle::sidebar) {
        setIconSize(QSize(20, 20));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A second press during the question or the sign-out would open another dialog, so it is
    // dropped while m_running is set.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_running) startDetached(run(), QStringLiteral("Settings sign-out"));
    });
    retranslate();
    applyTheme();
}

// Wraps one run. The button may be destroyed during the wait, so its members are touched
// afterwards only if it is still alive. logoutFinished marks the end of the run, not its success:
// it is also emitted after a cancel or a failed sign-out.
QCoro::Task<void> SettingsLogoutButton::run() {
    const LifetimeGuard alive(this);
    m_running = true;
    QCoro::Task<void> action = confirmAndLogout(this);
    co_await std::move(action);
    if (!alive) co_return;
    m_running = false;
    Q_EMIT logoutFinished();
}

void SettingsLogoutButton::retranslate() { setText(localizedText(this, texts::settings::kLogout)); }

// The footer is text in the primary colour, fitted to the page background. The sidebar entry is
// fitted to the surface colour instead, and its icon is redrawn here because the colour is painted
// into it.
void SettingsLogoutButton::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    if (m_style == SettingsLogoutButtonStyle::footer) {
        setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 16px; font-weight: 600; }")
                          .arg(cssColor(readableOn(colors.primary, colors.background))));
        return;
    }
    // One value for both icon and text, so the two stay the same shade.
    const QColor orange = orangeOn(this, colors.surface);
    setIcon(logoutIcon(orange, 20));
    setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px 12px; text-align: left; "
                                 "font-weight: 600; }")
                      .arg(cssColor(orange)));
}

} // namespace qev
