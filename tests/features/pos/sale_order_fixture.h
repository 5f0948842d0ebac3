/*
 * Drives the sale order controller without a screen. It is built over the container of a signed-in
 * PosFixture, so the sign-in has to come first. Helpers run its coroutines to their end through
 * runTask; a test then reads the controller's state, the reported messages, and the orders and
 * requests held by the fake back office. Orders can also be put straight into that store.
 */
#pragma once

#include "core/account/pos_store_scope.h"
#include "core/account/session_expiry_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/network/api_client_registry.h"
#include "core/network/network_providers.h"
#include "core/utils/clock.h"
#include "features/pos/data/table_management_storage.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "pos_fixture.h"
#include "run_task.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace qev {

namespace postest {

// The app's clients with a short time-out, for faults that answer too late.
inline Override shortTimeOuts() {
    // Pass this in the fixture's `extra` list. Both limits are 1.5 seconds, so a test of a late
    // answer need not wait long.
    return apiClientRegistryProvider.overrideWith([](Ref &ref) {
        HaveroApiSettings settings;
        settings.constants = *ref.watch(apiConstantsProvider);
        settings.connectTimeout = std::chrono::milliseconds(1500);
        settings.receiveTimeout = std::chrono::milliseconds(1500);
        return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider),
                                                   *ref.watch(sessionExpiredCallbackProvider), settings);
    });
}

// The sale screen's order logic over the demo café's first store, signed in as its owner. The
// store has areas "Tầng 1" (Bàn 1 to 6) and "Tầng 2"; messages the controller reports are kept as
// "kind: text".
struct SaleOrderFixture {
    // Must stay declared before the controller, which uses the container in here: members are
    // destroyed in reverse order, so the controller goes first.
    PosFixture pos;
    // Not the same clock as pos.storage.clock, which times sync cycles and the outbox; moving one
    // leaves the other where it is.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<SaleOrderController> controller;
    QStringList messages;

    static inline const QString area = QStringLiteral("101001");
    static inline const QString areaName = QStringLiteral("Tầng 1");

    explicit SaleOrderFixture(bool withAccountId = true, std::optional<qint64> store = democafe::firstStoreId,
                              std::vector<Override> extra = {})
        : pos(std::move(extra)) {
        pos.signIn(store, withAccountId);
        makeController();
    }

    void makeController() {
        // The controller takes the container itself, so it has to be built again once
        // pos.restart() has replaced that. Messages gathered so far stay in the list.
        controller = std::make_unique<SaleOrderController>(*pos.container, clock);
        QObject::connect(controller.get(), &SaleOrderController::messageReported,
                         [this](const QString &text, SaleOrderController::MessageKind kind) {
                             // Indexed by the enum's number, so the texts must keep the order of
                             // MessageKind, and a new kind needs its own entry.
                             static const char *names[] = {"plain", "red", "orange", "outcome"};
                             messages << QString::fromLatin1(names[int(kind)]) + QStringLiteral(": ") + text;
                         });
    }

    SaleOrderController &c() { return *controller; }
    const SaleOrderState &state() { return controller->state(); }
    PosStoreData &store() { return pos.store(); }
    FakeBackOffice &fake() { return pos.fake; }

    void configure(const AccountConfigChanges &changes) {
        // runTask finishes the save before the store scope is synced, so the sync comes after the
        // new settings are in place.
        testsupport::runTask(pos.sessions()->saveAccountConfig(pos.accountKey, changes));
        syncPosStoreScope(*pos.container);
    }
    void setTableManagement(const QJsonValue &value) {
        AccountConfigChanges changes;
        changes.systemParameters = QJsonObject{{TableManagementStorage::parameterCode(), value}};
        configure(changes);
    }

    // Ids follow the number: table 3 is 101103, "Bàn 3". The id is text here, while orderOfTable
    // compares it as a number.
    static PosTable table(int number) {
        return PosTable{QString::number(101100 + number), QStringLiteral("Bàn %1").arg(number), number};
    }
    static QString tableId(int number) { return table(number).tableId; }

