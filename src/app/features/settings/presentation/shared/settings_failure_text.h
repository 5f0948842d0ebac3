#pragma once

#include "localization/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

class QObject;

namespace qev {

// How the settings pages word a failure: the shop's words for it (failureReason), the back
// office's own message when it gave one.
QString settingsFailureText(std::exception_ptr error);

// "<what failed>: <why>" in the language of `context` (failureSentence).
QString settingsFailureSentence(const QObject *context, const LocalizedText &action, std::exception_ptr error);

// The shop's words for a failure (failureReason) in the language of `context`.
QString settingsFailureReason(const QObject *context, std::exception_ptr error);

// Why a page could not load, kept as what it is so that it is said again in the language in force
// after a change: a failure (its reason, as settingsFailureReason words it) or a sentence of the
// page's own.
class SettingsLoadFailure {
public:
    explicit SettingsLoadFailure(std::exception_ptr failure) : m_failure(std::move(failure)) {}
    explicit SettingsLoadFailure(const LocalizedText &sentence) : m_sentence(sentence) {}

    QString text(const QObject *context) const;

private:
    std::exception_ptr m_failure;
    std::optional<LocalizedText> m_sentence;
};

// The same after "Lỗi: " / "Error: " in the language of `context`, as the editors of menus,
// layout, areas and tables show it.
QString settingsEditorFailureText(const QObject *context, std::exception_ptr error);

} // namespace qev
