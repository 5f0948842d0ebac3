/*
 * Runs a searchable list whose loads come from typing, the first show, a retry, a pull or a closed
 * page. The subclass's load() goes through runLoad(), which takes a ticket in beginLoad() and, if
 * still the newest at the end, stores rows or a failure and calls render(). render() picks the one
 * page of the stack to show from the loading state, the failure and the row count. Row widgets are
 * rebuilt only when invalidateRows() has marked them stale, so a subclass that changes its rows
 * has to call it before the next render().
 */
#include "common_widgets/catalog_list_screen.h"

#include "common_widgets/catalog_page_scaffold.h"
#include "common_widgets/catalog_state_view.h"
#include "common_widgets/failure_line.h"
#include "common_widgets/list_load_failure.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/width_class.h"
#include "core/navigation/pending_save.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "localization/texts/layout_texts.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
// A task already finished when it is returned, for a caller that has to hand one back.
QCoro::Task<void> nothingToWaitFor() { co_return; }
} // namespace

// Tells of the load's end once it has ended, if the screen is still there.
QCoro::Task<void> CatalogListScreen::announceEnd(CatalogListScreen *screen, QCoro::Task<void> load) {
    // Taken before the wait, because the screen can be destroyed during it; afterwards the pointer
    // is used only if the guard still holds.
    const LifetimeGuard alive(screen);
    co_await std::move(load);
    if (alive) Q_EMIT screen->loadEnded();
}

