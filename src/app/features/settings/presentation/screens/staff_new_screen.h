#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace qev {

class SettingsBusyButton;
class SettingsTopBar;
class StaffBoRoleCheckboxes;

// Creates a staff member of the current store: full name, phone (also the sign-in name),
// optional e-mail, a first password (taken exactly as typed) and at least one role. Save checks
// the form in a fixed order and names the first problem; while the create runs Save takes no
// press. A success closes the page; a reply that comes after the page has gone changes nothing.
class StaffNewScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StaffNewScreen(QWidget *parent = nullptr);
    ~StaffNewScreen() override;

    bool isSaving() const { return m_saving; }
    const QList<qint64> &selectedRoleIds() const { return m_roles; }

Q_SIGNALS:
    void saveEnded();

private:
    QCoro::Task<void> save();
    // The first failing check's message, or none.
    std::optional<QString> problem() const;
    void setSaving(bool saving);

    bool m_saving = false;
    QList<qint64> m_roles;
    SettingsTopBar *m_bar;
    SettingsBusyButton *m_save;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QLineEdit *m_password;
    StaffBoRoleCheckboxes *m_roleList;
};

} // namespace qev
