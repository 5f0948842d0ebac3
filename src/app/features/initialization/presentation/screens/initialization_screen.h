#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/account/location.h"
#include "core/providers/async_value.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class SnackBarHost;
class ElidedLabel;
class ProgressSpinner;
class ProviderContainer;
class StoreCard;

// The page "/initialization": a signed-in owner chooses the store to work in. Stores show as
// cards, 20 to a page and 4 to a row, chosen with the mouse or the keyboard (arrows move, Enter
// or Space choose); a single store is chosen without asking. Choosing saves the store, opens the
// account's offline database, starts sync and goes to "/home". The page speaks Vietnamese; a
// failure (of the list, with a Retry button, or of a choice) is said in the application's
// language.
class InitializationScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kColumns = 4;

    explicit InitializationScreen(ProviderContainer *container, QWidget *parent = nullptr);
    ~InitializationScreen() override;

    int currentPage() const { return m_currentPage; }
    int pageCount() const;
    std::optional<int> highlightedPosition() const { return m_highlighted; }
    // The stores of the current page.
    QList<Location> pageStores() const;
    bool isChoosing() const { return m_choosing; }

    // Makes `store` the account's store (see the class comment); completes when the choice has
    // succeeded or failed. A failure shows in a red snack bar and leaves the page as it was.
    QCoro::Task<void> handleStoreSelection(Location store, bool isAutoSelection = false);
    void changePage(int page);

Q_SIGNALS:
    // A choice ended; on success the page has moved on to "/home".
    void selectionFinished(bool succeeded);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStores(const AsyncValue<QList<Location>> &stores);
    // The failed load's reason, in the application's language.
    void showFailureReason();
    void showLoaded();
    void highlight(std::optional<int> position, bool focusCard);
    StoreCard *cardAt(int position);
    void maybeChooseAutomatically();
    QCoro::Task<void> chooseOnlyStore(Location store);
    void choose(int position);
    QWidget *buildFailureCard();
    QWidget *buildEmptyCard();
    void closeProgressDialog();
    // Takes this page's failure message off the window when the page goes: it is about a choice
    // on this page, not about the page that follows.
    void withdrawFailure();

    QPointer<ProviderContainer> m_container;
    AsyncValue<QList<Location>> m_stores;
    int m_currentPage = 0;
    std::optional<int> m_highlighted;
    bool m_autoAttempted = false;
    bool m_autoRunning = false;
    bool m_choosing = false;

    QVBoxLayout *m_column;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_hint;
    QStackedWidget *m_body;
    ProgressSpinner *m_loading;
    QWidget *m_failure;
    QLabel *m_failureTitle;
    QLabel *m_failureText;
    QLabel *m_failureIcon;
    QPushButton *m_retry;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QWidget *m_loaded;
    QScrollArea *m_gridScroll;
    QWidget *m_gridHost;
    QGridLayout *m_grid;
    QWidget *m_pageBar;
    QToolButton *m_previous;
    QLabel *m_pageLabel;
    QToolButton *m_next;
    QHash<int, StoreCard *> m_cards;
    QPointer<QWidget> m_progressDialog;
    QPointer<SnackBarHost> m_failureHost;
    QString m_failureShown;
};

} // namespace qev