CatalogListScreen::CatalogListScreen(Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(std::move(settings)) {
    const QString prefix = m_settings.objectPrefix;
    m_states = new QStackedWidget;
    m_states->setObjectName(prefix + QStringLiteral("States"));
    m_loadingPage = new QWidget(m_states);
    auto *loading = new QVBoxLayout(m_loadingPage);
    auto *spinner = new ProgressSpinner(32, m_loadingPage);
    spinner->setObjectName(prefix + QStringLiteral("Loading"));
    // One part of the spare height goes above the spinner and two below: of 300 spare pixels, 100
    // lie above it.
    loading->addStretch(1);
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch(2);
    m_states->addWidget(m_loadingPage);
    m_errorPage = new ListLoadFailure(prefix, m_settings.listName, m_states);
    m_errorPage->setRetryVisible(m_settings.retryOnFailure);
    // Shared by the error page and the line above the rows. refresh() is virtual, so a list that
    // drops a cached answer first does so on a retry too.
    const auto retry = [this] { startDetached(refresh(), QStringLiteral("Retrying ") + m_settings.objectPrefix); };
    connect(m_errorPage, &ListLoadFailure::retryRequested, this, retry);
    m_states->addWidget(m_errorPage);
    m_emptyView = new CatalogStateView(m_states);
    m_emptyView->setObjectName(prefix + QStringLiteral("Empty"));
    m_states->addWidget(m_emptyView);

    m_listScroll = new QScrollArea(m_states);
    m_listScroll->setObjectName(prefix + QStringLiteral("Scroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    m_listScroll->setFocusPolicy(Qt::NoFocus);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listScroll->viewport()->setAutoFillBackground(false);
    m_listHost = new QWidget;
    m_listHost->setObjectName(prefix + QStringLiteral("Cards"));
    // The selectors name the two objects, so the page's background shows through them while the
    // cards inside keep their own.
    m_listScroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1Scroll, QWidget#%1Cards { background: transparent; }").arg(prefix));
    m_listLayout = new QVBoxLayout(m_listHost);
    // The stretch stays the last item and keeps a short list at the top; rebuildRows() inserts
    // rows and dividers ahead of it.
    m_listLayout->addStretch(1);
    m_listScroll->setWidget(m_listHost);
    m_states->addWidget(m_listScroll);

    // A reload that failed over rows kept shown says so above them.
    m_failureLine = new FailureLine(prefix + QStringLiteral("Failure"));
    connect(m_failureLine, &FailureLine::retryRequested, this, retry);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(8);
    bodyColumn->addWidget(m_failureLine);
    bodyColumn->addWidget(m_states, 1);

    CatalogPageScaffold::Settings scaffold;
    scaffold.body = body;
    if (m_settings.title) scaffold.title = localizedText(this, *m_settings.title);
    scaffold.searchHint = localizedText(this, m_settings.searchHint);
    scaffold.addLabel = localizedText(this, m_settings.addLabel);
    scaffold.addAction = [this] { addPressed(); };
    if (m_settings.showBackButton)
        scaffold.backAction = [this] {
            if (Router *router = Router::of(this)) router->pop();
        };
    scaffold.background = m_settings.background;
    m_scaffold = new CatalogPageScaffold(std::move(scaffold), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);

    // Only the cards can be pulled: the other states are left through a search or a reload.
    m_pull = new PullToRefresh(
        m_listScroll, [this] { return refresh(); }, this);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounce);
    QLineEdit *search = m_scaffold->searchField();
    // Starting a running timer restarts it: keys at 0, 100 and 200 ms lead to one load, at about
    // 550 ms.
    connect(search, &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    // It restarts the same timer, so a key that changes the text and moves the cursor still leads
    // to one load.
    if (m_settings.cursorMovesSearch)
        connect(search, &QLineEdit::cursorPositionChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this,
            [this] { startDetached(load(currentSearch()), QStringLiteral("Searching ") + m_settings.objectPrefix); });

    // Nothing is shown before the first load but its progress. (The rows are the subclass's, not
    // there yet: no render() here.)
    m_states->setCurrentWidget(m_loadingPage);
    // A virtual call made here could not reach a subclass's override, and the qualified names make
    // that plain. retranslate() calls the pure virtual rowCount() only when there is a failure,
    // and there is none yet.
    CatalogListScreen::retranslate();
    CatalogListScreen::applyTheme();
}

CatalogListScreen::~CatalogListScreen() = default;

QCoro::Task<void> CatalogListScreen::refresh() { return load(currentSearch()); }

void CatalogListScreen::setFailure(std::exception_ptr error) {
    // The failure and its sentence are set and cleared together, so code that finds m_failure set
    // may read *m_error. The parameter is a copy, which lets retranslate() pass m_failure itself.
    m_failure = std::move(error);
    if (m_failure) m_error = listLoadFailureText(this, m_settings.listName, m_failure);
    else m_error.reset();
}

QString CatalogListScreen::currentSearch() const { return m_scaffold->searchField()->text().trimmed(); }

QCoro::Task<void> CatalogListScreen::reloadIfAdded(QCoro::Task<std::optional<bool>> sheet) {
    const LifetimeGuard alive(this);
    const std::optional<bool> added = co_await std::move(sheet);
    // An empty answer and false both differ from true, so either ends here without a load.
    if (!alive || added != true) co_return;
    co_await load(currentSearch());
}

QCoro::Task<void> CatalogListScreen::openAndReload(QString location) {
    Router *router = Router::of(this);
    if (!router) co_return;
    co_await reloadAfterPage(router->push(location));
}

QCoro::Task<void> CatalogListScreen::reloadAfterPage(QCoro::Task<QVariant> page) {
    const LifetimeGuard alive(this);
    const QVariant closedWith = co_await std::move(page);
    if (!alive) co_return;
    co_await load(currentSearch());
    // Left while it saved: the save's outcome shows here once it has ended, with the rows as the
    // back office then holds them.
    const std::shared_ptr<PendingSave> pending = PendingSave::of(closedWith);
    // A page that closed with no save under way needs only the one reload above.
    if (!pending) co_return;
    co_await PendingSave::ended(pending);
    // The screen may have gone during the reload or during this wait; since the reload only local
    // values were used.
    if (!alive) co_return;
    showSnackBar(this, pending->message());
    co_await load(currentSearch());
}

void CatalogListScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_firstLoadStarted) return;
    // The first load starts once the first frame is up. A page shown only for a moment (a parent
    // page built under the one navigated to) loads when it is shown for real.
    QTimer::singleShot(0, this, [this] {
        // The flag is set here, not when the timer starts, so a page hidden again before this runs
        // gets another chance at its next show. If two shows queue two calls, the second finds the
        // flag set.
        if (m_firstLoadStarted || !isVisible()) return;
        m_firstLoadStarted = true;
        startDetached(load(QString()), QStringLiteral("Loading ") + m_settings.objectPrefix);
    });
}

QCoro::Task<void> CatalogListScreen::skipLoad() {
    // This comes before render(), which would show the progress page if a load still counted as
    // running over an empty list.
    m_loads.abandon();
    setFailure(nullptr);
    invalidateRows();
    render();
    // The signal goes out before the caller receives the task, so a listener has to be connected
    // before the load is asked for.
    Q_EMIT loadEnded();
    return nothingToWaitFor();
}

LatestLoad::Ticket CatalogListScreen::beginLoad() {
    // The ticket comes first so that render() below already sees a load running and, with no rows,
    // shows the progress page.
    const LatestLoad::Ticket ticket = m_loads.begin();
    // Loading, without the last failure; the rows shown stay.
    setFailure(nullptr);
    render();
    return ticket;
}

// Only marks the rows. Inside runLoad()'s `take` is a good place to call it, as render() follows
// at once; without the mark the old widgets stay.
void CatalogListScreen::invalidateRows() { m_rowsStale = true; }

// Does nothing by default, for rows that look the same at every width.
void CatalogListScreen::setRowCompact(QWidget *, bool) {}

void CatalogListScreen::render() {
    const bool empty = rowCount() == 0;
    QWidget *page = m_listScroll;
    // The order of the tests matters: with no rows, a running load hides a failure, and a failure
    // hides the empty state. With three rows, a failed reload leaves the list in view.
    if (m_loads.isLoading() && empty) page = m_loadingPage;
    else if (m_error && empty) page = m_errorPage;
    else if (empty) page = m_emptyView;
    // Any other page clears the error page's failure, so that it does not keep an old one.
    m_errorPage->setFailure(page == m_errorPage ? m_failure : nullptr);
    // Rows kept over a failed reload: the failure shows above them, with its retry.
    m_failureLine->setFailure(m_error && !empty ? *m_error : QString());
    // With no rows this removes the widgets of the former ones, so rowWidgets() is empty as well.
    if (page == m_listScroll || empty) rebuildRows();
    m_states->setCurrentWidget(page);
}

bool CatalogListScreen::isCompact() const { return widthClassOf(this) == WidthClass::mobile; }

void CatalogListScreen::rebuildRows() {
    // render() runs at both the start and the end of a load; unchanged rows keep their widgets.
    if (!m_rowsStale) return;
    m_rowsStale = false;
    const bool compact = isCompact();
    // Painting is held back until every row is in place, so no half-built list is seen.
    m_listHost->setUpdatesEnabled(false);
    for (QWidget *row : std::as_const(m_rows)) {
        m_listLayout->removeWidget(row);
        // Deletion waits for the event loop, since a signal from this very row may have led here.
        row->deleteLater();
    }
    for (QWidget *divider : std::as_const(m_dividers)) {
        m_listLayout->removeWidget(divider);
        divider->deleteLater();
    }
    m_rows.clear();
    m_dividers.clear();
    const qsizetype count = rowCount();
    m_rows.reserve(count);
    // Counts layout items, while `i` counts rows: with dividers, row 2 goes in at position 4.
    int position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (m_settings.dividedRows && i > 0) {
            auto *divider = new QFrame(m_listHost);
            divider->setFrameShape(QFrame::NoFrame);
            divider->setFixedHeight(1);
            // The frame draws no border of its own; its filled background, 1 pixel high, is the
            // line.
            divider->setAutoFillBackground(true);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, AppThemeData(this).colors().borderVariant);
            divider->setPalette(palette);
            m_listLayout->insertWidget(position++, divider);
            m_dividers << divider;
        }
        QWidget *row = buildRow(i);
        row->setParent(m_listHost);
        row->setObjectName(QStringLiteral("%1_%2").arg(m_settings.cardName).arg(i));
        // event() tells only the rows that exist at that moment, so a new row learns the current
        // form here.
        setRowCompact(row, compact);
        m_listLayout->insertWidget(position++, row);
        m_rows << row;
    }
    m_listHost->setUpdatesEnabled(true);
}

