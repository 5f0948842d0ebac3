#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace qev {

// Turns the failures of adding products (the back office's error codes, the data layer's
// failures, anything thrown) into messages for the user, in Vietnamese or English.
class MenuImageImportErrorMessages {
public:
    // The data layer's failures give their message: a known code's text, the message itself when
    // it reads as a sentence, else the generic text. Anything else gives the text of the error
    // code found in its text form, else that text when it reads as a sentence, else the generic
    // text.
    static QString humanize(bool vietnamese, std::exception_ptr failure);
    // A result line "<name>: <reason>" as shown to the user: unchanged when the reason reads as a
    // sentence, else the name and the humanised reason; a line without a name is humanised whole.
    static QString displayStoredLine(bool vietnamese, const QString &line);

    // The humanising of a failure's text form (the second rule of humanize).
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
