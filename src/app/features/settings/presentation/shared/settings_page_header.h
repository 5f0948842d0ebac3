#pragma once

#include "common_widgets/ui_refresh.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QToolButton;

namespace qev {

class BackKeys;
class ElidedLabel;

// The header of a settings page: a back control and the title. On mobile a bar with the back
// control at the left and the title centred over the whole bar; on tablet and desktop a row of the
// back control and the title in a large bold headline style taking the rest of the width. Escape
// and Alt+Left go back as the control does.
class SettingsPageHeader : public Refreshable<QWidget> {
    Q_OBJECT
public:
    SettingsPageHeader(QString title, std::function<void()> onBack, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isMobileForm() const { return m_mobile; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow(bool force);

    QString m_title;
    std::function<void()> m_onBack;
    QBoxLayout *m_row;
    QToolButton *m_back;
    ElidedLabel *m_titleLabel;
    QWidget *m_balance;
    bool m_mobile = false;
};

} // namespace qev
