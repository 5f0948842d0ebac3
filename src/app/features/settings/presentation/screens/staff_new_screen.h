#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace qev {

class SettingsBusyButton;
class SettingsTopBar;
class StaffBoRoleCheckboxes;

// Creates a staff member of the current store: full name, phone (also the sign-in name),
// optional e-mail, a first password (taken exactly as typed) and at least one role. Only the owner
// creates, whichever way the page was opened: when it first shows, the page asks for the
// signed-in user's own record; Save shows and the form takes input once that record is the
// owner's, and otherwise (a failure to ask included) the page says so and sends nothing. Save
// checks the form in a fixed order and names the first problem; while the create runs Save takes
// no press. A success closes the page; a reply that comes after the page has gone changes nothing.
class StaffNewScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StaffNewScreen(QWidget *parent = nullptr);
    ~StaffNewScreen() override;

    bool isSaving() const { return m_saving; }
    // Whether the signed-in user is the owner; none until their record has been asked for.
    std::optional<bool> isOwner() const { return m_owner; }
    const QList<qint64> &selectedRoleIds() const { return m_roles; }

Q_SIGNALS:
    void saveEnded();
    void ownerKnown();

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override { showOwnerState(); }

private:
    QCoro::Task<void> askOwner();
    void showOwnerState();
    QCoro::Task<void> save();
    // The first failing check's message, or none.
    std::optional<QString> problem() const;
    void setSaving(bool saving);

    bool m_saving = false;
    bool m_started = false;
    std::optional<bool> m_owner;
    QWidget *m_form;
    QLabel *m_ownerOnly;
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
