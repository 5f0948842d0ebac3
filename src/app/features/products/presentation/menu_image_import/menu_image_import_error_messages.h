#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace qev {

// Turns the failures of adding products (the back office's error codes, the data layer's
// failures, anything thrown) into messages for the user, in Vietnamese or English.
class MenuImageImportErrorMessages {
public:
    // Decided on the failure's kind, never on its text form: a known code in the words it carries
    // gives that code's text, an unknown one the generic text; words for the shop give the shared
    // failure words (the back office's message, else a sentence for no connection, no answer in
    // time, an error status); a failure of our own making the generic text.
    static QString humanize(bool vietnamese, std::exception_ptr failure);
    // A result line "<name>: <reason>" as shown to the user: unchanged when the reason reads as a
    // sentence, else the name and the humanised reason; a line without a name is humanised whole.
    static QString displayStoredLine(bool vietnamese, const QString &line);

    // The humanising of a stored line's reason: the text of the error code it carries, else the
    // text when it reads as a sentence, else the generic text.
    static QString humanizeText(bool vietnamese, const QString &text);
    // The text of a known code (the whole text must be the code), else none.
    static std::optional<QString> messageForCode(bool vietnamese, const QString &code);
    // Whether a text reads as a sentence for the user rather than as a code or a raw failure.
    static bool looksUserReadable(const QString &text);
    // The back office's error code carried by a failure's text, else none.
    static std::optional<QString> extractApiErrorCode(const QString &text);
    static QString genericText(bool vietnamese);
};

} // namespace qev
