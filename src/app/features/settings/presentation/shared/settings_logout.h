#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QPushButton>

namespace qev {

// Asks whether to sign out ("Đăng xuất" / "Logout", in the language in force when it starts) and,
// when the user confirms while the page of `context` is still shown: signs the active account out
// (SessionManager::logout), rebuilds the session, account list and active account entries, shows
// "Đăng xuất thành công!" / "Logout successful!" in green and goes to "/login". Cancelling or
// dismissing the question changes nothing. A failure shows "Lỗi: " / "Error: " and its text in red
// and goes nowhere (the entries rebuilt before it stay so). A page closed while the sign-out runs
// still has the account signed out and the entries rebuilt, but shows and navigates nothing.
QCoro::Task<void> confirmAndLogout(QWidget *context);

enum class SettingsLogoutButtonStyle { footer, sidebar };

// The sign-out entry of the settings hub's footer (a centred text button) and of the desktop
// sidebar (a left-aligned text button with a sign-out icon, in orange). A press runs
// confirmAndLogout; presses while it runs are ignored.
class SettingsLogoutButton : public Refreshable<QPushButton> {
    Q_OBJECT
public:
    explicit SettingsLogoutButton(SettingsLogoutButtonStyle style, QWidget *parent = nullptr);

    SettingsLogoutButtonStyle style() const { return m_style; }
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // After the action started by a press has ended, however it ended (not when the button went
    // meanwhile).
    void logoutFinished();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> run();

    SettingsLogoutButtonStyle m_style;
    bool m_running = false;
};

} // namespace qev
