#pragma once

#include "core/providers/async_value.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qev {

class ProgressSpinner;

// What a list of the sale screen shows in its place: a centred progress indicator while it loads
// for the first time, a centred text when it is empty, its failure text with "Thử lại" when it
// failed with nothing to show, else its content. A list that failed after it had loaded keeps its
// content, under a line with the failure text and "Thử lại": failed is never shown as empty.
class LoadStateStack : public QWidget {
    Q_OBJECT
public:
    // `content` becomes a child of the stack; `messageName` names the text's label, and with
    // "Retry" added its retry button, and with "FailureLine" the line over the content.
    LoadStateStack(QWidget *content, const QString &messageName, QWidget *parent = nullptr);

    // What "Thử lại" does (asks the failed lists again); without one there is no button.
    void setRetry(std::function<void()> retry);
    // The retry buttons' text, "Thử lại" unless set (a page that follows the language).
    void setRetryText(const QString &text);

    void showLoading();
    // An empty list's text, or any other notice that is no failure (under the failure line when
    // one was noted).
    void showMessage(const QString &text);
    // A failure with nothing to show: the text and "Thử lại".
    void showFailure(const QString &text);
    // The content, under the failure line when a failure was noted since the last state shown.
    void showContent();
    // A failure behind a value that is shown all the same; the next showContent() tells it.
    void noteFailure(const QString &text);
    // "loading", "message: <text>" (an empty list's text or a failure) or "content".
    QString shownState() const;
    // The failure line over the content ("" when it is hidden).
    QString failureLine() const;

    // Shows the loading indicator or `failureText` while `value` has nothing to build from (a
    // reload keeps the last value); true when it has. A value kept after a failure notes the
    // failure for the next showContent().
    template<typename T>
    bool hasValueOrShow(const AsyncValue<T> &value, const QString &failureText) {
        if (value.hasValue()) {
            if (value.hasError() && !value.isLoading()) noteFailure(failureText);
            return true;
        }
        if (value.isLoading()) {
            showLoading();
        } else {
            showFailure(failureText);
        }
        return false;
    }

private:
    void setLine(const QString &text);

    QStackedLayout *m_stack;
    ProgressSpinner *m_spinner;
    QLabel *m_message;
    QPushButton *m_retry;
    QWidget *m_line;
    QLabel *m_lineText;
    QPushButton *m_lineRetry;
    QString m_noted;
    std::function<void()> m_onRetry;
};

} // namespace qev
