#pragma once

#include "core/exceptions/app_exception.h"

#include <QString>

#include <exception>
#include <optional>

namespace qev {

// The words a shop reads for a failure, in Vietnamese or in English: the sentence of its kind (no
// connection, no answer in time, a reply that cannot be read, an invoice that cannot be read, a
// product code already taken…), or the back office's own words where the kind leaves them the say
// (a refusal, an error status). A failure a source described is worded from its kind and words
// only; its message is a developer's detail. Never a class name, a transport kind, a code or an
// exception prefix. Screens put it after their own "could not load …" words.
QString failureReason(std::exception_ptr error, bool vietnamese = true);

// The back office's own words in a failure, when it gave any: a data-layer failure's message that
// is none of this app's fallback texts, a reply's message. None for a failure without an answer, a
// reply without words, or a failure of this app's own.
std::optional<QString> backOfficeWords(std::exception_ptr error);

// What happened, for any failure: an AppException's kind, a transport failure's as the data
// sources map it, a refusal in words of ours (StateRefusal) `refused`, anything else `unknown`.
FailureKind failureKind(std::exception_ptr error);

// Whether a write that failed this way may still have been carried out by the back office: the
// request left whole and no answer came back that says it failed (no answer at all, an answer
// that cannot be read, a gateway's 502, 503 or 504). A request that never left, a refusal, a 4xx
// and any other error status made nothing.
bool writeMayHaveLanded(std::exception_ptr error);

// "<action>: <reason>", e.g. "Không tải được báo cáo: Máy chủ không trả lời kịp".
QString failureSentence(const QString &action, std::exception_ptr error, bool vietnamese = true);

// The message a source throws (as a ServerException) for a reply that is not the JSON object it
// expects: an HTML page, text, an empty body.
QString unreadableReplyMessage();

} // namespace qev
