/*
 * Gives a failed load its retry button and its sentence, both worded again in retranslate when the
 * language changes.
 */
#include "common_widgets/load_failure_parts.h"

#include "core/exceptions/failure_text.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/layout_texts.h"

namespace qev {

RetryButton::RetryButton(const QString &objectName, QWidget *parent) : Refreshable<QPushButton>(parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    RetryButton::retranslate();
}

void RetryButton::retranslate() {
    const QString retry = localizedText(this, texts::layout::kRetry);
    setText(retry);
    setAccessibleName(retry);
}

FailureSentenceLabel::FailureSentenceLabel(const QString &objectName, QWidget *parent) : Refreshable<QLabel>(parent) {
    setObjectName(objectName);
    // Plain text, so that a character such as < in a failure's words is shown and not read as
    // markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void FailureSentenceLabel::setFailure(const LocalizedText &action, std::exception_ptr error) {
    m_action = action;
    m_error = std::move(error);
    retranslate();
}

void FailureSentenceLabel::retranslate() {
    // A language change may come before any failure does; the label then stays empty.
    if (!m_error) return;
    setText(failureSentence(localizedText(this, m_action), m_error, isVietnamese(this)));
}

} // namespace qev
