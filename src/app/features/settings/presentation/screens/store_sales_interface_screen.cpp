/*
 * Lets the user pick one of two sales interfaces for the signed-in account and stores the pick.
 * The constructor builds a spinner and a hidden scrolling page; the first Show event queues
 * loadSelection(), which checks the stored card and swaps the spinner for the page. A card click
 * goes through select(), which keeps m_selected and the two check marks in step, and nothing is
 * stored until the confirm button starts saveSelection(). That coroutine writes the choice,
 * invalidates storeSalesInterfaceProvider and leaves the page, or stays on it with a failure
 * message.
 */
#include "features/settings/presentation/screens/store_sales_interface_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/presentation/providers/store_sales_interface_provider.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/store_setup_texts.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kStoreSetupLocation = QStringLiteral("/home/settings/store-setup");
constexpr int kCardMinHeight = 170;
constexpr int kContentPadding = 24;

// Without a session the key is nullopt; load and save both pass that on to the storage instead of
// stopping.
std::optional<QString> currentAccountKey(ProviderContainer &container) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config().accountKey;
}
} // namespace

SalesInterfaceCard::SalesInterfaceCard(StoreSalesInterfaceType type, StoreSetupIcon icon, QWidget *parent)
    : StoreSetupCard(icon, parent), m_type(type) {
    // Checkable only so that isChecked() can drive the look: nextCheckState() is empty, so a click
    // never flips the state by itself and tapping the chosen card leaves it chosen.
    setCheckable(true);
    setAccessibleRole(this, QAccessible::RadioButton);
    // The width follows the grid column, while the Fixed height holds the card at the 170 of
    // sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SalesInterfaceCard::sizeHint() const { return {280, kCardMinHeight}; }
// Narrower than the base card's 280 so that the cards can shrink: the page has no horizontal
// scroll bar, and with 24 of padding on each side a 280 minimum would be cut off in a viewport
// under 328.
QSize SalesInterfaceCard::minimumSizeHint() const { return {160, kCardMinHeight}; }

// The base paintEvent() calls this, so the drawing need not be repeated here. An unchosen card has
// the same colour as the page behind it, which leaves only its border to set it apart.
QColor SalesInterfaceCard::fill() const {
    const AppColors colors = AppThemeData(this).colors();
    return isChecked() ? colors.primaryContainer : colors.scaffoldBackground;
}

QColor SalesInterfaceCard::ink() const {
    const AppColors colors = AppThemeData(this).colors();
    return isChecked() ? colors.onPrimaryContainer : colors.textPrimary;
}

void SalesInterfaceCard::paintEvent(QPaintEvent *event) {
    // The base paints first so that the badge lies on top. Its QPainter is local and has ended by
    // the time it returns, which matters because a widget takes only one active painter at a time.
    StoreSetupCard::paintEvent(event);
    if (!isChecked()) return;
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // On a card 280 wide the badge spans x 240 to 268, which leaves 12 to the right edge, the same
    // as above it. The check gets the inner 20 × 20.
    const QRectF badge(width() - 40, 12, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.primary);
    p.drawEllipse(badge);
    paintStoreSetupIcon(p, StoreSetupIcon::check, badge.adjusted(4, 4, -4, -4), colors.onPrimary);
}

StoreSalesInterfaceScreen::StoreSalesInterfaceScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("StoreSalesInterfaceScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(
        texts::storesetup::kSalesInterfaceCard, [this] { popOrGo(this, kStoreSetupLocation); }, this);
    column->addWidget(m_header);
    m_spinner = new ProgressSpinner(32, this);
    m_spinner->setObjectName(QStringLiteral("salesInterfaceLoading"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    column->addWidget(m_spinner, 1, Qt::AlignCenter);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("salesInterfaceScroll"));
    nameForReaders(scroll, texts::storesetup::kSalesInterfaceCard);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#salesInterfaceScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_body = scroll;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("salesInterfacePage"));
    page->setStyleSheet(QStringLiteral("QWidget#salesInterfacePage { background: transparent; }"));
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(kContentPadding, kContentPadding, kContentPadding, kContentPadding);
    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("salesInterfaceContent"));
    // In a viewport wider than 1088 (1040 plus 24 on each side) the content stops growing and
    // stands centred.
    content->setMaximumWidth(kMaxContentWidth);
    pageRow->addWidget(content, 1);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(24);
    m_cardsBox = new QWidget(content);
    m_cardsBox->setObjectName(QStringLiteral("salesInterfaceCards"));
    // The arrangement depends on the width of this box, not of the screen, so its own Resize
    // events are watched.
    m_cardsBox->installEventFilter(this);
    m_cardsGrid = new QGridLayout(m_cardsBox);
    m_cardsGrid->setContentsMargins(0, 0, 0, 0);
    m_restaurant = new SalesInterfaceCard(StoreSalesInterfaceType::restaurantCafe, StoreSetupIcon::table, m_cardsBox);
    m_restaurant->setObjectName(QStringLiteral("salesInterfaceRestaurant"));
    m_retail = new SalesInterfaceCard(StoreSalesInterfaceType::fashionRetail, StoreSetupIcon::shoppingBag, m_cardsBox);
    m_retail->setObjectName(QStringLiteral("salesInterfaceRetail"));
    // Bound to clicked, which setChecked() does not emit, so select() cannot call itself through
    // the cards.
    for (SalesInterfaceCard *card : {m_restaurant, m_retail})
        connect(card, &QAbstractButton::clicked, this, [this, card] { select(card->type()); });
    contentColumn->addWidget(m_cardsBox);
    m_confirm = new QPushButton(content);
    m_confirm->setObjectName(QStringLiteral("salesInterfaceConfirm"));
    m_confirm->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    m_confirm->setMinimumHeight(58);
    m_confirm->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this,
            [this] { startDetached(saveSelection(), QStringLiteral("sales interface save")); });
    contentColumn->addWidget(m_confirm);
    contentColumn->addStretch(1);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    // Hidden until loadSelection() has run, so that the default choice is not shown as if it were
    // the stored one.
    m_body->hide();
    // The grid is still empty, so the count test in arrangeCards() lets this first call through
    // even though m_sideBySide may already match.
    arrangeCards();
    select(m_selected);
    retranslate();
    applyTheme();
}

