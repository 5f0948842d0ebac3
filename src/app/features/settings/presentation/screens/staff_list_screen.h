#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/utils/latest_load.h"
#include "features/settings/presentation/shared/settings_failure_text.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace qev {

class SettingsFailureView;
class SettingsTopBar;

// The users of the current store with a search box. Everybody sees the list; only the owner (the
// signed-in user's own record says "user_type" "1") adds staff and opens a row for editing. The
// owner question is asked once, when the page first shows; a failed answer counts as "not the
// owner" and is not shown. The search waits 350 ms after the last change and sends the trimmed
// text; when searches overlap only the newest one's rows or failure show. A failed search shows
// its failure and a retry, not an empty list.
class StaffListScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{350};

    explicit StaffListScreen(QWidget *parent = nullptr);
    ~StaffListScreen() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    bool isOwner() const;
    QList<QPushButton *> rowButtons() const { return m_rowButtons; }

    // Searches with the box's text, trimmed.
    QCoro::Task<void> load();
    // The name a row shows: the full name (" (Chủ)" after the owner's), "—" for a staff member
    // without one.
    QString displayName(const QJsonObject &row) const;

Q_SIGNALS:
    void loadEnded();
    void bootstrapped();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QCoro::Task<void> bootstrap();
    void openUser(const QJsonObject &row);
    void render();
    void followWidth();
    // Why the list is not shown (none: it is), and its words in the language in force.
    void setFailure(std::optional<SettingsLoadFailure> failure);

    bool m_started = false;
    bool m_loading = true;
    std::optional<SettingsLoadFailure> m_failure;
    std::optional<QString> m_error;
    QList<QJsonObject> m_rows;
    std::optional<QString> m_currentUserType;
    LatestLoad m_loads;

    SettingsTopBar *m_bar;
    QPushButton *m_add;
    QLineEdit *m_search;
    QTimer *m_debounce;
    QStackedWidget *m_states;
    QWidget *m_loadingView;
    SettingsFailureView *m_errorView;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_listLayout;
    QList<QPushButton *> m_rowButtons;
};

} // namespace qev
