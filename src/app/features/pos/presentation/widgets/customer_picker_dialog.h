#pragma once

#include "common_widgets/icon_line_edit.h"
#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/pos/domain/models/pos_customer.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace qev {

class LoadStateStack;

// One customer of the picker: a round avatar with the name's first letter, the name ("Khach le"
// when empty) and the phone ("Chưa có điện thoại" when empty).
class CustomerRow : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    explicit CustomerRow(PosCustomer customer, QWidget *parent = nullptr);

    const PosCustomer &customer() const { return m_customer; }
    QString avatarLetter() const;
    QString phoneText() const;

    QSize sizeHint() const override { return {320, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PosCustomer m_customer;
};

// "Chọn khách hàng": searches the store's customers by name or phone as the cashier types (one
// search per change of the text, as typed) and lists the first 20 of the latest search; a late
// answer to an earlier text is never shown. A tap on a row answers that customer.
class CustomerPickerDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    CustomerPickerDialog(ProviderContainer &container, std::function<void(const PosCustomer &)> onPicked,
                         QWidget *parent = nullptr);

    IconLineEdit *searchField() const { return m_search; }
    const QString &query() const { return m_query; }
    QList<CustomerRow *> rows() const { return m_rows; }
    // "loading", "message: <text>" or "content".
    QString shownState() const;

protected:
    void applyTheme() override;

private:
    void search(const QString &text);
    void refresh();

    ProviderContainer &m_container;
    std::function<void(const PosCustomer &)> m_onPicked;
    QString m_query;
    std::optional<ProviderSubscription> m_subscription;
    IconLineEdit *m_search;
    LoadStateStack *m_states;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<CustomerRow *> m_rows;
};

// Opens the customer picker, 520 × 600, dismissible by a tap outside. Gives the picked customer,
// or nothing when it was closed.
QCoro::Task<std::optional<PosCustomer>> showTablePosCustomerPicker(QWidget *context);

} // namespace qev
