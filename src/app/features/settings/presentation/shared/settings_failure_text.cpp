/*
 * Words failures for the settings pages by passing them to the shared failureReason and
 * failureSentence, mostly with the language looked up from a context object.
 */
#include "features/settings/presentation/shared/settings_failure_text.h"

#include "core/exceptions/failure_text.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/settings_texts.h"

namespace qev {

// Needs no context object, so it also works once the page that started the action is gone.
QString settingsFailureText(std::exception_ptr error) { return failureReason(std::move(error)); }

QString settingsFailureReason(const QObject *context, std::exception_ptr error) {
    return failureReason(std::move(error), isVietnamese(context));
}

QString SettingsLoadFailure::text(const QObject *context) const {
    // A stored sentence wins; m_failure is null in that case. Translating on each call lets the
    // text follow a language change.
    if (m_sentence) return localizedText(context, *m_sentence);
    return settingsFailureReason(context, m_failure);
}

QString settingsFailureSentence(const QObject *context, const LocalizedText &action, std::exception_ptr error) {
    return failureSentence(localizedText(context, action), std::move(error), isVietnamese(context));
}

QString settingsEditorFailureText(const QObject *context, std::exception_ptr error) {
    return localizedText(context, texts::settings::kErrorPrefix) +
           failureReason(std::move(error), isVietnamese(context));
}

} // namespace qev
