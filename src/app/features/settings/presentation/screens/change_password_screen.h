#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class QAction;
class QLineEdit;

namespace qev {

class SettingsBusyButton;
class SettingsTopBar;

// Changes the signed-in user's password: the current one, the new one (6 UTF-16 units at least,
// taken exactly as typed) and its confirmation, each hidden until its eye (a trailing action of
// the field) shows it. After a success the page closes, and when the sign-in page remembers this
// user the remembered password becomes the new one (or is forgotten when it cannot be written).
// The session and its token stay as they are.
class ChangePasswordScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ChangePasswordScreen(QWidget *parent = nullptr);
    ~ChangePasswordScreen() override;

    bool isSubmitting() const { return m_submitting; }
    QList<QAction *> eyeActions() const { return m_eyes; }

Q_SIGNALS:
    void submitEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> submit();
    void setShown(int field, bool shown);

    bool m_submitting = false;
    SettingsTopBar *m_bar;
    SettingsBusyButton *m_save;
    QList<QLineEdit *> m_fields;
    QList<QAction *> m_eyes;
    QList<bool> m_shown;
};

} // namespace qev
