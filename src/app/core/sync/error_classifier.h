#pragma once

#include <QString>

#include <optional>

namespace qev {

enum class ErrorClass { retryable, conflict, dead };

// What a failed send of an outbox event means, decided by the reply's HTTP status.
class ErrorClassifier {
public:
    static ErrorClass classify(const QString &errorCode, std::optional<int> statusCode);
};

} // namespace qev
