/*
 * Fetches the products linked to one topping and shows one of four stacked pages: progress,
 * failure, empty text or rows. The first show, the retry button and the pull gesture all go
 * through load(), which sets m_loading, m_error and m_rows and then calls render() to choose the
 * page from them. Each request carries a ticket from m_loads, so that overlapping loads can be
 * told apart. State is changed first, then rendered, and loadEnded is emitted last, so a listener
 * finds the page already up to date.
 */
#include "features/products/presentation/screens/topping_linked_products_screen.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/list_load_failure.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/widgets/catalog_edit_pages.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "localization/texts/topping_texts.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// Caps both the header and the card of rows, so that they keep to the same column in a wide
// window.
constexpr int kColumnWidth = 720;

// Lets load(), which is a plain function and not a coroutine, return a task on the path that sends
// no request.
QCoro::Task<void> nothingToWaitFor() { co_return; }

QLabel *centredText(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(16);
    return label;
}
} // namespace

ToppingLinkedProductsScreen::ToppingLinkedProductsScreen(QString toppingId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_toppingId(std::move(toppingId)) {
    setObjectName(QStringLiteral("toppingLinkedProductsScreen"));
    // Has the page paint its palette's Window colour, which applyTheme() sets; the scroll area on
    // top is transparent to let it show.
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 0);
    outer->setSpacing(8);

    m_back = catalogHeaderControl(QStringLiteral("toppingLinkedBack"));
    // The right side balances the back control so that the title stays centred.
    auto *balance = new QWidget;
    balance->setFixedSize(40, 40);
    m_header = new CatalogFormHeader(m_back, balance, 18, this);
    m_header->titleLabel()->setObjectName(QStringLiteral("toppingLinkedTitle"));
    auto *headerRow = new QHBoxLayout;
    m_header->setMaximumWidth(kColumnWidth);
    // The header takes nearly all the width up to its maximum, and the side stretches share the
    // rest. With 968 px available it stops at 720 and about 124 px remain on each side; with 368
    // px the sides shrink to almost nothing.
    headerRow->addStretch(1);
    headerRow->addWidget(m_header, 1000);
    headerRow->addStretch(1);
    outer->addLayout(headerRow);

    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("toppingLinkedStates"));
    // Must stay the first page added, because render() finds it by index 0 and not through a
    // member.
    auto *loadingPage = new QWidget(m_states);
    auto *loading = new QVBoxLayout(loadingPage);
    m_spinner = new ProgressSpinner(32, loadingPage);
    m_spinner->setObjectName(QStringLiteral("toppingLinkedLoading"));
    // Stretches of 1 and 2 put the spinner above the middle: of 600 px to spare, about 200 go
    // above it and 400 below.
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(2);
    m_states->addWidget(loadingPage);
    // A failed load says so where the products would be, with a retry.
    m_failure = new ListLoadFailure(QStringLiteral("toppingLinked"), texts::toppings::kLinkedProductList, m_states);
    connect(m_failure, &ListLoadFailure::retryRequested, this,
            [this] { startDetached(load(), QStringLiteral("Loading a topping's products again")); });
    m_states->addWidget(m_failure);
    m_emptyText = centredText(m_states, "toppingLinkedEmpty");
    m_states->addWidget(m_emptyText);

    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("toppingLinkedScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("toppingLinkedScrolled"));
    auto *scrolledLayout = new QHBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 16);
    m_listHost = new QFrame;
    m_listHost->setObjectName(QStringLiteral("toppingLinkedRows"));
    m_listHost->setProperty(ThemeProperty::card.data(), true);
    m_listHost->setMaximumWidth(kColumnWidth);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(16, 4, 16, 4);
    m_list->setSpacing(0);
    // AlignTop keeps the card as tall as its rows instead of filling the viewport. With no
    // horizontal flag it still takes the full width up to its maximum and is centred beyond that.
    scrolledLayout->addWidget(m_listHost, 0, Qt::AlignTop);
    m_scroll->setWidget(scrolled);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#toppingLinkedScroll, QWidget#toppingLinkedScrolled { "
                                           "background: transparent; }"));
    m_states->addWidget(m_scroll);
    outer->addWidget(m_states, 1);

    m_pull = new PullToRefresh(
        m_scroll, [this] { return load(); }, this);
    connect(m_back, &QToolButton::clicked, this, [this] { catalogroutes::pop(this); });

    // These need every widget above. m_loading starts as true, so the render() that ends the
    // constructor shows the progress page before any load has begun.
    retranslate();
    applyTheme();
    render();
}

ToppingLinkedProductsScreen::~ToppingLinkedProductsScreen() = default;

void ToppingLinkedProductsScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_firstLoadStarted) return;
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] {
        // Checked again because time has passed since the show event. Showing, hiding and showing
        // the page quickly can queue two of these calls: the first starts the load and the second
        // stops here. A page hidden by now leaves the flag unset, so its next show tries again.
        if (m_firstLoadStarted || isHidden()) return;
        m_firstLoadStarted = true;
        startDetached(load(), QStringLiteral("Loading a topping's products"));
    });
}

