#pragma once

#include <memory>

namespace qev {

class ApiClientRegistry;

// The back office's discount catalog. Each operation picks the account's REST client from the
// registry by the account key it is given; the source holds nothing else.
class DiscountRemoteDataSource {
public:
    explicit DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry) : m_registry(std::move(registry)) {}

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
