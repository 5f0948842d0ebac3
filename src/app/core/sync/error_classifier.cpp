#include "core/sync/error_classifier.h"

#include "core/sync/sync_api.h"

namespace qev {

ErrorClass ErrorClassifier::classify(const SyncApiResponse &reply) {
    // The write may or may not have been applied: only sending it again, under its idempotency
    // key, can settle it.
    if (reply.outcomeUnknown) return ErrorClass::retryable;
    if (!reply.statusCode) return ErrorClass::retryable; // no reply: the write may not have arrived
    const int status = *reply.statusCode;
    if (status == 409) return ErrorClass::conflict;
    if (status >= 500 && status <= 599) return ErrorClass::retryable;
    if (status == 429 || status == 408 || status == 401) return ErrorClass::retryable;
    if (status >= 400 && status <= 499) return ErrorClass::dead;
    // A failed send with a success status is a reply whose body refused the write ("success":
    // false): sending it again would be refused again.
    if (status >= 200 && status <= 299) return ErrorClass::dead;
    return ErrorClass::retryable;
}

} // namespace qev
