#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace qev {

struct AccountConfig;
class SettingsBusyButton;
class SettingsLoadFaces;
class SettingsTopBar;

// The signed-in user's own back-office record: full name, phone (also the sign-in name) and
// e-mail, saved back over the loaded record, and the way to the password change. Loads when first
// shown, again on Retry and after each save. The saved record never carries back a password,
// token or secret the back office sent with it.
class LoginAccountScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit LoginAccountScreen(QWidget *parent = nullptr);
    ~LoginAccountScreen() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }

Q_SIGNALS:
    void loadEnded();
    void saveEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QJsonObject buildPayload(const AccountConfig &config) const;
    void render();

    bool m_started = false;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    QString m_userId;
    std::optional<QJsonObject> m_record;

    SettingsLoadFaces *m_faces;
    QWidget *m_form;
    SettingsTopBar *m_bar;
    SettingsBusyButton *m_save;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QPushButton *m_changePassword;
};

} // namespace qev
