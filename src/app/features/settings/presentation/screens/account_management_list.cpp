/*
 * Turns the providers for all accounts and for the active account into widgets in
 * m_accountsLayout, and carries out the switch and details actions those widgets start.
 * buildAccountsList picks an error, a spinner, the empty state or the cards; buildAccountCard
 * wires each card and its menu to coroutines run through runAction. A switch goes to the
 * SessionManager and then invalidates both providers. Cards don't change in place: their active
 * state is fixed when they are built, so a new state needs a new build. The coroutines take the
 * account by value because the list can be rebuilt while they wait.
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

// The page's list of signed-in accounts: a card per account (switch to it, its details, its
// removal through the menu) and the empty state. The accounts are the SessionManager's; the list
// is built anew from them on every refresh.

using namespace accountpage;

namespace {

const QString kNoAccounts = QStringLiteral("No accounts yet");
const QString kNoAccountsHint = QStringLiteral("Tap the + button to add an account");

// Three dots in a column, drawn in grid units whatever the pixel size: with centres at y 5, 12 and
// 19 and a radius of 2 they reach from 3 to 21. The outer lambda holds its own copies of color and
// size, so it doesn't depend on this function's arguments; the inner one refers to those copies.
QIcon moreIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            for (double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 2, 2);
        });
    });
}

// A bin drawn as strokes: the lid line, the handle on top of it, then the body.
QIcon deleteIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawLine(QPointF(9, 6), QPointF(10, 3));
            p.drawLine(QPointF(10, 3), QPointF(14, 3));
            p.drawLine(QPointF(14, 3), QPointF(15, 6));
            // The body narrows from 12 units at the top (6 to 18) to 10 at the bottom (7 to 17).
            // The path stays open because the lid line at y 6 already covers its top edge.
            QPainterPath bin;
            bin.moveTo(6, 6);
            bin.lineTo(7, 21);
            bin.lineTo(17, 21);
            bin.lineTo(18, 6);
            p.drawPath(bin);
        });
    });
}

// The card of one signed-in account: pressing it switches to the account, unless it is the one in
// use; its menu button offers the other actions.
class AccountCard : public Refreshable<QAbstractButton> {
public:
    // The card takes focus even for the active account, so its menu and state remain reachable by
    // keyboard; only the cursor tells here that pressing it does nothing. The click itself is
    // connected in buildAccountCard, for inactive accounts alone.
    AccountCard(const UserAccount &account, bool active, QWidget *parent) : Refreshable<QAbstractButton>(parent) {
        setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(account.name);
        pressOnEnter(this);
        m_active = active;
    }
    // The size comes from the row layout that buildAccountCard installs; the fixed 200 by 80
    // applies only while there is no layout.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(200, 80); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // Colours are read at each paint rather than stored. Hover and focus tint the fill of an
    // inactive card only, while the focus border is drawn on the active card too, so keyboard
    // focus stays visible there.
    void paintEvent(QPaintEvent *) override {
        const AppColors colors = AppThemeData(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colors.surface;
        if (!m_active && (underMouse() || hasFocus())) fill = tinted(colors.primary, 0.06, colors.surface);
        painter.setPen(QPen(hasFocus() ? colors.primary : colors.borderVariant, hasFocus() ? 2 : 1));
        painter.setBrush(fill);
        // The outline is inset by one pixel because a pen is centred on its path. On a card 300
        // wide the path runs from 1 to 299, and the 2 pixel focus border then covers 0 to 300
        // without being clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    bool m_active = false;
};

} // namespace

// Switches the account and reports the outcome in a snack bar. Page and container can both go away
// during the wait, so each is watched on its own; the shared_ptr keeps the manager alive until the
// coroutine ends.
QCoro::Task<void> AccountManagementSettingsScreen::setActiveAccount(UserAccount account) {
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
    std::exception_ptr failure;
    bool shown = false;
    try {
        QCoro::Task<void> switching = manager->setActiveAccount(account.id);
        co_await std::move(switching);
        // alive comes first: isVisible() may not be called on a destroyed page. Visibility is
        // taken before the invalidations, so nothing they set off changes whether the result is
        // announced.
        shown = alive && isVisible();
        // This doesn't depend on the page: the providers are refreshed after a successful switch
        // even if the page was closed meanwhile.
        if (container) {
            container->invalidate(activeAccountProvider);
            container->invalidate(allAccountsProvider);
        }
    } catch (...) {
        // The exception is kept for the message below. The providers are not invalidated on this
        // path.
        failure = std::current_exception();
        shown = alive && isVisible();
    }
    // alive is tested again because shown was taken before the invalidations, and the code below
    // uses the page.
    if (!alive || !shown) co_return;
    if (!failure) showSnackBar(this, localizedText(this, texts::settings::kAccountSwitched).arg(account.name));
    else
        showSnackBar(this, settingsFailureSentence(this, texts::settings::kAccountSwitchFailed, failure),
                     SnackBarKind::failure);
}

// Shows the account as it was when its card was built; nothing is read again from the providers.
QCoro::Task<void> AccountManagementSettingsScreen::showAccountDetails(UserAccount account) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("accountDetailsDialog"));
    const AppColors colors = AppThemeData(this).colors();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = label(QStringLiteral("Account Details"), content, "accountDetailsTitle");
    title->setFont(withWeight(title->font(), QFont::DemiBold, 18));
    column->addWidget(title);
    // infoRow hands back the value label through its reference parameter, which is why the pointer
    // starts as null and is filled before setText.
    const auto row = [&](const QString &caption, const QString &value, const QString &name) {
        QLabel *valueLabel = nullptr;
        column->addWidget(infoRow(content, caption, valueLabel, name));
        valueLabel->setText(value);
    };
    row(QStringLiteral("ID:"), account.id, QStringLiteral("accountDetailsId"));
    row(QStringLiteral("Name:"), account.name, QStringLiteral("accountDetailsName"));
    row(QStringLiteral("Email:"), account.mail.value_or(QString()), QStringLiteral("accountDetailsEmail"));
    row(QStringLiteral("Active:"), account.isActive ? QStringLiteral("Yes") : QStringLiteral("No"),
        QStringLiteral("accountDetailsActive"));
    // An account without a last active time gets no row, whereas a missing email still gets one
    // with an empty value.
    if (account.lastActive)
        row(QStringLiteral("Last Active:"), formatDateTime(*account.lastActive),
            QStringLiteral("accountDetailsLastActive"));
    // Runs after the rows are added so that it reaches the title, captions and values alike; a
    // label added later would miss the colour.
    for (QLabel *l : content->findChildren<QLabel *>()) setTextColor(l, colors.textPrimary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), content);
    close->setObjectName(QStringLiteral("accountDetailsClose"));
    close->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    pressOnEnter(close);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(close, &QPushButton::clicked, content, [content] { closeModal(content); });
    DialogOptions options;
    options.maxWidth = 440;
    QCoro::Task<QVariant> shown = showDialog(this, content, options);
    // No member is used after this wait. Code added below it would need a LifetimeGuard, as in
    // setActiveAccount.
    co_await std::move(shown);
}

// Clears the layout and fills it for the current provider state. Everything added here is a
// widget, which the clearing loop relies on: it would not delete the contents of a nested layout.
void AccountManagementSettingsScreen::buildAccountsList() {
    while (QLayoutItem *item = m_accountsLayout->takeAt(0)) {
        // Deleting the layout item does not delete its widget. The widget goes through deleteLater
        // because one of its own signals may still be running when the list is rebuilt.
        if (QWidget *w = item->widget()) w->deleteLater();
        delete item;
    }
    // Emptied before the early returns, so m_accounts holds no old accounts while loading or after
    // a failure.
    m_accounts.clear();
    ProviderContainer &container = ProviderContainer::of(this);
    const AppColors colors = AppThemeData(this).colors();
    // The alignment keeps these widgets at their own width in the middle; cards are added without
    // it and fill the column.
    const auto centred = [this](QWidget *w) { m_accountsLayout->addWidget(w, 0, Qt::AlignHCenter); };
    const auto spinner = [&] {
        auto *s = new ProgressSpinner(28, m_accountsHost);
        s->setObjectName(QStringLiteral("accountsLoading"));
        centred(s);
    };
    const auto errorText = [&](const QString &text) {
        auto *icon = new StatusIcon(StatusIcon::Kind::error, 48, m_accountsHost);
        icon->setColor(readableOn(colors.error, colors.background, 3));
        centred(icon);
        auto *l = label(text, m_accountsHost, "accountsError");
        l->setWordWrap(true);
        setTextColor(l, readableOn(colors.error, colors.background));
        centred(l);
    };

    const AsyncValue<QList<UserAccount>> accounts = container.read(allAccountsProvider);
    // An error counts only when there is no value: accounts that are still held are shown in
    // preference to the message.
    if (accounts.hasError() && !accounts.hasValue()) {
        errorText(settingsFailureSentence(this, texts::settings::kAccountsLoadFailed, accounts.error()));
        return;
    }
    if (!accounts.hasValue()) return spinner();
    // The cards need to know which account is active, so they wait for this provider as well, even
    // when the accounts are already there.
    const AsyncValue<std::optional<UserAccount>> active = container.read(activeAccountProvider);
    if (active.hasError() && !active.hasValue())
        return errorText(settingsFailureSentence(this, texts::settings::kActiveAccountLoadFailed, active.error()));
    if (!active.hasValue()) return spinner();

    m_accounts = accounts.value();
    if (m_accounts.isEmpty()) {
        auto *icon = new QLabel(m_accountsHost);
        icon->setObjectName(QStringLiteral("accountsEmptyIcon"));
        icon->setPixmap(drawnIcon(DrawnIcon::people, kGrey, 64).pixmap(64, 64));
        centred(icon);
        auto *title = label(kNoAccounts, m_accountsHost, "accountsEmptyTitle");
        title->setFont(withWeight(title->font(), QFont::DemiBold, 16));
        centred(title);
        auto *hint = label(kNoAccountsHint, m_accountsHost, "accountsEmptyHint");
        setTextColor(hint, colors.textSecondary);
        centred(hint);
        return;
    }
    // A loaded value can still mean that no account is active. activeId is then empty and equals
    // no id, so every card is built as inactive.
    const std::optional<QString> activeId = active.value() ? std::optional<QString>(active.value()->id) : std::nullopt;
    for (int i = 0; i < m_accounts.size(); ++i)
        m_accountsLayout->addWidget(buildAccountCard(m_accounts.at(i), m_accounts.at(i).id == activeId, i));
}

// Builds one card. index is the position in the list and serves only for object names, so the same
// account can have another name after a rebuild.
QWidget *AccountManagementSettingsScreen::buildAccountCard(const UserAccount &account, bool isActive, int index) {
    const AppColors colors = AppThemeData(this).colors();
    auto *cardButton = new AccountCard(account, isActive, m_accountsHost);
    cardButton->setObjectName(QStringLiteral("accountCard_%1").arg(index));
    auto *row = new QHBoxLayout(cardButton);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(16);
    auto *avatar = new AccountAvatar(account, isActive, cardButton);
    avatar->setObjectName(QStringLiteral("accountAvatar_%1").arg(index));
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = new ElidedLabel(cardButton);
    name->setObjectName(QStringLiteral("accountName_%1").arg(index));
    name->setText(account.name);
    name->setFont(withWeight(name->font(), isActive ? QFont::Bold : QFont::Normal, 16));
    setTextColor(name, colors.textPrimary);
    texts->addWidget(name);
    if (isActive) {
        auto *badge = label(QStringLiteral("Active"), cardButton);
        badge->setObjectName(QStringLiteral("accountActiveBadge_%1").arg(index));
        // The text colour is worked out against the blended badge background, not the card's
        // surface, since that is what lies behind it.
        const QColor badgeBackground = tinted(kGreen, 0.15, colors.surface);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 8px; "
                                            "font-size: 12px; font-weight: 600; }")
                                 .arg(cssColor(badgeBackground), cssColor(readableOn(kGreen, badgeBackground))));
        texts->addWidget(badge, 0, Qt::AlignLeft);
    }
    if (account.lastActive) {
        auto *last = new ElidedLabel(cardButton);
        last->setObjectName(QStringLiteral("accountLastActive_%1").arg(index));
        last->setText(QStringLiteral("Last active: ") + formatDateTime(*account.lastActive));
        QFont small = last->font();
        small.setPixelSize(12);
        last->setFont(small);
        setTextColor(last, colors.textSecondary);
        texts->addWidget(last);
    }
    // Lets presses on the texts fall through to the card, as on the avatar. It must follow the
    // last addWidget on this column; the menu button is left out and takes its own clicks.
    for (int i = 0; i < texts->count(); ++i)
        if (QWidget *w = texts->itemAt(i)->widget()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addLayout(texts, 1);

    auto *more = new QToolButton(cardButton);
    more->setObjectName(QStringLiteral("accountMenuButton_%1").arg(index));
    more->setIcon(moreIcon(colors.textSecondary, 20));
    more->setIconSize(QSize(20, 20));
    more->setToolTip(QStringLiteral("Account actions"));
    more->setAccessibleName(QStringLiteral("Account actions: ") + account.name);
    more->setCursor(Qt::PointingHandCursor);
    more->setFocusPolicy(Qt::StrongFocus);
    setOpensMenu(more);
    // The menu belongs to the button and so is deleted together with the card.
    auto *menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("accountMenu_%1").arg(index));
    if (!isActive) {
        QAction *activate = menu->addAction(QStringLiteral("Set as Active"));
        activate->setObjectName(QStringLiteral("accountSetActive"));
        // The account is captured by copy because the reference points into m_accounts, which the
        // next rebuild clears.
        connect(activate, &QAction::triggered, this,
                [this, account] { runAction(setActiveAccount(account), QStringLiteral("Switching accounts")); });
    }
    QAction *details = menu->addAction(QStringLiteral("View Details"));
    details->setObjectName(QStringLiteral("accountViewDetails"));
    connect(details, &QAction::triggered, this,
            [this, account] { runAction(showAccountDetails(account), QStringLiteral("Account details")); });
    QAction *remove = menu->addAction(deleteIcon(readableOn(colors.error, colors.surface), 18),
                                      QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("accountRemove"));
    // isActive is the state at the time the card was built, matching what the user sees on it.
    connect(remove, &QAction::triggered, this, [this, account, isActive] {
        runAction(confirmRemoveAccount(account, isActive), QStringLiteral("Removing an account"));
    });
    connect(more, &QToolButton::clicked, menu, [more, menu] {
        // Lines up the right edges, just below the button: with a button 32 wide and a menu 180
        // wide, x is 32 - 180 = -148. The size hint is used because a menu not yet shown has no
        // final width.
        popupMenuFrom(more, menu, more->mapToGlobal(QPoint(more->width() - menu->sizeHint().width(), more->height())));
    });
    row->addWidget(more, 0, Qt::AlignVCenter);

    // The active card gets no click handler, so pressing it doesn't start a switch to the account
    // already in use.
    if (!isActive)
        connect(cardButton, &QAbstractButton::clicked, this,
                [this, account] { runAction(setActiveAccount(account), QStringLiteral("Switching accounts")); });
    return cardButton;
}

} // namespace qev
