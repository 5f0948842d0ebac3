#pragma once

#include "common_widgets/catalog_icons.h"
#include "common_widgets/ui_refresh.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/utils/latest_load.h"
#include "localization/app_localizations.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace qev {

class CatalogPageScaffold;
class CatalogStateView;
class FailureLine;
class ListLoadFailure;
class PullToRefresh;

// What every searchable list (products, discounts, toppings, customers, customer groups, staff)
// shares: the page scaffold with its title, search field, add control and, on tablet and mobile, a
// back control; the search that waits 350 ms for the typing to pause and then loads with the
// trimmed text; the first load once the screen is shown; and the list area, which shows the first
// that applies: a progress indicator while loading with no rows; the failure's sentence (what
// failed, then why, in the page's language; ListLoadFailure) and a retry when asked for, where the
// rows would be, never the empty state; the empty state; the rows (spaced cards, or flush rows
// with a thin divider between them), which can be pulled to refresh. A failed reload keeps the
// rows shown, with a line above them that says it failed and offers a retry ("<prefix>FailureLine").
// When loads overlap, only the newest one's rows or failure show.
//
// A list subclass keeps its rows, says how to load them (load()), how many there are and what
// widget shows each. The subclass's load() calls skipLoad() when it cannot ask the back office (no
// session or store) and runLoad() otherwise.
class CatalogListScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{350};

    struct Settings {
        bool showBackButton = false;
        // Names the list's parts "<prefix>States", "<prefix>Loading", "<prefix>Error",
        // "<prefix>Empty", "<prefix>Scroll" and "<prefix>Cards".
        QString objectPrefix;
        // Names the rows "<cardName>_<index>".
        QString cardName;
        // Flush rows with a thin divider between them, rather than spaced cards.
        bool dividedRows = false;
        // A failed load over an empty list offers a retry (a button under the failure's text).
        bool retryOnFailure = false;
        // The page's background; the theme's page background when none.
        std::optional<QColor> background;
        std::optional<LocalizedText> title;
        LocalizedText searchHint{"", ""};
        LocalizedText addLabel{"", ""};
        LocalizedText listName{"", ""};
        LocalizedText emptyText{"", ""};
        CatalogIcon emptyIcon = CatalogIcon::box;
        // Whether moving the search field's cursor counts as a change of the search, as a change
        // of its text does.
        bool cursorMovesSearch = false;
    };

    ~CatalogListScreen() override;

    bool showBackButton() const { return m_settings.showBackButton; }
    bool isLoading() const { return m_loads.isLoading(); }
    const std::optional<QString> &errorText() const { return m_error; }
    QList<QWidget *> rowWidgets() const { return m_rows; }

    // Loads the list for `searchText` (sent as given; callers trim it); completes when that load
    // has ended, whether its outcome showed or a newer load's did.
    virtual QCoro::Task<void> load(QString searchText) = 0;
    // What a pull and a retry run: loads the current search again. A list whose loads may answer
    // from a cache drops the cached answer first.
    virtual QCoro::Task<void> refresh();

Q_SIGNALS:
    // After every load that ended (or was skipped for want of a session), shown or not.
    void loadEnded();

protected:
    CatalogListScreen(Settings settings, QWidget *parent = nullptr);

    // The rows: how many, the widget of one (built anew, its click connected by the subclass), and
    // what the add control does.
    virtual qsizetype rowCount() const = 0;
    virtual QWidget *buildRow(qsizetype index) = 0;
    // The window became narrow (mobile) or wide: rows that have a compact form take it.
    virtual void setRowCompact(QWidget *row, bool compact);
    virtual void addPressed() = 0;
    // The rows changed (or what they show): their widgets are built again when next shown.
    void invalidateRows();

    // The search text as the list loads with it: the field's text, trimmed.
    QString currentSearch() const;
    // Waits for a create sheet and loads the list again (with the search text) when it answered
    // true, that is when something was added.
    QCoro::Task<void> reloadIfAdded(QCoro::Task<std::optional<bool>> sheet);
    // Opens `location` (an edit page) on top and, once it has closed, loads the list again
    // whatever the page did: the list may have changed under it. When the page was left while it
    // saved, the save's message shows once it has ended, and the list loads again.
    QCoro::Task<void> openAndReload(QString location);
    // The same for a page pushed by the caller (`page` completes when it closes).
    QCoro::Task<void> reloadAfterPage(QCoro::Task<QVariant> page);
    CatalogPageScaffold *scaffold() const { return m_scaffold; }

    // Ends a load that cannot ask the back office: the rows were cleared by the caller, the list
    // shows its empty state, and the outcome of loads still running is dropped.
    QCoro::Task<void> skipLoad();
    // Runs `fetch` as the newest load: the list is loading (its rows stay), and when `fetch` ends
    // while still the newest, `take` gets its value or the failure's text shows.
    template<typename T>
    QCoro::Task<void> runLoad(QCoro::Task<T> fetch, std::function<void(T)> take);

    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    static QCoro::Task<void> announceEnd(CatalogListScreen *screen, QCoro::Task<void> load);
    LatestLoad::Ticket beginLoad();
    // Keeps the newest load's failure (none clears it) and its sentence,
    // "Could not load the <list>: <why>" in the page's language (listLoadFailureText).
    void setFailure(std::exception_ptr error);
    void render();
    void rebuildRows();
    bool isCompact() const;

    Settings m_settings;
    std::exception_ptr m_failure;
    std::optional<QString> m_error;
    LatestLoad m_loads;
    bool m_firstLoadStarted = false;
    bool m_rowsStale = true;

    CatalogPageScaffold *m_scaffold;
    QTimer *m_debounce;
    QStackedWidget *m_states;
    QWidget *m_loadingPage;
    ListLoadFailure *m_errorPage;
    FailureLine *m_failureLine;
    CatalogStateView *m_emptyView;
    QScrollArea *m_listScroll;
    QWidget *m_listHost;
    QVBoxLayout *m_listLayout;
    PullToRefresh *m_pull;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_dividers;
};

template<typename T>
QCoro::Task<void> CatalogListScreen::runLoad(QCoro::Task<T> fetch, std::function<void(T)> take) {
    const LatestLoad::Ticket ticket = beginLoad();
    QCoro::Task<void> applied = applyIfLatest<T, CatalogListScreen>(
        this, m_loads, ticket, std::move(fetch), [this, take = std::move(take)](LoadOutcome<T> outcome) {
            if (outcome.error) setFailure(outcome.error);
            else take(std::move(*outcome.value));
            render();
        });
    return announceEnd(this, std::move(applied));
}

} // namespace qev
