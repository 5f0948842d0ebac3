#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

namespace qev {

// The words of a failed load, which follow the window's language as it changes.

// "Thử lại" / "Retry": the button that loads again what failed, named so for screen readers too.
class RetryButton : public Refreshable<QPushButton> {
    Q_OBJECT
public:
    explicit RetryButton(const QString &objectName, QWidget *parent = nullptr);

protected:
    void retranslate() override;
};

// "<what failed>: <why>" (failureSentence) for the failure it was given, in the language in force:
// worded again when the language changes. Empty until it is given one.
class FailureSentenceLabel : public Refreshable<QLabel> {
    Q_OBJECT
public:
    explicit FailureSentenceLabel(const QString &objectName, QWidget *parent = nullptr);

    // Shows `action`'s words and the reason of `error`.
    void setFailure(const LocalizedText &action, std::exception_ptr error);

protected:
    void retranslate() override;

private:
    LocalizedText m_action{"", ""};
    std::exception_ptr m_error;
};

} // namespace qev