void CatalogListScreen::retranslate() {
    if (m_settings.title) m_scaffold->setTitle(localizedText(this, *m_settings.title));
    m_scaffold->setSearchHint(localizedText(this, m_settings.searchHint));
    m_scaffold->setAddLabel(localizedText(this, m_settings.addLabel));
    m_listScroll->setAccessibleName(localizedText(this, m_settings.listName));
    // The failure in the language now in force (the error page words its own).
    if (m_failure) {
        setFailure(m_failure);
        // The same choice as in render(), which does not run on a change of language: the line
        // speaks only above rows.
        m_failureLine->setFailure(rowCount() > 0 ? *m_error : QString());
    }
    m_emptyView->set(m_settings.emptyIcon, localizedText(this, m_settings.emptyText),
                     AppThemeData(this).colors().textSecondary);
}

void CatalogListScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The constructor put the spinner on this page. findChild() would return null if it were moved
    // elsewhere, and this call would crash.
    m_loadingPage->findChild<ProgressSpinner *>()->setColor(colors.primary);
    // The view takes icon, text and colour in one call, so a change of theme passes the text
    // again, as retranslate() passes the colour.
    m_emptyView->set(m_settings.emptyIcon, localizedText(this, m_settings.emptyText), colors.textSecondary);
    // A divider gets its colour when it is built, so those already in the list are recoloured
    // here.
    for (QWidget *divider : std::as_const(m_dividers)) {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, colors.borderVariant);
        divider->setPalette(palette);
    }
}

bool CatalogListScreen::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        const bool compact = isCompact();
        if (m_settings.dividedRows) {
            // Flush rows use the full width in every width class; only the space of 16 below the
            // last one remains.
            m_listLayout->setSpacing(0);
            m_listLayout->setContentsMargins(0, 0, 0, 16);
        } else {
            // A gap of 10 between cards on mobile, 12 otherwise; cards on mobile keep off the edges.
            m_listLayout->setSpacing(compact ? 10 : 12);
            m_listLayout->setContentsMargins(compact ? 12 : 0, 2, compact ? 12 : 0, 16);
        }
        for (QWidget *row : std::as_const(m_rows)) setRowCompact(row, compact);
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
