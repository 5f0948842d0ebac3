#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/async_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qev {

class CustomerPageHeader;
class ProgressSpinner;
class RetryButton;

// One customer of the store: the name (upper-cased) and group at the top with an edit button, an
// expandable block of contact details and notes, and tabs whose first shows the total purchases,
// the number of orders and the last purchase. It follows the record and count entries of the
// customer (customerDetailRawProvider, customerOrderCountProvider) for the account and store in
// force; a pull reloads both, and while they reload what was shown stays. A record that could not
// be loaded says so in the shop's language ("Không tải được thông tin khách hàng: <reason>") with a
// back arrow and "Thử lại" / "Retry", which loads both again; a customer the back office does not
// have says so without a retry; a count that cannot be read shows "—".
class CustomerDetailScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit CustomerDetailScreen(QString customerId, QWidget *parent = nullptr);

    // Whether the record entry has finished loading once.
    bool hasLoaded() const { return m_record.has_value(); }

Q_SIGNALS:
    // After the record or the count changed on the page.
    void shown();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void reload();
    void render();
    QWidget *infoRow(const QString &name, QLabel *&label, QLabel *&value);
    QWidget *statRow(const QString &name, QLabel *&label, QLabel *&value);

    QString m_customerId;
    bool m_started = false;
    bool m_expanded = true;
    // The record entry's last outcome: a record, none, or a failure's text.
    std::optional<AsyncValue<std::optional<QJsonObject>>> m_record;
    std::optional<AsyncValue<std::optional<qint64>>> m_count;

    QStackedWidget *m_pages;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QWidget *m_messagePage;
    QToolButton *m_messageBack;
    QLabel *m_message;
    RetryButton *m_retry;
    QWidget *m_detailPage;
    CustomerPageHeader *m_header;
    QToolButton *m_edit;
    QScrollArea *m_scroll;
    QToolButton *m_infoToggle;
    QWidget *m_infoBody;
    QLabel *m_phoneLabel, *m_phone, *m_addressLabel, *m_address, *m_emailLabel, *m_email, *m_notesLabel, *m_notes;
    QTabBar *m_tabs;
    QStackedWidget *m_tabPages;
    QLabel *m_totalLabel, *m_total, *m_countLabel, *m_countValue, *m_lastLabel, *m_last;
    QList<QLabel *> m_comingSoon;
};

} // namespace qev