SalesInterfaceCard *StoreSalesInterfaceScreen::card(StoreSalesInterfaceType type) const {
    return type == StoreSalesInterfaceType::restaurantCafe ? m_restaurant : m_retail;
}

int StoreSalesInterfaceScreen::cardsWidth() const { return m_cardsBox->width(); }

void StoreSalesInterfaceScreen::arrangeCards() {
    const bool sideBySide = m_cardsBox->width() >= kSideBySideMinWidth;
    // Resize events come often, so the grid is rebuilt only when the 820 limit is crossed: 819
    // stacks the cards, 820 sets them side by side. The count test covers the first call, when
    // neither card is in the grid.
    if (sideBySide == m_sideBySide && m_cardsGrid->count() == 2) return;
    m_sideBySide = sideBySide;
    // This takes the cards out of the layout only; they remain children of m_cardsBox and keep
    // their check marks.
    m_cardsGrid->removeWidget(m_restaurant);
    m_cardsGrid->removeWidget(m_retail);
    // A grid layout keeps a column's stretch even when the column is empty. Without this reset,
    // cards stacked after having stood side by side would share the width with an empty second
    // column.
    m_cardsGrid->setColumnStretch(1, 0);
    if (sideBySide) {
        m_cardsGrid->setHorizontalSpacing(20);
        m_cardsGrid->addWidget(m_restaurant, 0, 0);
        m_cardsGrid->addWidget(m_retail, 0, 1);
        m_cardsGrid->setColumnStretch(0, 1);
        m_cardsGrid->setColumnStretch(1, 1);
    } else {
        m_cardsGrid->setVerticalSpacing(16);
        m_cardsGrid->addWidget(m_restaurant, 0, 0);
        m_cardsGrid->addWidget(m_retail, 1, 0);
        m_cardsGrid->setColumnStretch(0, 1);
    }
}

