#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace qev {

class ProgressSpinner;

// The top bar of a customers page: a back arrow (Escape and Alt+Left too) and the title, either
// after the arrow or centred (then an empty space as wide as the arrow balances it), at a fixed
// height. `trailing` (an edit button, say) takes the end when given.
class CustomerPageHeader : public Refreshable<QWidget> {
    Q_OBJECT
public:
    CustomerPageHeader(const QString &backName, int height, bool centredTitle, std::function<void()> back,
                       QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setTrailing(QWidget *trailing);
    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_balance;
    bool m_centred;
};

// A filled button that, while busy, is disabled and shows a small progress indicator instead of
// its text.
class BusyButton : public Refreshable<QPushButton> {
    Q_OBJECT
public:
    explicit BusyButton(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setLabel(const QString &label);

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgressSpinner *m_spinner;
    QString m_label;
    bool m_busy = false;
};

// A field's caption above it, in the label style.
QLabel *fieldCaption(QWidget *parent, const QString &objectName);

} // namespace qev
