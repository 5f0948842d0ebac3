#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/account/user_account.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace qev {

class ProgressSpinner;

// The round picture of a signed-in account, 56 logical pixels square: its avatar image (through
// the app's network image cache) or, without one or when it fails to load, its initials on a
// tinted circle. The selected account gets a ring, an active one a green dot at the lower right.
class AccountAvatar : public Refreshable<QWidget> {
    Q_OBJECT
public:
    enum class Shown { initials, loading, image };

    static constexpr int kSize = 56;

    AccountAvatar(UserAccount account, bool isSelected, QWidget *parent = nullptr);

    const UserAccount &account() const { return m_account; }
    bool isSelected() const { return m_selected; }
    Shown shown() const { return m_shown; }
    // The initials the picture shows when it has no image.
    QString initialsText() const { return m_account.initials(); }

    QSize sizeHint() const override { return {kSize, kSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The avatar image finished loading, or failed and the initials show.
    void imageSettled();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> loadImage();
    void setShown(Shown shown);

    UserAccount m_account;
    bool m_selected;
    Shown m_shown = Shown::initials;
    bool m_loadStarted = false;
    QImage m_image;
    ProgressSpinner *m_spinner;
};

} // namespace qev