bool StoreSalesInterfaceScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_cardsBox && event->type() == QEvent::Resize) arrangeCards();
    // The filter only listens: the event goes on to the base class, and the box still handles its
    // own resize.
    return Refreshable<QWidget>::eventFilter(watched, event);
}

void StoreSalesInterfaceScreen::select(StoreSalesInterfaceType type) {
    m_selected = type;
    // No button group ties the cards together, so both are set on each call; that is what unchecks
    // the other one.
    m_restaurant->setChecked(type == StoreSalesInterfaceType::restaurantCafe);
    m_retail->setChecked(type == StoreSalesInterfaceType::fashionRetail);
}

bool StoreSalesInterfaceScreen::event(QEvent *event) {
    // Show comes again whenever the page is shown anew. Loading only once keeps a choice that has
    // been tapped but not yet confirmed.
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        // Queued, so the Show event finishes first; with this as context the call is dropped if
        // the screen is destroyed before it runs.
        QTimer::singleShot(0, this, [this] { loadSelection(); });
    }
    return Refreshable<QWidget>::event(event);
}

void StoreSalesInterfaceScreen::loadSelection() {
    // The account's own choice: the store's parameter is not read here.
    const auto prefs = m_container.read(sharedPreferencesProvider);
    select(StoreSalesInterfaceStorage::load(*prefs, currentAccountKey(m_container)));
    // From here on saveSelection() accepts a press; before that m_selected would hold just the
    // default.
    m_loading = false;
    m_spinner->hide();
    m_body->show();
}

QCoro::Task<void> StoreSalesInterfaceScreen::saveSelection() {
    const LifetimeGuard alive(this);
    // Rejects a press before the stored choice is known, and a second press while the first write
    // is still running.
    if (m_loading || m_saving) co_return;
    m_saving = true;
    // The screen may be destroyed during the wait, so what is needed from it is copied into the
    // coroutine first. The type is also fixed here: a card tapped during the save does not change
    // what is written.
    const QPointer<ProviderContainer> container(&m_container);
    const auto prefs = m_container.read(sharedPreferencesProvider);
    const std::optional<QString> key = currentAccountKey(m_container);
    const StoreSalesInterfaceType type = m_selected;
    const QString saved = localizedText(this, texts::storesetup::kSalesInterfaceSaved);
    std::exception_ptr error;
    try {
        QCoro::Task<void> saving = StoreSalesInterfaceStorage::save(prefs, key, type);
        co_await std::move(saving);
        // Done before the check of alive on purpose: the stored choice has changed even if the
        // screen has gone, and readers of the provider must see it.
        if (container) container->invalidate(storeSalesInterfaceProvider);
    } catch (...) {
        error = std::current_exception();
    }
    // No member may be touched between the wait and this check.
    if (!alive) co_return;
    // Without an exception the text is null, and that leads to the success path. On failure the
    // page stays open with the choice kept, and m_saving is already cleared, so confirm can be
    // pressed again.
    const QString failure = error ? settingsEditorFailureText(this, error) : QString();
    m_saving = false;
    if (!failure.isNull()) {
        showSnackBar(this, failure);
        co_return;
    }
    showSnackBar(this, saved);
    popOrGo(this, kStoreSetupLocation);
}

void StoreSalesInterfaceScreen::retranslate() {
    const auto t = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_restaurant->setText(t(texts::storesetup::kRestaurantCafe));
    m_retail->setText(t(texts::storesetup::kFashionRetail));
    // Taken from the text just set, so a screen reader speaks the same language as the card shows.
    for (SalesInterfaceCard *card : {m_restaurant, m_retail}) card->setAccessibleName(card->text());
    m_confirm->setText(t(texts::storesetup::kConfirmChanges));
}

void StoreSalesInterfaceScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setAutoFillBackground(true);
    // A copy with only the Window role changed, so the other roles stay as they were. The scroll
    // area and the page are transparent, which lets this colour show through.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(palette);
    m_spinner->setColor(colors.primary);
}

} // namespace qev
