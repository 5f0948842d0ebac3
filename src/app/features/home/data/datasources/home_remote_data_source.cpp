/*
 * Fetches one account's home layout and turns the reply into a HomeConfig: the account's client
 * sends the GET, the reply's envelope is checked, and each element of the two lists is parsed by
 * its own model. Everything after the static mapping sits in one try block, so a missing session,
 * a transport failure and an unreadable record all leave through the same rethrow. A list the
 * reply lacks stays empty here.
 */
#include "features/home/data/datasources/home_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"

#include <QJsonArray>

namespace qev {

HomeRemoteDataSource::HomeRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<HomeConfig> HomeRemoteDataSource::getHomeConfig(QString accountKey) {
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.notFoundText = QStringLiteral("Home configuration not found");
        return m;
    }();
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/home-layout/by-domain"));
        // No layout under `data` (null) is an account without one of its own.
        const QJsonObject data = reply::accepted(response, reply::Data::objectOrNull,
                                                 QStringLiteral("Home layout reply"))
                                     .value(QStringLiteral("data"))
                                     .toObject();
        HomeConfig config;
        // A null `data` has become an empty object by now, so both look-ups find nothing and an
        // empty config is returned, not an error.
        if (const auto layout = json::arrayOrNull(data, QStringLiteral("layout"))) {
            for (const QJsonValue &item : *layout) {
                // One element of another kind fails the whole reply. toObject() would turn it into
                // an empty object, and the error would then name a missing field, not the list.
                if (!item.isObject()) throw JsonReadError(QStringLiteral("layout"), QStringLiteral("expected objects"));
                config.layout.append(HomeLayoutItem::fromJson(item.toObject()));
            }
        }
        if (const auto widgets = json::arrayOrNull(data, QStringLiteral("widgets"))) {
            for (const QJsonValue &item : *widgets) {
                if (!item.isObject())
                    throw JsonReadError(QStringLiteral("widgets"), QStringLiteral("expected objects"));
                config.widgets.append(HomeWidget::fromReply(item.toObject()));
            }
        }
        co_return config;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), mapping, QStringLiteral("Failed to get home configuration: "));
    }
}

} // namespace qev
