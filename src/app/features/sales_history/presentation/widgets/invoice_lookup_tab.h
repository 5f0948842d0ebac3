#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/sales_history/domain/models/invoice.h"

#include <QDate>

#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace qev {
class FailureLine;
class IconLineEdit;
class ProgressSpinner;
} // namespace qev

namespace qev::saleshistory {

class InvoiceLookupListModel;

// The hub's lookup tab: the search field (Enter searches, typing alone does not), a band with the
// range's first day, and below it the progress, the search's error, "no results" or the invoices
// (sorted by the hub); the invoices of the last search that went through stay after a failed one,
// under a line with the failure and "Thử lại". A row, clicked or entered, asks for its invoice's
// detail. Shows what it is given; owns nothing but its widgets.
class InvoiceLookupTab : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit InvoiceLookupTab(QWidget *parent = nullptr);

    // `invoices` sorted newest first (set only when they changed: the list keeps its scroll then).
    // `keepsInvoices`: the invoices set are the page's last good answer, shown over a failure.
    void setLoading(bool loading, const std::optional<QString> &error, bool keepsInvoices = false);
    void setInvoices(const QList<Invoice> &invoices);
    void setStartDate(const QDate &date);
    void clearSearch();
    QString searchText() const;

    QListView *list() const { return m_list; }
    InvoiceLookupListModel *model() const { return m_model; }

Q_SIGNALS:
    void searchSubmitted(const QString &text);
    void retryRequested();
    void invoiceOpened(const QString &invoiceId);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showBody();

    IconLineEdit *m_search;
    QLabel *m_dateBand;
    FailureLine *m_failureLine;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QLabel *m_error;
    QWidget *m_errorPage;
    QLabel *m_empty;
    QListView *m_list;
    InvoiceLookupListModel *m_model;
    QList<QWidget *> m_dividers;
    QDate m_startDate;
    bool m_loading = false;
    bool m_keepsInvoices = false;
    std::optional<QString> m_errorText;
};

} // namespace qev::saleshistory
