#pragma once

#include "core/providers/async_value.h"
#include "features/customers/domain/models/customer_category_tree.h"
#include "features/customers/presentation/widgets/customer_form_page.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qev {

class BusyButton;
class CustomerPageHeader;
struct PosStoreScope;

// The form that adds a customer to the store: name, phone and code (required), a secondary mobile,
// e-mail, the customer type (1 "Cá nhân", 2 "Doanh nghiệp"), the group (every group of the store,
// "____" per level; the default group is chosen once the groups are there), address and notes.
// The code follows the phone, typed or pasted, until the user edits the code. The save checks the
// session, then name, phone, code, group and secondary mobile in this order; a success drops the
// store's directory searches, runs `onCreated` and closes the page with true; the back arrow and
// Cancel close it with nothing.
class CustomerCreateScreen : public CustomerFormPage {
    Q_OBJECT
public:
    struct Values {
        QString name, phone, code, mobile, email, address, notes;
        int customerType = 1;
        QString groupId;
    };

    explicit CustomerCreateScreen(std::function<void()> onCreated, QWidget *parent = nullptr);

    // The chosen group id, none before one is chosen.
    const std::optional<QString> &groupId() const { return m_groupId; }
    int customerType() const { return m_customerType; }

    // The customer sent for `values` in `scope`. Exposed for the tables of cases.
    static QJsonObject bodyFor(const Values &values, const PosStoreScope &scope);

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    void showSaving(bool saving) override;

private:
    QCoro::Task<void> save();
    void showGroups(const AsyncValue<CustomerCategoryListResult> &groups);
    QStringList validGroupIds() const;

    std::function<void()> m_onCreated;
    int m_customerType = 1;
    std::optional<QString> m_groupId;
    std::optional<QList<FlattenedCategoryRow>> m_groups;
    bool m_codeEdited = false;
    bool m_started = false;

    CustomerPageHeader *m_header;
    QList<QLabel *> m_captions;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_code;
    QLineEdit *m_mobile;
    QLineEdit *m_email;
    QComboBox *m_type;
    QLabel *m_groupCaption;
    QProgressBar *m_groupLoading;
    QLabel *m_groupFailed;
    QComboBox *m_group;
    QPlainTextEdit *m_address;
    QPlainTextEdit *m_notes;
    QPushButton *m_cancel;
    BusyButton *m_save;
};

} // namespace qev
