/*
 * Shows the account's stores as pages of cards and sets up the chosen one. Each state of
 * locationsProvider arrives in onStores, which picks the loading, failure, empty or grid page of
 * one stacked widget. A card, a key or a list of just one store leads to handleStoreSelection,
 * which saves the choice, opens the database, starts the sync and goes to the home path, or shows
 * the failure. Card and highlight positions count from 0 within the current page, not the whole
 * list. Code that resumes after an await checks a LifetimeGuard before touching the page.
 */
#include "features/initialization/presentation/screens/initialization_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/message_card.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/sign_in_icons.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/width_class.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/initialization/presentation/providers/initialization_providers.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/store_selection_texts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::storeselection;

namespace {

// The page's texts are Vietnamese whatever the application's language; its failures are not.
QString vi(const LocalizedText &text) { return QString::fromUtf8(text.vi); }

// The label is made without text, and the style is only a dynamic property holding a name: no font
// or colour is set here.
QLabel *textLabel(const char *style, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setProperty(ThemeProperty::textStyle.data(), QString::fromLatin1(style));
    return label;
}

// `text` on at most three lines of `width`, the last one cut with an ellipsis when it goes on.
QString threeLines(const QString &text, const QFont &font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    // Line breaks and runs of blanks become single blanks, so the only line breaks in the result
    // are the ones made below.
    QString rest = text.simplified();
    while (!rest.isEmpty() && lines.size() < 3) {
        // Two lines are full: everything left goes on the third, and elidedText shortens it only
        // when it is too wide.
        if (lines.size() == 2) {
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        int cut = rest.size();
        while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width) {
            // Steps back to the blank before the cut: for "aaa bbb ccc" the cut goes from 11 to 7,
            // then to 3. A word with no blank before it loses one character at a time instead. The
            // cut stays at 1 or more, so each round takes something off the rest and the loop ends
            // even at a width of 1.
            const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
            cut = blank > 0 ? int(blank) : cut - 1;
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

// Lays the label's whole text (kept in its tool tip) on at most three lines of the width the label
// has, 360 at the most: a narrow window narrows the lines instead of being held wider.
void wrapFailureText(QLabel *label) {
    // Before its first layout a label's width is just a default, so 360 is used until WA_Resized
    // tells that a width was set.
    const int width = label->testAttribute(Qt::WA_Resized) ? std::min(label->width(), 360) : 360;
    // Reads the tool tip and not the label's text, which may already be broken and cut: wrapping
    // that again in a wider window could not bring the lost words back.
    label->setText(threeLines(label->toolTip(), label->font(), std::max(width, 1)));
}

} // namespace

InitializationScreen::InitializationScreen(ProviderContainer *container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("initializationScreen"));
    // The page holds the focus to take the arrow keys; a screen reader then says what it is for.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::Grouping);
    // A QWidget subclass paints a style sheet background only with this attribute, and applyTheme
    // gives the page such a background.
    setAttribute(Qt::WA_StyledBackground);

    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("storeAppIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    const QPixmap icon(QStringLiteral(":/assets/images/icons/qev.png"));
    if (!icon.isNull()) {
        // Scaled in device pixels and then marked with the ratio: at a ratio of 2 a square picture
        // becomes 128 by 128 pixels but is still laid out as 64 by 64, and stays sharp.
        QPixmap scaled = icon.scaled(QSize(64, 64) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        m_icon->setPixmap(scaled);
    }
    m_column->addWidget(m_icon);
    m_column->addSpacing(12);
    m_title = textLabel("headlineSmall", this);
    m_title->setObjectName(QStringLiteral("storeTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_column->addWidget(m_title);
    m_column->addSpacing(6);
    m_hint = textLabel("caption", this);
    m_hint->setObjectName(QStringLiteral("storeHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_column->addWidget(m_hint);
    m_column->addSpacing(24);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("storeBody"));

    auto *loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_loading = new ProgressSpinner(36, loadingPage);
    m_loading->setObjectName(QStringLiteral("storeLoading"));
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    loadingLayout->addStretch(2);
    // Has to be the first page added: no member keeps it, and onStores reaches it as widget(0).
    m_body->addWidget(loadingPage);

    // Also makes m_retry and the failure labels, which the connections and retranslate below need.
    m_failure = buildFailureCard();
    m_body->addWidget(m_failure);
    m_empty = buildEmptyCard();
    m_body->addWidget(m_empty);

    m_loaded = new QWidget(m_body);
    auto *loadedLayout = new QVBoxLayout(m_loaded);
    loadedLayout->setContentsMargins(0, 0, 0, 0);
    loadedLayout->setSpacing(16);
    m_gridScroll = new QScrollArea(m_loaded);
    m_gridScroll->setObjectName(QStringLiteral("storeGridScroll"));
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not take the focus, or the arrow keys would scroll it instead of
    // reaching keyPressEvent.
    m_gridScroll->setFocusPolicy(Qt::NoFocus);
    m_gridHost = new QWidget;
    m_gridHost->setObjectName(QStringLiteral("storeGrid"));
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setSpacing(12);
    // Equal stretch lets the columns share the width alike, even when a short page leaves some of
    // them empty.
    for (int c = 0; c < kColumns; ++c) m_grid->setColumnStretch(c, 1);
    m_gridScroll->setWidget(m_gridHost);
    m_gridScroll->viewport()->setAutoFillBackground(false);
    m_gridHost->setAutoFillBackground(false);
    loadedLayout->addWidget(m_gridScroll, 1);

    m_pageBar = new QWidget(m_loaded);
    m_pageBar->setObjectName(QStringLiteral("storePageBar"));
    auto *bar = new QHBoxLayout(m_pageBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(12);
    m_previous = new QToolButton(m_pageBar);
    m_previous->setObjectName(QStringLiteral("storePreviousPage"));
    m_previous->setFocusPolicy(Qt::StrongFocus);
    m_previous->setIconSize(QSize(22, 22));
    m_pageLabel = textLabel("labelLarge", m_pageBar);
    m_pageLabel->setObjectName(QStringLiteral("storePageLabel"));
    m_next = new QToolButton(m_pageBar);
    m_next->setObjectName(QStringLiteral("storeNextPage"));
    m_next->setFocusPolicy(Qt::StrongFocus);
    m_next->setIconSize(QSize(22, 22));
    bar->addStretch(1);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addStretch(1);
    loadedLayout->addWidget(m_pageBar);
    m_body->addWidget(m_loaded);
    m_column->addWidget(m_body, 1);

    // Enter presses the focused page button rather than choosing the highlighted store.
    pressOnEnter(m_previous);
    pressOnEnter(m_next);
    pressOnEnter(m_retry);
    // m_currentPage is read at the time of the click, and changePage refuses a page out of range,
    // so the two slots need no check of their own.
    connect(m_previous, &QToolButton::clicked, this, [this] { changePage(m_currentPage - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { changePage(m_currentPage + 1); });
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The provider loads again, and its new states come back through the listener registered
        // below.
        if (m_container) m_container->invalidate(locationsProvider);
    });

    // Both calls fill widgets made above, so they come after the whole tree is built. The listener
    // follows them because onStores works on the stacked pages, the cards and the page bar.
    retranslate();
    applyTheme();
    if (m_container) {
        m_container->listen(
            locationsProvider, this, [this](const AsyncValue<QList<Location>> &stores) { onStores(stores); }, true);
    }
}

InitializationScreen::~InitializationScreen() {
    // A choice still under way stops at its LifetimeGuard without closing its dialog, so the page
    // has to close it here.
    closeProgressDialog();
    withdrawFailure();
}

void InitializationScreen::withdrawFailure() {
    // The host is given the text to withdraw, so m_failureShown must stay exactly the string that
    // was shown. Clearing it makes a second call do nothing, as when the page is hidden and then
    // destroyed.
    if (m_failureHost && !m_failureShown.isEmpty()) m_failureHost->withdraw(m_failureShown);
    m_failureShown.clear();
}

QWidget *InitializationScreen::buildFailureCard() {
    auto *page = new QWidget(m_body);
    auto *outer = new QVBoxLayout(page);
    QFrame *card = messageCard(page);
    card->setObjectName(QStringLiteral("storeFailureCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    m_failureIcon = new QLabel(card);
    hideFromAccessibility(m_failureIcon);
    m_failureIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_failureIcon);
    m_failureTitle = textLabel("titleMedium", card);
    m_failureTitle->setObjectName(QStringLiteral("storeFailureTitle"));
    m_failureTitle->setAlignment(Qt::AlignCenter);
    m_failureTitle->setWordWrap(true);
    layout->addWidget(m_failureTitle);
    m_failureText = textLabel("caption", card);
    m_failureText->setObjectName(QStringLiteral("storeFailureText"));
    m_failureText->setAlignment(Qt::AlignCenter);
    // Its lines follow the width it gets (see wrapFailureText), so it holds nothing wider.
    m_failureText->setMinimumWidth(1);
    // Lets eventFilter see the label's resizes and wrap the reason anew for each width.
    m_failureText->installEventFilter(this);
    layout->addWidget(m_failureText);
    layout->addSpacing(6);
    m_retry = new QPushButton(card);
    m_retry->setObjectName(QStringLiteral("storeRetryButton"));
    m_retry->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    layout->addWidget(m_retry, 0, Qt::AlignCenter);
    // The card takes the width there is, up to its maximum, centred.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 1000);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
    return page;
}

QWidget *InitializationScreen::buildEmptyCard() {
    auto *page = new QWidget(m_body);
    auto *outer = new QVBoxLayout(page);
    QFrame *card = messageCard(page);
    card->setObjectName(QStringLiteral("storeEmptyCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(10);
    m_emptyIcon = new QLabel(card);
    hideFromAccessibility(m_emptyIcon);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyIcon);
    m_emptyText = textLabel("titleMedium", card);
    m_emptyText->setObjectName(QStringLiteral("storeEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyText);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(2);
    return page;
}

void InitializationScreen::retranslate() {
    m_title->setText(vi(tx::kTitle));
    // Takes its text from the title, so it has to follow the line that sets it.
    m_gridScroll->setAccessibleName(m_title->text());
    m_hint->setText(vi(tx::kHint));
    // A failure speaks the application's language: heading, reason and button alike.
    m_failureTitle->setText(localizedText(this, tx::kLoadFailed));
    m_retry->setText(localizedText(this, tx::kRetry));
    m_retry->setAccessibleName(m_retry->text());
    // The reason on show was worded for the former language, so it is built again from the error
    // kept in m_stores. Without an error this does nothing.
    showFailureReason();
    m_emptyText->setText(vi(tx::kEmpty));
    m_previous->setToolTip(vi(tx::kPreviousPage));
    m_next->setToolTip(vi(tx::kNextPage));
    setAccessibleName(vi(tx::kTitle));
    setAccessibleDescription(vi(tx::kHint));
    m_icon->setAccessibleName(vi(tx::kAppIcon));
    m_previous->setAccessibleName(vi(tx::kPreviousPage));
    m_next->setAccessibleName(vi(tx::kNextPage));
}

void InitializationScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // A label's own style sheet leaves it the application's palette, so it names its colour too.
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(colors.textPrimary)));
    // The colours are drawn into these pictures, where a style sheet cannot reach them, so a
    // change of theme has to make them anew.
    m_failureIcon->setPixmap(signInIcon(SignInIcon::error, colors.error, 40).pixmap(40, 40));
    m_emptyIcon->setPixmap(signInIcon(SignInIcon::store, colors.textSecondary, 40).pixmap(40, 40));
    m_retry->setIcon(signInIcon(SignInIcon::refresh, colors.onPrimary, 18));
    m_previous->setIcon(signInIcon(SignInIcon::chevronLeft, colors.textPrimary, 22));
    m_next->setIcon(signInIcon(SignInIcon::chevronRight, colors.textPrimary, 22));
    // The selector names this one widget, so its children do not take the background colour.
    setStyleSheet(QStringLiteral("QWidget#initializationScreen { background-color: %1; }")
                      .arg(cssColor(colors.scaffoldBackground)));
    m_loading->setColor(colors.primary);
    for (StoreCard *card : std::as_const(m_cards)) card->update();
}

bool InitializationScreen::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // Room around the page by the window's width class.
        int side = 32;
        switch (widthClassOf(this)) {
        // Keeps the content at about 1040 wide: a width of 1440 leaves 200 on each side, while
        // 1100 would leave 30 and is raised to 32.
        case WidthClass::desktop: side = qMax(32, (width() - 1040) / 2); break;
        case WidthClass::tablet: side = 24; break;
        case WidthClass::mobile: side = 12; break;
        }
        m_column->setContentsMargins(side, widthClassOf(this) == WidthClass::mobile ? 20 : 32, side, 20);
        m_grid->setSpacing(widthClassOf(this) == WidthClass::mobile ? 8 : 12);
        // Reaches only the cards made so far; cardAt sets the same flag on those made later.
        for (StoreCard *card : std::as_const(m_cards)) card->setCompact(widthClassOf(this) == WidthClass::mobile);
    }
    return Refreshable<QWidget>::event(event);
}

// A failure message belongs to this page, so it leaves together with the page.
void InitializationScreen::hideEvent(QHideEvent *event) {
    Refreshable<QWidget>::hideEvent(event);
    withdrawFailure();
}

// Takes the focus except on the failure page, where it is left alone so that the retry button can
// keep what onStores gave it.
void InitializationScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // The page listens to the keyboard while shown.
    if (m_body->currentWidget() != m_failure) setFocus(Qt::OtherFocusReason);
}

int InitializationScreen::pageCount() const {
    if (!m_stores.hasData()) return 0;
    const int n = int(m_stores.value().size());
    // Rounds up: kPageSize stores make 1 page, one store more makes 2, and an empty list makes 0.
    return (n + kPageSize - 1) / kPageSize;
}

QList<Location> InitializationScreen::pageStores() const {
    if (!m_stores.hasData()) return {};
    // mid stops at the end of the list, so the last page may hold fewer than kPageSize stores.
    return m_stores.value().mid(qsizetype(m_currentPage) * kPageSize, kPageSize);
}

void InitializationScreen::onStores(const AsyncValue<QList<Location>> &stores) {
    // Stored before anything else, because showFailureReason, pageCount and pageStores read
    // m_stores and not the argument.
    m_stores = stores;
    if (stores.isLoading()) {
        m_body->setCurrentWidget(m_body->widget(0));
        return;
    }
    if (stores.hasError()) {
        showFailureReason();
        m_body->setCurrentWidget(m_failure);
        m_retry->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (stores.value().isEmpty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    // A reloaded list may have fewer pages. The current page is kept as long as it still exists,
    // otherwise the first one is shown.
    if (m_currentPage >= pageCount()) m_currentPage = 0;
    // The highlight is only a position, and after a reload that position may hold another store.
    m_highlighted.reset();
    showLoaded();
    m_body->setCurrentWidget(m_loaded);
    // A page that is not visible yet gets the focus from showEvent instead.
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    maybeChooseAutomatically();
}

void InitializationScreen::showFailureReason() {
    if (!m_stores.hasError()) return;
    // The tool tip holds the whole reason and must be set first, since wrapFailureText takes its
    // text from there.
    m_failureText->setToolTip(failureReason(m_stores.error(), isVietnamese(this)));
    wrapFailureText(m_failureText);
}

StoreCard *InitializationScreen::cardAt(int position) {
    // A reference into the map: operator[] adds a null entry for a position not seen before, and
    // the assignment below puts the new card into that entry.
    StoreCard *&card = m_cards[position];
    if (!card) {
        // Made the first time its position is shown, then kept for that position on every page.
        card = new StoreCard(position, m_gridHost);
        connect(card, &StoreCard::chosen, this, [this](int p) { choose(p); });
        // The card has the focus already, so only the highlight follows; passing true would set
        // the focus again from within its own signal.
        connect(card, &StoreCard::focused, this, [this](int p) { highlight(p, false); });
        // The page, not the scrolling grid around the card, takes the arrows.
        card->installEventFilter(this);
        card->setCompact(widthClassOf(this) == WidthClass::mobile);
        // The quotient is the row and the remainder the column, so positions run from left to
        // right and then down. keyPressEvent relies on this order.
        m_grid->addWidget(card, position / kColumns, position % kColumns);
    }
    return card;
}

void InitializationScreen::showLoaded() {
    const QList<Location> stores = pageStores();
    // Goes over every position and not just those with a store, so that cards left from a fuller
    // page are hidden. They are looked up with value(), which adds no entry for a position never
    // shown.
    for (int position = 0; position < kPageSize; ++position) {
        if (position < stores.size()) {
            StoreCard *card = cardAt(position);
            card->setLocation(stores[position]);
            card->setHighlighted(m_highlighted == position);
            card->show();
        } else if (StoreCard *card = m_cards.value(position)) {
            card->hide();
        }
    }
    // Tab goes through the cards in reading order, then to the page buttons.
    QWidget *last = nullptr;
    for (int position = 0; position < stores.size(); ++position) {
        if (last) setTabOrder(last, m_cards.value(position));
        last = m_cards.value(position);
    }
    if (last) setTabOrder(last, m_previous);
    setTabOrder(m_previous, m_next);
    // Rows below the last card take the spare room, so cards keep their height.
    m_grid->setRowStretch(kPageSize / kColumns, 1);
    const int pages = pageCount();
    m_pageBar->setVisible(pages > 1);
    m_pageLabel->setText(vi(tx::kPage) + QString::number(m_currentPage + 1) + QStringLiteral(" / ") +
                         QString::number(pages));
    // Pages count from 0 but the label from 1: the last of 3 pages is page 2, reads "3 / 3" and
    // turns the next button off.
    m_previous->setEnabled(m_currentPage > 0);
    m_next->setEnabled(m_currentPage < pages - 1);
}

void InitializationScreen::highlight(std::optional<int> position, bool focusCard) {
    m_highlighted = position;
    // An empty position equals no key, so it clears the highlight on all cards; otherwise at most
    // one card stays highlighted.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) it.value()->setHighlighted(position == it.key());
    if (position && focusCard) {
        StoreCard *card = m_cards.value(*position);
        if (card) {
            // The card may answer with its focused signal, which calls back here with the same
            // position and focusCard false, and so ends there.
            card->setFocus(Qt::OtherFocusReason);
            m_gridScroll->ensureWidgetVisible(card, 0, 12);
        }
    }
}

void InitializationScreen::changePage(int page) {
    // With no stores loaded pageCount is 0, so every page is refused then too.
    if (page < 0 || page >= pageCount()) return;
    m_currentPage = page;
    m_highlighted.reset();
    showLoaded();
    m_gridScroll->verticalScrollBar()->setValue(0);
    // Once the new page is drawn, its first card takes the focus and the highlight.
    QTimer::singleShot(0, this, [this] {
        // The list may have changed before the timer fires, so the card and the stores are looked
        // up again rather than captured.
        if (!m_cards.isEmpty() && m_cards.value(0) && !pageStores().isEmpty()) highlight(0, true);
    });
}

bool InitializationScreen::eventFilter(QObject *watched, QEvent *event) {
    // Does not return here: the event goes on to the base class and the label still handles its
    // resize.
    if (watched == m_failureText && event->type() == QEvent::Resize) wrapFailureText(m_failureText);
    if (event->type() == QEvent::KeyPress && qobject_cast<StoreCard *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Left:
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Handed straight to the page and reported as handled, so neither the card nor the
        // scrolling grid acts on the same key. Other keys, Tab among them, go on to the card.
        case Qt::Key_Space: keyPressEvent(key); return true;
        default: break;
        }
    }
    return Refreshable<QWidget>::eventFilter(watched, event);
}

void InitializationScreen::keyPressEvent(QKeyEvent *event) {
    if (!m_stores.hasData() || m_stores.value().isEmpty()) {
        Refreshable<QWidget>::keyPressEvent(event);
        return;
    }
    const int k = int(pageStores().size());
    // A target outside the page is dropped and the highlight stays where it was, so Right on the
    // last card does not turn the page.
    const auto moveTo = [this, k](int position) {
        if (position >= 0 && position < k) highlight(position, true);
    };
    switch (event->key()) {
    // Positions run row by row, so Right at the end of a row goes to the first card of the next
    // one. With nothing highlighted, Right and Down start at 0, while Left and Up do nothing.
    case Qt::Key_Right:
        if (!m_highlighted) moveTo(0);
        else moveTo(*m_highlighted + 1);
        break;
    case Qt::Key_Left:
        if (m_highlighted) moveTo(*m_highlighted - 1);
        break;
    // The card below is kColumns positions further on. Above a gap in a short last row there is no
    // such card, and moveTo leaves the highlight alone.
    case Qt::Key_Down:
        if (!m_highlighted) moveTo(0);
        else moveTo(*m_highlighted + kColumns);
        break;
    case Qt::Key_Up:
        if (m_highlighted) moveTo(*m_highlighted - kColumns);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_highlighted && *m_highlighted < k) choose(*m_highlighted);
        break;
    default: Refreshable<QWidget>::keyPressEvent(event); return;
    }
    // Accepted even when nothing moved, so an arrow key at the edge does not travel on to a parent
    // widget.
    event->accept();
}

void InitializationScreen::choose(int position) {
    const QList<Location> stores = pageStores();
    if (position < 0 || position >= stores.size()) return;
    // The coroutine takes its own copy of the store, so turning the page or reloading the list
    // does not alter a choice under way.
    startDetached(handleStoreSelection(stores[position]), QStringLiteral("Choosing a store"));
}

void InitializationScreen::maybeChooseAutomatically() {
    // A store is chosen without the user only when the list holds exactly one. m_autoAttempted
    // limits this to a single try: after a failed one, a reload leaves the choice to the user.
    if (!m_stores.hasData() || m_stores.value().size() != 1 || m_autoAttempted || m_autoRunning) return;
    m_autoAttempted = true;
    m_autoRunning = true;
    // After the current frame (a timer of the page: it does not fire once the page is gone).
    QTimer::singleShot(0, this, [this, only = m_stores.value().first()] {
        // Uses the store copied when the timer was set, since m_stores may hold another list by
        // now.
        startDetached(chooseOnlyStore(only), QStringLiteral("Choosing the only store"));
    });
}

QCoro::Task<void> InitializationScreen::chooseOnlyStore(Location store) {
    const LifetimeGuard alive(this);
    co_await handleStoreSelection(std::move(store), true);
    // A failed set-up is shown by handleStoreSelection and does not come back as an exception, so
    // the flag below is cleared after success and failure alike. If the page is gone there is no
    // flag left to clear.
    if (!alive) co_return;
    m_autoRunning = false;
}

void InitializationScreen::closeProgressDialog() {
    // Does nothing when there is no dialog, as after a choice made while the page was hidden.
    if (m_progressDialog) closeModal(m_progressDialog);
    m_progressDialog = nullptr;
}

// Runs one choice from the progress dialog to its result. What a failure message needs from the
// page, its wording and its language, is taken before the set-up is awaited, because the page may
// be gone afterwards. Failures inside the try become one sentence, so success and failure share
// the closing of the dialog.
QCoro::Task<void> InitializationScreen::handleStoreSelection(Location store, bool isAutoSelection) {
    Q_UNUSED(isAutoSelection)
    const LifetimeGuard alive(this);
    if (!m_container) co_return;
    m_choosing = true;

    // A page that is not on screen sets the store up without a dialog.
    if (isVisible()) {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("storeInitializingDialog"));
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(16);
        auto *spinner = new ProgressSpinner(28, content);
        spinner->setColor(AppThemeData(this).colors().primary);
        row->addWidget(spinner);
        auto *label = textLabel("body", content);
        label->setText(vi(tx::kInitializing));
        row->addWidget(label, 1);
        // Kept so that closeProgressDialog can find the dialog, both at the end of the choice and
        // from the destructor. With dismissible false, closing it is left to them.
        m_progressDialog = content;
        DialogOptions options;
        options.dismissible = false;
        options.maxWidth = 420;
        // The dialog's task is passed as a parameter and so lives in the coroutine's own frame; a
        // capture would end with the temporary lambda while the dialog is still open. It runs
        // detached because the set-up must go on beside it.
        startDetached([](QCoro::Task<QVariant> dialog) -> QCoro::Task<void> { co_await std::move(dialog); }(
                                                           showDialog(this, content, options)),
                      QStringLiteral("Showing the store set-up"));
    }

    // Stays a null string as long as nothing fails, which is how the end of the method tells
    // success from failure.
    QString failure;
    const QString chooseFailed = localizedText(this, tx::kChooseFailed);
    const bool vietnamese = isVietnamese(this);
    try {
        ProviderContainer &container = *m_container;
        const auto sessions = container.read(sessionManagerProvider);
        const auto session = sessions->currentSession();
        if (!session) throw PlainError(QStringLiteral("No active session"));
        const QList<Location> stores = m_stores.hasValue() ? m_stores.value() : QList<Location>();
        if (stores.isEmpty()) throw PlainError(QStringLiteral("Locations not loaded"));
        // Taken once, so the save, the database and the sync all use the same account, even if
        // another one becomes current during the awaits.
        const QString accountKey = session->config().accountKey;
        const auto service = container.read(locationInitializationServiceProvider);
        const auto starter = container.read(offlineSyncStarterProvider);
        // Comes first, so when the load or the save fails, this choice opens no database and
        // starts no sync.
        co_await service->initializeLocation(accountKey, stores, store);
        // A closed window opens no database and starts no sync for the choice.
        if (!alive) co_return;
        co_await openDatabaseAndStartSync(starter, accountKey);
        if (!alive) co_return;
        // The sale screen's catalog, tables and discounts belong to the store just chosen.
        syncPosStoreScope(*m_container);
    } catch (...) {
        // Uses locals only, since the page may be gone when the exception arrives; alive is
        // checked right after.
        failure = failureSentence(chooseFailed, std::current_exception(), vietnamese);
    }
    if (!alive) co_return;

    // Closed before the signal, the change of route or the snack bar, so the dialog does not cover
    // what comes next.
    closeProgressDialog();
    m_choosing = false;
    if (failure.isNull()) {
        Q_EMIT selectionFinished(true);
        // Going on replaces this page.
        if (Router *router = Router::of(this)) router->go(AppPaths::home);
        co_return;
    }
    // A failure that arrives after the page has gone (a session that expired meanwhile sent the
    // user to the sign-in) belongs to no page the user sees; one shown here goes with the page.
    if (isVisible()) {
        // Text and host are kept so that withdrawFailure can take back this very message when the
        // page is hidden or destroyed.
        m_failureShown = failure;
        m_failureHost = SnackBarHost::of(this);
        showSnackBar(this, m_failureShown, SnackBarKind::failure);
    }
    // Sent even when the page is hidden and no message was shown, so a listener still learns that
    // the choice failed.
    Q_EMIT selectionFinished(false);
}

} // namespace qev