    // Starts choosing a table; the state changes at once, the load runs on.
    QCoro::Task<void> startChoosing(int number) {
        return controller->handleTableSelected(area, areaName, table(number));
    }
    void choose(int number) { testsupport::runTask(startChoosing(number)); }
    void add(const PosOrderItem &item) { testsupport::runTask(controller->handleProductAdded(item)); }

    // The discount is an amount off the whole line, not per unit: 2 x 45000 with 10000 off comes
    // to 80000.
    static PosOrderItem line(const QString &name, double price, int quantity = 1, double discount = 0) {
        PosOrderItem item;
        // The id is derived from the name, so lines with the same name share a product: a
        // remainder of 42 gives 101542, and 7 gives 10157.
        item.productId = QStringLiteral("1015") + QString::number(qHash(name) % 100);
        item.productName = name;
        item.productCode = QStringLiteral("SP-") + name.left(3);
        item.productType = QStringLiteral("1");
        item.unitName = QStringLiteral("Ly");
        item.unitPrice = Money::fromAmount(price);
        item.productUnitId = QStringLiteral("1");
        item.quantity = quantity;
        item.discountAmount = Money::fromAmount(discount);
        return item;
    }

    QList<FakeRequest> creates() { return pos.fake.requestsTo("POST", QStringLiteral("/api/order")); }
    QList<FakeRequest> updates() { return pos.fake.requestsTo("PUT", QStringLiteral("/api/order/*")); }
    QList<FakeRequest> deletes() { return pos.fake.requestsTo("DELETE", QStringLiteral("/api/order/*")); }
    int pendingOrders(int tableNumber) { return store().pendingOrderCountByTable().value(tableId(tableNumber)); }
    int pendingOrderCount() { return int(store().orders.size()); }

    // The product names of a stored order's details, in order.
    QStringList storedLines(qint64 orderId) {
        // An id that is not stored gives an empty list, just like an order without details.
        QStringList names;
        for (const QJsonValue &d : store().orders.value(orderId).value("details").toArray())
            names << d.toObject().value("product_name").toString();
        return names;
    }
    QStringList lineNames() {
        QStringList names;
        for (const PosOrderItem &item : state().orderItems()) names << item.productName;
        return names;
    }
    // The only stored order of a table.
    qint64 orderOfTable(int number) {
        // Takes the first match, or 0 when there is none. toInteger reads numbers only, so an
        // order whose table_id is text or null is passed over.
        for (auto it = store().orders.cbegin(); it != store().orders.cend(); ++it)
            if (it.value().value("table_id").toInteger() == tableId(number).toLongLong()) return it.key();
        return 0;
    }

    // A pending order placed on the back office by another till.
    qint64 seedOrder(const QJsonValue &tableIdValue, QJsonObject fields = {}) {
        // The id comes from the store's own counter, which moves on so that the next order gets
        // another. Nothing goes over HTTP, so creates() does not list this order. Id 42 gets the
        // code DH.000042.
        const qint64 id = store().nextOrderId++;
        QJsonObject order{{"order_id", id},
                          {"order_code", QStringLiteral("DH.%1").arg(id, 6, 10, QLatin1Char('0'))},
                          {"ref_transaction_code", QJsonValue::Null},
                          {"table_id", tableIdValue},
                          {"area_id", 101001},
                          {"customer_id", QJsonValue::Null},
                          {"description", "Mang ra sau"},
                          {"details", QJsonArray{QJsonObject{{"product_id", 101501},
                                                             {"product_name", "Bạc xỉu"},
                                                             {"unit_name", "Ly"},
                                                             {"quantity", 2},
                                                             {"price", 30000},
                                                             {"amount", 60000},
                                                             {"reduction_amount", 0}}}}};
        // Given fields replace the defaults key by key, without merging deeper: a `details` here
        // drops the whole 2 x 30000 line.
        for (auto it = fields.begin(); it != fields.end(); ++it) order.insert(it.key(), it.value());
        store().orders.insert(id, order);
        return id;
    }
};

// Both sides through JSON text, so that whole numbers compare alike however they were made.
inline QJsonObject normalized(const QJsonObject &o) {
    return QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
}

} // namespace postest

} // namespace qev
