#pragma once

#include <QString>

#include <exception>

class QObject;

namespace qev {

// How the settings pages word a failure:
// - a failure raised in a state that does not allow the step (StateError): "Bad state: " + text;
// - a failure with a fixed text of ours (PlainError): "Exception: " + text;
// - a failure of the REST client (ApiFailure): the reply's "message" when the body is an object
//   holding one, else the failure's own message, else its text form;
// - anything else: its text form (failureText).
QString settingsFailureText(std::exception_ptr error);

// The same after "Lỗi: " / "Error: " in the language of `context`, as the editors of menus,
// layout, areas and tables show it.
QString settingsEditorFailureText(const QObject *context, std::exception_ptr error);

} // namespace qev
