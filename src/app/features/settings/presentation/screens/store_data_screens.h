#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qev {

class SettingsTopBar;

// The store data menu: its four pages, each pushed over the menu.
class StoreDataScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StoreDataScreen(QWidget *parent = nullptr);

protected:
    void applyTheme() override;

private:
    QList<QPushButton *> m_entries;
    QList<QLabel *> m_chevrons;
};

// One store data page: the store's counts, the confirmation e-mail, the hint and the delete
// button. The counts load one after the other when the page first shows, and again after a
// delete went through; a failed load shows a short failure line with a retry.
//
// Deleting is the owner's alone (the signed-in user's own record says so; a failure to ask counts
// as "not the owner", who sees a line saying so instead of the button). Products and customers
// are deleted only after a dialog that names what goes and its count and enables "Xóa" once the
// store's name is typed; the button takes no press while a delete runs. The transactions and
// whole-store pages have nothing to delete on the back office: their button says so, sending
// nothing.
class StoreDataPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    enum class Kind { products, customers, transactions, all };

    explicit StoreDataPage(Kind kind, QWidget *parent = nullptr);
    ~StoreDataPage() override;

    Kind kind() const { return m_kind; }
    struct CountRow {
        QString label;
        qint64 count = 0;
    };
    const QList<CountRow> &counts() const { return m_counts; }
    bool countsLoading() const { return m_countsLoading; }
    bool countsFailed() const { return m_countsFailed; }
    // None until the own record has been asked.
    std::optional<bool> isOwner() const { return m_owner; }
    bool isDeleting() const { return m_deleting; }

Q_SIGNALS:
    void countsEnded();
    void ownerKnown();
    void deleteEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> loadCounts();
    QCoro::Task<void> pressDelete();
    // Whether the user typed the store's name in the confirmation; `count` names how many go.
    QCoro::Task<bool> confirm(QString storeName, std::optional<qint64> count);
    void render();

    Kind m_kind;
    bool m_started = false;
    bool m_countsLoading = true;
    bool m_countsFailed = false;
    bool m_deleting = false;
    std::optional<bool> m_owner;
    QList<CountRow> m_counts;
    quint64 m_countsGeneration = 0;

    SettingsTopBar *m_bar;
    QWidget *m_countsBox;
    QVBoxLayout *m_countsLayout;
    QWidget *m_failureLine;
    QLabel *m_failureText;
    QPushButton *m_retry;
    QLabel *m_emailCaption;
    QLabel *m_email;
    QLabel *m_hint;
    QPushButton *m_delete;
    QLabel *m_ownerOnly;
    QList<QWidget *> m_countWidgets;
};

} // namespace qev
