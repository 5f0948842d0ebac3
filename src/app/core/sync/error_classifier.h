#pragma once

namespace qev {

struct SyncApiResponse;

enum class ErrorClass { retryable, conflict, dead };

// What a failed send of an outbox event means, decided by the reply's HTTP status.
class ErrorClassifier {
public:
    static ErrorClass classify(const SyncApiResponse &reply);
};

} // namespace qev