// Runs up to its return statement directly in the caller, so the progress page is set before the
// caller gets the task. Without a scope even loadEnded is emitted before the return; a listener
// must be connected beforehand.
QCoro::Task<void> ToppingLinkedProductsScreen::load() {
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!scope) {
        // Gives up a load still under way, whose late reply would otherwise belong to a session
        // that is gone. With no error and no rows, render() then falls through to the empty text.
        m_loads.abandon();
        m_loading = false;
        m_error.reset();
        m_failure->setFailure(nullptr);
        m_rows.clear();
        render();
        Q_EMIT loadEnded();
        return nothingToWaitFor();
    }
    // Identifies this load to applyIfLatest, for instance when a pull starts another one before
    // the reply is in.
    const LatestLoad::Ticket ticket = m_loads.begin();
    m_loading = true;
    m_error.reset();
    m_failure->setFailure(nullptr);
    render();
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    QCoro::Task<QList<ToppingLinkedProductRow>> fetch = source->getLinkedProducts(scope->accountKey, scope->locationId,
                                                                                  m_toppingId);
    return applyIfLatest<QList<ToppingLinkedProductRow>, ToppingLinkedProductsScreen>(
        this, m_loads, ticket, std::move(fetch), [this](LoadOutcome<QList<ToppingLinkedProductRow>> outcome) {
            m_loading = false;
            if (!outcome.error) {
                // The value is read only when there is no error, the one case in which it may be
                // dereferenced.
                m_rows = std::move(*outcome.value);
            } else {
                try {
                    // The outcome carries the error as an exception pointer, so it is thrown again
                    // here to sort it by type.
                    std::rethrow_exception(outcome.error);
                } catch (const NotFoundException &) {
                    // The back office's way of saying that no product offers the topping.
                    m_rows.clear();
                } catch (...) {
                    // setFailure() must come before text() is read, as m_error is a copy of that
                    // text. m_rows is left as it was: the failure page hides it, but rows() still
                    // returns the list of the last load that succeeded.
                    m_failure->setFailure(std::current_exception());
                    m_error = m_failure->text();
                }
            }
            render();
            Q_EMIT loadEnded();
        });
}

// Reads the names back from the layout, not from m_rows, and gives an empty list while another
// page is showing. The cast passes over the dividers: three products make five layout items and
// three names.
QStringList ToppingLinkedProductsScreen::shownNames() const {
    QStringList names;
    if (m_states->currentWidget() != m_scroll) return names;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto *label = qobject_cast<ElidedLabel *>(m_list->itemAt(i)->widget())) names << label->text();
    return names;
}

void ToppingLinkedProductsScreen::render() {
    // The tests run in order of precedence: loading hides an earlier error or list, an error hides
    // rows kept from before, and the list shows only when neither applies and it has rows.
    QWidget *page = m_scroll;
    if (m_loading) page = m_states->widget(0);
    else if (m_error) page = m_failure;
    else if (m_rows.isEmpty()) page = m_emptyText;
    if (page == m_scroll) {
        // takeAt() hands over the layout item, and deleting that does not delete its widget, so
        // both are released. The widgets go through deleteLater(), which waits for the event loop.
        while (QLayoutItem *item = m_list->takeAt(0)) {
            if (QWidget *widget = item->widget()) widget->deleteLater();
            delete item;
        }
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            // Dividers go between rows only, so three rows get two and a single row gets none.
            if (i > 0) m_list->addWidget(toppingDivider(m_listHost));
            auto *name = new ElidedLabel(m_listHost);
            name->setObjectName(QStringLiteral("toppingLinkedRow_%1").arg(i));
            name->setText(m_rows[i].productName);
            name->setContentsMargins(0, 12, 0, 12);
            QFont font = name->font();
            font.setPixelSize(15);
            name->setFont(font);
            m_list->addWidget(name);
        }
        // The dividers were just created, after the last applyTheme(), so they have to be styled
        // here too.
        styleToppingDividers(m_listHost);
    }
    m_states->setCurrentWidget(page);
}

void ToppingLinkedProductsScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_back->setToolTip(text(texts::toppings::kBack));
    m_back->setAccessibleName(text(texts::toppings::kBack));
    m_header->setTitle(text(texts::toppings::kAppliedProducts));
    m_emptyText->setText(text(texts::toppings::kNoLinkedProducts));
    m_scroll->setAccessibleName(text(texts::toppings::kLinkedProductList));
    // m_error is a copy of the failure's text and would stay in the old language; it is taken
    // again only when there is an error, so none appears by a change of language.
    if (m_error) m_error = m_failure->text();
}

void ToppingLinkedProductsScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    background.setColor(QPalette::Window, productsPageBackground(this));
    setPalette(background);
    m_spinner->setColor(colors.primary);
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(colors.textSecondary)));
    styleToppingDividers(this);
}

} // namespace qev
