#pragma once

#include <memory>

namespace qev {

class ApiClientRegistry;

// The back office's topping catalog. Each operation picks the account's REST client from the
// registry by the account key it is given; the source holds nothing else.
class ToppingRemoteDataSource {
public:
    explicit ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry) : m_registry(std::move(registry)) {}

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
