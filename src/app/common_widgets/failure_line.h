#pragma once

#include "common_widgets/ui_refresh.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace qev {

// The line over content that stays shown after a reload failed: the failure's sentence (or one
// per failed part, a line each) and a "Thử lại" button; hidden while there is no failure. Named
// `prefix` + "Line", its text `prefix` + "Text" and its button `prefix` + "Retry". Its colours
// follow the theme.
class FailureLine : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit FailureLine(const QString &prefix, QWidget *parent = nullptr);

    // Shows `text`; an empty text hides the line.
    void setFailure(const QString &text);
    QString failure() const;

Q_SIGNALS:
    void retryRequested();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QLabel *m_text;
    QPushButton *m_retry;
};

} // namespace qev
