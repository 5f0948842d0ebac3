#pragma once

#include "features/customers/domain/models/customer_category_tree.h"
#include "features/customers/presentation/widgets/customer_form_page.h"

#include <QString>

#include <exception>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;

namespace qev {

class BusyButton;
class CustomerPageHeader;

// Creates a customer group, or edits one (when given a non-blank `categoryId`). The parent picker
// offers the root ("— Gốc —", "0") and every group of the store depth first, indented 14 per
// level; when editing, the group itself and its whole subtree are left out so no loop can be
// chosen. The default group's name cannot be changed. The save works out "level_depth" and
// "tree_path" from the parent group itself, as the back office holds it (not from what a search
// showed), refuses a parent that cannot be found, sends a root parent as 0, and on success
// reloads the group lists, says "Đã lưu nhóm khách hàng" and closes the page.
class CustomerCategoryFormScreen : public CustomerFormPage {
    Q_OBJECT
public:
    CustomerCategoryFormScreen(std::optional<QString> categoryId, std::optional<QString> parentId,
                               QWidget *parent = nullptr);

    bool isEditMode() const { return !m_categoryId.isEmpty(); }
    bool isLoading() const { return m_loading; }
    // Why the group did not open, as the page shows it (in its language); none while it did.
    std::optional<QString> errorText() const;
    // The chosen parent: "0" for the root.
    const QString &parentId() const { return m_parentId; }

    // The body sent for a group below `parent` (none: the root). Exposed for the tables of cases.
    static QJsonObject bodyFor(const QString &categoryId, const QString &parentId,
                               const std::optional<CustomerCategoryRow> &parent, const QString &name,
                               const QString &description, qint64 locationId, const QString &accountField);

Q_SIGNALS:
    void loadEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    void showSaving(bool saving) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    void showGroups(const QList<CustomerCategoryRow> &rows);
    void render();

    QString m_categoryId;
    QString m_parentId = QStringLiteral("0");
    QString m_defaultMarker = QStringLiteral("0");
    bool m_loading = true;
    bool m_started = false;
    // An edit that could not open: no store in the session, or the load's failure.
    bool m_noSession = false;
    std::exception_ptr m_failure;
    QList<CustomerCategoryRow> m_groups;

    QStackedWidget *m_pages;
    QWidget *m_loadingPage;
    QWidget *m_errorPage;
    QToolButton *m_errorBack;
    QLabel *m_errorLabel;
    QWidget *m_formPage;
    CustomerPageHeader *m_header;
    QLabel *m_parentCaption;
    QComboBox *m_parentPicker;
    QLabel *m_nameCaption;
    QLineEdit *m_name;
    QLabel *m_descriptionCaption;
    QPlainTextEdit *m_description;
    BusyButton *m_save;
};

} // namespace qev
