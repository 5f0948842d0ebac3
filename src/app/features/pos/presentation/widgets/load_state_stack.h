#pragma once

#include "core/providers/async_value.h"

#include <QString>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace qev {

class ProgressSpinner;

// What a list of the sale screen shows in its place: a centred progress indicator while it loads
// for the first time, a centred text when it failed or is empty, else its content.
class LoadStateStack : public QWidget {
    Q_OBJECT
public:
    // `content` becomes a child of the stack; `messageName` names the text's label.
    LoadStateStack(QWidget *content, const QString &messageName, QWidget *parent = nullptr);

    void showLoading();
    void showMessage(const QString &text);
    void showContent();
    // "loading", "message: <text>" or "content".
    QString shownState() const;

    // Shows the loading indicator or `failureText` while `value` has nothing to build from (a
    // reload keeps the last value); true when it has.
    template<typename T>
    bool hasValueOrShow(const AsyncValue<T> &value, const QString &failureText) {
        if (value.hasValue()) return true;
        if (value.isLoading()) {
            showLoading();
        } else {
            showMessage(failureText);
        }
        return false;
    }

private:
    QStackedLayout *m_stack;
    ProgressSpinner *m_spinner;
    QLabel *m_message;
};

} // namespace qev
