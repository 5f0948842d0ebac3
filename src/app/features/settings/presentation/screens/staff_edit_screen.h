#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace qev {
struct AccountConfig;
}

namespace qev {

class ProgressSpinner;
class SettingsBusyButton;
class SettingsLoadFaces;
class SettingsTopBar;
class StaffBoRoleCheckboxes;

// One user of the store, read together with the signed-in user's own record. Only the owner
// changes anything here, and never their own record: Save, the role list and Delete show when the
// signed-in user is the owner and the record is another user's that is not an owner's (Delete
// only for a member of the session's store); otherwise, also when the own record could not be
// read, the page is read-only. The phone, which is the sign-in name, is never editable. Roles are
// required for a member of the session's store. A save or delete whose reply comes after the page
// was closed leaves everything alone.
class StaffEditScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // `listRow`: the row of the list the page was opened from, whose roles stand in when the
    // loaded record has none.
    StaffEditScreen(QString userId, std::optional<QJsonObject> listRow, QWidget *parent = nullptr);
    ~StaffEditScreen() override;

    const QString &userId() const { return m_userId; }
    const std::optional<QJsonObject> &listRow() const { return m_listRow; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isDeleting() const { return m_deleting; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<qint64> &selectedRoleIds() const { return m_roles; }
    // Whether the signed-in user may change this record.
    bool canEdit() const;
    bool canDelete() const;

Q_SIGNALS:
    void loadEnded();
    void saveEnded();
    void deleteEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmAndDelete();
    QJsonObject buildPayload(const AccountConfig &config) const;
    bool isMemberOfSessionStore(const std::optional<AccountConfig> &config) const;
    void render();
    void close();

    QString m_userId;
    std::optional<QJsonObject> m_listRow;
    bool m_started = false;
    bool m_loading = true;
    bool m_saving = false;
    bool m_deleting = false;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_record;
    std::optional<QJsonObject> m_me; // none when the own record could not be read
    QList<qint64> m_roles;

    SettingsLoadFaces *m_faces;
    QWidget *m_form;
    SettingsTopBar *m_bar;
    SettingsBusyButton *m_save;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QWidget *m_roleGap;
    StaffBoRoleCheckboxes *m_roleList;
    QWidget *m_deleteGap;
    QPushButton *m_delete;
    ProgressSpinner *m_deleteSpinner;
};

} // namespace qev
