#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace qev {

// The words a shop reads for a failure, in Vietnamese or in English: the back office's own message
// when it gave one, else a plain sentence for what went wrong (no connection, no answer in time, a
// reply that cannot be read, an error status). Never a class name, a transport kind or an
// exception prefix. Screens put it after their own "could not load …" words.
QString failureReason(std::exception_ptr error, bool vietnamese = true);

// The back office's own words in a failure, when it gave any: a data-layer failure's message that
// is none of this app's fallback texts, a reply's message. None for a failure without an answer, a
// reply without words, or a failure of this app's own.
std::optional<QString> backOfficeWords(std::exception_ptr error);

// "<action>: <reason>", e.g. "Không tải được báo cáo: Máy chủ không trả lời kịp".
QString failureSentence(const QString &action, std::exception_ptr error, bool vietnamese = true);

// The message a source throws (as a ServerException) for a reply that is not the JSON object it
// expects: an HTML page, text, an empty body.
QString unreadableReplyMessage();

} // namespace qev
