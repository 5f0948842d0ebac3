#pragma once

#include <QString>

#include <exception>

class QObject;

namespace qev {

struct LocalizedText;

// How the settings pages word a failure: the shop's words for it (failureReason), the back
// office's own message when it gave one.
QString settingsFailureText(std::exception_ptr error);

// "<what failed>: <why>" in the language of `context` (failureSentence).
QString settingsFailureSentence(const QObject *context, const LocalizedText &action, std::exception_ptr error);

// The same after "Lỗi: " / "Error: " in the language of `context`, as the editors of menus,
// layout, areas and tables show it.
QString settingsEditorFailureText(const QObject *context, std::exception_ptr error);

} // namespace qev
