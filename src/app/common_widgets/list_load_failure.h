#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QString>
#include <QWidget>

#include <exception>

class QPushButton;

namespace qev {

class CatalogStateView;

// "Không tải được <list>: <why>" ("Could not load the <list>: <why>"), in the language of
// `context`'s page: what failed, then why (failureSentence: the failure's kind and the back
// office's words). A list without a name says "the list".
QString listLoadFailureText(const QObject *context, const LocalizedText &listName, std::exception_ptr failure);

// What a list shows in its place when it did not load: the error icon over the failure's sentence
// (listLoadFailureText, worded again when the language changes) and, under it, a "Thử lại" /
// "Retry" button that asks for the list again. The text and the button are in one language, the
// page's. The state view is named `prefix` + "Error", the button `prefix` + "Retry".
class ListLoadFailure : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ListLoadFailure(const QString &prefix, LocalizedText listName, QWidget *parent = nullptr);

    // Shows `failure`'s sentence; none clears it.
    void setFailure(std::exception_ptr failure);
    // The sentence shown, in the language now in force; empty without a failure.
    QString text() const;
    void setRetryVisible(bool visible);

Q_SIGNALS:
    void retryRequested();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showFailure();

    LocalizedText m_listName;
    std::exception_ptr m_failure;
    CatalogStateView *m_view;
    QPushButton *m_retry;
};

} // namespace qev
