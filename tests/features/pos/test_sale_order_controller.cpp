/*
 * Drives the sale screen's order controller against a fake back office and checks how it keeps,
 * loads and saves orders table by table. Each test acts through the fixture, then looks at the
 * controller's state, the requests the fake received, the orders its store holds or the messages
 * shown. Adding a line to an order that may be saved sends the whole order: a create the first
 * time, then updates to the id that create gave. Whatever a save must carry is therefore set
 * before the add under test. The data functions supply rows to the test of the same name.
 */
#include "features/pos/domain/models/pos_order_details.h"
#include "features/pos/presentation/controllers/pending_order_body.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "sale_order_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {

// The id and name here are repeated as literals in the draft checks and in the expected create
// body, so a change here has to be made there too.
PosCustomer minh() {
    return PosCustomer{QStringLiteral("101802"), QStringLiteral("Trần Văn Minh"), QStringLiteral("0903123456")};
}

// The ids are sorted so that comparisons do not depend on the order in which the draft container
// yields its keys. Expected lists must therefore be written in ascending order.
QStringList draftTables(const SaleOrderState &s) {
    QStringList ids = s.tableDrafts.keys();
    ids.sort();
    return ids;
}

} // namespace

// Holds the test slots, which share nothing but the fixture pointer. The pointer is replaced
// around every test, so no slot may rely on orders, drafts or messages left by another.
class SaleOrderControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SaleOrderFixture> f;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with its own fixture, an empty request log and no messages.
    void init() { f = std::make_unique<SaleOrderFixture>(); }
    // Runs after a failed test as well, so the controller and its fake are gone before the next
    // fixture is built.
    void cleanup() { f.reset(); }

    // Choosing table 2 keeps table 1's order as its draft; coming back shows it at once, and the
    // back office's copy then stands only where nothing unsent would be lost.
    void twoTableDraftRoundTrip() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Cà phê sữa", 29000));
        // setCustomer returns without a task to await, while the note's save is run to its end;
        // that is why the count below is polled with QTRY_COMPARE. Both are sent because the line
        // just added already gave the table an order. The surcharge sends nothing, so the count is
        // two and not three.
        f->c().setCustomer(minh());
        runTask(f->c().setOrderNote(QStringLiteral("  ít đá ")));
        f->c().applyOrderSurcharge(5000, 0);  // kept here; it travels with the next save
        QTRY_COMPARE(f->updates().size(), 2); // the customer's and the note's saves

        f->choose(2);
        QVERIFY(f->state().orderItems().isEmpty());
        QCOMPARE(f->state().selectedTable()->tableName, QStringLiteral("Bàn 2"));
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        // The table being edited has a draft as well as the one left behind, so both ids appear
        // although table 2 is still selected.
        QCOMPARE(draftTables(f->state()), QStringList({f->tableId(1), f->tableId(2)}));
        QCOMPARE(f->c().localPendingTableIds(), QSet<QString>({f->tableId(1), f->tableId(2)}));

        // Another till adds a line to table 2's order on the back office.
        const qint64 table2 = f->orderOfTable(2);
        // QJsonObject and QJsonArray are values, so these are copies. The longer array has to be
        // put back into the order, and the order back into the store, or the fake would go on
        // answering with one line.
        QJsonObject stored = f->store().orders.value(table2);
        QJsonArray details = stored.value("details").toArray();
        details.append(
            QJsonObject{{"product_name", "Bánh flan"}, {"quantity", 1}, {"price", 15000}, {"amount", 15000}});
        stored.insert("details", details);
        f->store().orders.insert(table2, stored);

        // Back at table 1: its draft shows before the load answers...
        QCoro::Task<void> back = f->startChoosing(1);
        // A QCoro task starts running when it is called and stops at its first real wait. These
        // checks come before runTask, so they see what the controller shows from the draft alone,
        // with the load still unanswered.
        QCOMPARE(f->lineNames(), QStringList({"Cà phê sữa"}));
        QCOMPARE(f->state().selectedCustomer()->name, QStringLiteral("Trần Văn Minh"));
        QCOMPARE(f->state().orderNote(), QStringLiteral("ít đá"));
        QCOMPARE(f->state().surchargeAmount(), Money(5000));
        runTask(std::move(back));
        // ...and the unsent surcharge is not overwritten by the back office's copy.
        QCOMPARE(f->state().currentOrderId(), std::optional<QString>(QString::number(f->orderOfTable(1))));
        // The customer and the note were already saved, but the surcharge of 5000 was not. That
        // one unsent value is enough to keep the whole draft.
        QCOMPARE(f->lineNames(), QStringList({"Cà phê sữa"}));
        QCOMPARE(f->state().selectedCustomer()->customerId, QStringLiteral("101802"));
        QCOMPARE(f->state().orderNote(), QStringLiteral("ít đá"));
        QCOMPARE(f->state().surchargeAmount(), Money(5000));

        // Table 2 had nothing unsent: the back office's copy replaces the draft.
        f->choose(2);
        // "Bánh flan" was written only to the fake's store, so seeing it here proves that the
        // lines came from the load and not from the draft.
        QCOMPARE(f->lineNames(), QStringList({"Trà đào", "Bánh flan"}));
        // One order for each table: going back and forth has not created a second one.
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->pendingOrders(2), 1);
        QVERIFY(f->messages.isEmpty());
    }

    // A note or a surcharge alone keeps no draft; a customer does, without making the table in use.
    void noteOnlyAndCustomerOnlyDrafts() {
        // No line is added anywhere in this test, so no table ever gets an order on the back
        // office. What comes back on return can only come from a draft.
        f->choose(1);
        runTask(f->c().setOrderNote(QStringLiteral("Khách đặt trước")));
        f->c().applyOrderSurcharge(0, 10);
        f->choose(3);
        f->c().setCustomer(minh());
        f->choose(2);
        // Table 1 had a note and a 10 % surcharge, table 3 a customer; only table 3 is kept. The
        // second check shows that having a draft and counting as locally pending are separate
        // things.
        QCOMPARE(draftTables(f->state()), QStringList({f->tableId(3)}));
        QVERIFY(f->c().localPendingTableIds().isEmpty());

        // With neither a draft nor a stored order, table 1 starts afresh: the note is empty and
        // the percent is back to 0.
        f->choose(1);
        QCOMPARE(f->state().orderNote(), QString());
        QCOMPARE(f->state().surchargePercent(), 0.0);
        f->choose(3);
        QCOMPARE(f->state().selectedCustomer()->name, QStringLiteral("Trần Văn Minh"));
        QVERIFY(f->creates().isEmpty());
        QVERIFY(f->updates().isEmpty());
    }

    // A load answering after the cashier chose another table changes nothing there.
    void staleLoadIsDropped() {
        // Table 1 needs a stored order, or the late answer would have nothing to show and the test
        // would prove nothing.
        f->seedOrder(f->tableId(1).toLongLong());
        f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
        QCoro::Task<void> first = f->startChoosing(1);
        // Wait until the search is really being held before changing table. Otherwise table 2
        // could be chosen before table 1's load had begun, and the two would not overlap.
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        f->choose(2);
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        // The held answer is let go only after table 2 has its own line. The first task is then
        // run to its end, so the checks below see everything the late load could have done.
        f->fake().releaseStalled();
        runTask(std::move(first));

        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(2));
        QCOMPARE(f->lineNames(), QStringList({"Trà đào"}));
        QCOMPARE(draftTables(f->state()), QStringList({f->tableId(2)}));
        QCOMPARE(f->fake().requestsTo("GET", "/api/order/*").size(), 1); // table 1's order was read, then dropped
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->pendingOrders(2), 1);
    }

    // The rows fix where the table comes from. The id is the order's own, or the handed one when
    // the order has none. The name is the area's name for that table, then the order's, then the
    // handed one, then "Bàn" with the id. With no id at all it is "Không có bàn".
    void handOver_data() {
        QTest::addColumn<QString>("handedTable");
        QTest::addColumn<QString>("handedName");
        QTest::addColumn<QJsonValue>("orderTable");
        QTest::addColumn<QJsonValue>("orderTableName");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("expectedName");
        // Undefined stands for a key that is absent, which the rows keep apart from a key holding
        // an empty string. handOver() tests for it with isUndefined().
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("table of the area") << "101102"
                                           << "" << QJsonValue(101102) << none << "101102"
                                           << "Bàn 2";
        // The order's name wins over the handed "Bàn tám", and " VIP 8 " is shown without its
        // outer spaces.
        QTest::newRow("other area: order's name")
            << "101108"
            << "Bàn tám" << QJsonValue(101108) << QJsonValue(" VIP 8 ") << "101108"
            << "VIP 8";
        // An empty name on the order counts as no name, so the handed one is used.
        QTest::newRow("other area: handed name") << "101108"
                                                 << "Bàn tám" << QJsonValue(101108) << QJsonValue("") << "101108"
                                                 << "Bàn tám";
        QTest::newRow("other area: made name") << "101108"
                                               << "" << QJsonValue(101108) << none << "101108"
                                               << "Bàn 101108";
        QTest::newRow("order without table key") << " 777 "
                                                 << "" << none << none << "777"
                                                 << "Bàn 777";
        // An empty table id on the order counts as none, so the handed 777 is used, just as when
        // the key is absent.
        QTest::newRow("order's table empty") << "777"
                                             << "Bàn bảy" << QJsonValue("") << none << "777"
                                             << "Bàn bảy";
        QTest::newRow("no table at all") << ""
                                         << "" << QJsonValue("") << none << ""
                                         << "Không có bàn";
    }
    // The order handed over by another screen opens once, in its area and table (or one made up),
    // and its next save updates that order.
    void handOver() {
        QFETCH(QString, handedTable);
        QFETCH(QString, handedName);
        QFETCH(QJsonValue, orderTable);
        QFETCH(QJsonValue, orderTableName);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedName);
        // The stored amount of 12000 is not 10 % of the order's 60000, so an amount wrongly taken
        // from the stored order would show up in the checks below.
        QJsonObject fields{{"surcharge_amount", "12000.00"}, {"surcharge_percent", "10.00"}};
        if (!orderTableName.isUndefined()) fields.insert("table_name", orderTableName);
        const qint64 id = f->seedOrder(orderTable, fields);
        // Taking the key out makes the stored order really lack a table id, which is the case the
        // "order without table key" row is about.
        if (orderTable.isUndefined()) f->store().orders[id].remove("table_id");

        auto handOvers = f->pos.container->read(pendingOpenOrderProvider);
        // The handed id is trimmed here, before it reaches the controller, so the row with " 777 "
        // hands over "777". An empty handed name becomes nullopt, not an empty string.
        handOvers->set(PendingOpenOrder{QString::number(id), handedTable.trimmed(), f->area, "DH.X01",
                                        handedName.isEmpty() ? std::nullopt : std::optional<QString>(handedName)});
        f->c().pageShown();
        QVERIFY(!handOvers->state().has_value()); // cleared before anything is awaited
        // pageShown gives nothing to await, so the test polls until the order's id appears, which
        // happens only after the load has answered.
        QTRY_VERIFY(f->state().currentOrderId().has_value());
        f->c().pageShown(); // taken over once only
        // A second hand-over is left in the provider after another pageShown, so this controller
        // takes one hand-over from the page and does not look again.
        handOvers->set(PendingOpenOrder{"999", "", "", "", std::nullopt});
        f->c().pageShown();
        QVERIFY(handOvers->state().has_value());

        QCOMPARE(*f->state().selectedAreaName(), QStringLiteral("Tầng 1"));
        QCOMPARE(f->state().selectedTable()->tableId, expectedId);
        QCOMPARE(f->state().selectedTable()->tableName, expectedName);
        QCOMPARE(*f->state().currentOrderId(), QString::number(id));
        QCOMPARE(*f->state().currentOrderCode(), QStringLiteral("DH.X01"));
        QCOMPARE(f->lineNames(), QStringList({"Bạc xỉu"}));
        QCOMPARE(f->state().orderNote(), QStringLiteral("Mang ra sau"));
        // A percent read back is the percent: the amount it came to is recomputed from the lines.
        QCOMPARE(f->state().surchargeAmount(), Money(0));
        QCOMPARE(f->state().surchargePercent(), 10.0);

        f->add(SaleOrderFixture::line("Trà đào", 35000));
        // The opened order already has an id, so adding a line goes out as an update to that id
        // and not as a create.
        QVERIFY(f->creates().isEmpty());
        QCOMPARE(f->updates().size(), 1);
        QCOMPARE(f->updates().first().rest, QStringList({QString::number(id)}));
        QCOMPARE(f->updates().first().jsonObject().value("surchargeAmount").toDouble(), 9500.0); // 10 % of 95000
        QVERIFY(f->messages.isEmpty());
    }

    // Each row takes away one thing the hand-over needs, the areas or the order itself, and names
    // the reason that must end the message.
    void handOverFailures_data() {
        QTest::addColumn<bool>("withAreas");
        QTest::addColumn<bool>("orderExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("no area") << false << true << "Không có khu vực";
        // The back office's own words for an order it does not have.
        QTest::newRow("no order") << true << false << "Không tìm thấy đơn hàng";
    }
    void handOverFailures() {
        QFETCH(bool, withAreas);
        QFETCH(bool, orderExists);
        QFETCH(QString, message);
        if (!withAreas) f->store().areas.clear();
        // 4242 is an id the store does not hold. The table handed over is a real one in both rows,
        // so the table is not what makes them fail.
        const qint64 id = orderExists ? f->seedOrder(f->tableId(1).toLongLong()) : 4242;
        auto handOvers = f->pos.container->read(pendingOpenOrderProvider);
        handOvers->set(PendingOpenOrder{QString::number(id), f->tableId(1), f->area, "", std::nullopt});
        // The task is run directly and not through pageShown, so the failure has been fully
        // handled when the checks run.
        runTask(f->c().consumePendingOpenOrder());
        // The message is a fixed sentence, a line break, then the cause. The hand-over is cleared
        // on failure too, and no order is left selected.
        QCOMPARE(f->messages,
                 QStringList({"plain: Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n" + message}));
        QVERIFY(!handOvers->state().has_value());
        QVERIFY(!f->state().currentOrderId().has_value());
    }

    // The create body key for key, then the update body of the next save to the id it gave.
    void createThenUpdateBodies() {
        AccountConfigChanges changes;
        // The spaces around the number are there to be trimmed: both bodies below expect "LAN-01".
        changes.accountNo = QStringLiteral("  LAN-01 ");
        changes.locationName = QStringLiteral("Havero Quận 1");
        f->configure(changes);
        f->choose(1);
        f->c().setCustomer(minh());
        runTask(f->c().setOrderNote(QStringLiteral("Ít đá")));
        // Figures used in both bodies: 25000 plus the 5000 topping is 30000 a cup, two cups make
        // 60000, and the discount of 6000 is for the whole line, which leaves 54000.
        PosOrderItem latte = SaleOrderFixture::line("Latte", 25000, 2, 6000);
        latte.toppings = {PosToppingOption{"304", "Topping", "Thêm shot", 5000}};
        latte.note = QStringLiteral(" nóng ");
        f->add(latte);
        QVERIFY(f->updates().isEmpty()); // note and customer alone sent nothing

        QCOMPARE(f->creates().size(), 1);
        // Both price fields stay at 25000, without the topping, which counts only in the amount.
        // The discount is given three ways: 3000 a cup, 10 %, and 6000 for the line. The line's
        // note keeps its spaces, unlike the order's note, which is trimmed.
        const QJsonObject row{{"productId", latte.productId},
                              {"productCode", latte.productCode},
                              {"productName", "Latte"},
                              {"productType", "1"},
                              {"productCategoryId", "0"},
                              {"categoryName", ""},
                              {"manufactureId", "0"},
                              {"manufactureName", ""},
                              {"productUnitId", "1"},
                              {"unitName", "Ly"},
                              {"quantity", 2},
                              {"baseQuantity", 2},
                              {"productPrice", 25000},
                              {"price", 25000},
                              {"amount", 54000},
                              {"reduction_price", 3000},
                              {"reduction_percent", 10},
                              {"reduction_amount", 6000},
                              {"description", " nóng "},
                              {"receiveIssue", "2"},
                              {"toppings", QJsonArray{posToppingOptionToApiJson(latte.toppings.first())}}};
        // The discount and surcharge figures go out under two spellings, camel case and snake
        // case, and the two must agree. orderCode is empty because the back office gives the code;
        // the controller takes it from there after the save, as checked below.
        const QJsonObject expectedCreate{{"accountId", 501},
                                         {"accountNo", "LAN-01"},
                                         {"locationId", 101},
                                         {"locationName", "Havero Quận 1"},
                                         {"tableId", f->tableId(1)},
                                         {"tableName", "Bàn 1"},
                                         {"areaId", "101001"},
                                         {"areaName", "Tầng 1"},
                                         {"customerId", "101802"},
                                         {"customerName", "Trần Văn Minh"},
                                         {"details", QJsonArray{row}},
                                         {"description", "Ít đá"},
                                         {"orderFullname", "Nguyễn Thị Lan"},
                                         {"orderDate", f->clock->now().date().toString("yyyy-MM-dd")},
                                         {"orderType", "3"},
                                         {"orderName", "Bán hàng"},
                                         {"orderCode", ""},
                                         {"receiveIssue", "2"},
                                         {"quantity", 2},
                                         {"amount", 54000},
                                         {"productAmount", 60000},
                                         {"wholesaleAmount", 60000},
                                         {"totalAmount", 54000},
                                         {"productReductionAmount", 6000},
                                         {"reductionAmount", 6000},
                                         {"reductionPercent", 10},
                                         {"product_reduction_amount", 6000},
                                         {"reduction_amount", 6000},
                                         {"reduction_percent", 10},
                                         {"surchargeAmount", 0},
                                         {"surchargePercent", 0},
                                         {"surcharge_amount", 0},
                                         {"surcharge_percent", 0}};
        QCOMPARE(normalized(f->creates().first().jsonObject()), normalized(expectedCreate));
        const QString id = QString::number(f->orderOfTable(1));
        QCOMPARE(*f->state().currentOrderId(), id);
        QCOMPARE(*f->state().currentOrderCode(),
                 f->store().orders.value(id.toLongLong()).value("order_code").toString());

        // The order moves on: another customer, then the next save updates the same order.
        f->c().setCustomer(PosCustomer{"101803", "", ""});
        // setCustomer does not wait for its save, so the update is polled for. The customer has an
        // id but a blank name, so customerName below is a fallback text.
        QTRY_COMPARE(f->updates().size(), 1);
        const FakeRequest update = f->updates().first();
        // The order's id travels in the path, and the account and store in the query as well as in
        // the body.
        QCOMPARE(update.rest, QStringList({id}));
        QCOMPARE(update.query,
                 (QList<QPair<QString, QString>>{{"accountId", f->pos.accountKey}, {"locationId", "101"}}));
        // An update repeats the figures, lines, table and customer in full, not just what changed.
        // It leaves out what was settled at creation: the order's date, type, name and code, the
        // store's name and the seller's name. The product, wholesale and total amounts appear here
        // in snake case as well.
        const QJsonObject expectedUpdate{{"accountId", 501},
                                         {"locationId", 101},
                                         {"accountNo", "LAN-01"},
                                         {"description", "Ít đá"},
                                         {"quantity", 2},
                                         {"amount", 54000},
                                         {"product_amount", 60000},
                                         {"wholesale_amount", 60000},
                                         {"total_amount", 54000},
                                         {"product_reduction_amount", 6000},
                                         {"reduction_amount", 6000},
                                         {"reduction_percent", 10},
                                         {"productAmount", 60000},
                                         {"wholesaleAmount", 60000},
                                         {"totalAmount", 54000},
                                         {"productReductionAmount", 6000},
                                         {"reductionAmount", 6000},
                                         {"reductionPercent", 10},
                                         {"surcharge_amount", 0},
                                         {"surcharge_percent", 0},
                                         {"surchargeAmount", 0},
                                         {"surchargePercent", 0},
                                         {"details", QJsonArray{row}},
                                         {"tableId", f->tableId(1)},
                                         {"tableName", "Bàn 1"},
                                         {"areaId", "101001"},
                                         {"areaName", "Tầng 1"},
                                         {"customerId", "101803"},
                                         {"customerName", "Khach le"}};
        QCOMPARE(normalized(update.jsonObject()), normalized(expectedUpdate));
        QCOMPARE(f->pendingOrderCount(), 1);
    }

    // Each row gives lines, a surcharge and only those figures of the save that the rule in its
    // name decides.
    void figures_data() {
        QTest::addColumn<QList<PosOrderItem>>("lines");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        QTest::addColumn<QJsonObject>("expected");
        // The percent is taken before discounts. Lines of 60000 and 2 x 20000 make 100000, and the
        // discounts of 15000 and 5000 make 20000, or 20 %. The surcharge is 10 % of 100000, not of
        // 80000, so the amount is 100000 - 20000 + 10000 = 90000.
        QTest::newRow("discounts and a percent")
            << QList<PosOrderItem>{SaleOrderFixture::line("A", 60000, 1, 15000),
                                   SaleOrderFixture::line("B", 20000, 2, 5000)}
            << 0.0 << 10.0
            << obj("{'amount':90000,'productAmount':100000,'reductionAmount':20000,'reductionPercent':20,"
                   "'surchargeAmount':10000,'surchargePercent':10,'quantity':3}");
        // When both are given, the percent is sent as 0 and only the 30000 is added: 100000 +
        // 30000 = 130000.
        QTest::newRow("an amount wins over a percent")
            << QList<PosOrderItem>{SaleOrderFixture::line("A", 100000)} << 30000.0 << 5.0
            << obj("{'amount':130000,'surchargeAmount':30000,'surchargePercent':0,'surcharge_percent':0}");
        // The discount of 15000 is cut to the line's 10000, so the amount stops at 0 and the
        // percent at 100.
        QTest::newRow("a discount above the line is kept to it")
            << QList<PosOrderItem>{SaleOrderFixture::line("A", 10000, 1, 15000)} << 0.0 << 0.0
            << obj("{'amount':0,'productAmount':10000,'reductionAmount':10000,'reductionPercent':100}");
        // 5 % of 10010 is 500.5, which goes out as 501, and the amount is built from the rounded
        // figure: 10010 + 501 = 10511.
        QTest::newRow("percent surcharge in whole dong")
            << QList<PosOrderItem>{SaleOrderFixture::line("A", 10010)} << 0.0 << 5.0
            << obj("{'amount':10511,'surchargeAmount':501,'surcharge_amount':501,'surchargePercent':5}");
    }
    // The figures a save carries, over the whole order.
    void figures() {
        QFETCH(QList<PosOrderItem>, lines);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        QFETCH(QJsonObject, expected);
        f->choose(1);
        // The surcharge is set before there are lines, so it sends nothing by itself and goes with
        // every save that follows.
        f->c().applyOrderSurcharge(Money::fromAmount(surchargeAmount), surchargePercent);
        for (const PosOrderItem &item : lines) f->add(item);
        // Each add sends a save, so with two lines the last request is the update that covers
        // both. Only the keys a row lists are compared, and the failing key is printed.
        const QJsonObject last = f->fake().requests().last().jsonObject();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(last.value(it.key()).toDouble() == it.value().toDouble(), qPrintable(it.key()));
    }

    // The account number is sent trimmed, and the account id takes its place when nothing is left
    // after trimming or none was set.
    void accountNumbers_data() {
        QTest::addColumn<QJsonValue>("accountNo");
        QTest::addColumn<QJsonValue>("accountId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed") << QJsonValue(" 7788 ") << QJsonValue(501) << "7788";
        QTest::newRow("blank: the id") << QJsonValue("  ") << QJsonValue(42) << "42";
        QTest::newRow("none: the id") << QJsonValue() << QJsonValue(42) << "42";
    }
    void accountNumbers() {
        QFETCH(QJsonValue, accountNo);
        QFETCH(QJsonValue, accountId);
        QFETCH(QString, expected);
        AccountConfigChanges changes;
        // A null row leaves the number unset in the changes, while the blank row really sets it to
        // spaces. Both must end as the id, 42.
        if (accountNo.isString()) changes.accountNo = accountNo.toString();
        changes.accountIdValue = accountId.toInteger();
        f->configure(changes);
        f->choose(1);
        f->add(SaleOrderFixture::line("A", 10000));
        QCOMPARE(f->creates().size(), 1);
        QCOMPARE(f->creates().first().jsonObject().value("accountNo").toString(), expected);
        QCOMPARE(f->creates().first().jsonObject().value("accountId").toInteger(), accountId.toInteger());
    }

    // Nothing is sent without lines, without a table when tables are managed, or without a store.
    void silentGuards() {
        // A save without lines returns false and leaves no message; the list checked two lines
        // down holds only the one from the refused add.
        QVERIFY(!runTask(f->c().syncOrderWithServer(true))); // no lines
        f->add(SaleOrderFixture::line("A", 10000));          // no table: refused
        QCOMPARE(f->messages, QStringList({"orange: Vui lòng chọn bàn trước khi thêm sản phẩm."}));
        QVERIFY(f->state().orderItems().isEmpty());

        // A table is chosen first, so the table check passes and the missing store is the only
        // thing left to stop the save.
        f->choose(1);
        runTask(f->pos.sessions()->clearAccountLocationData(f->pos.accountKey));
        f->add(SaleOrderFixture::line("A", 10000)); // no store: nothing, silently
        QCOMPARE(f->messages.size(), 1);
        QVERIFY(!runTask(f->c().syncOrderWithServer(true)));
        QCOMPARE(f->messages.size(), 1);
        QVERIFY(f->creates().isEmpty());
    }

    void missingAccountIdIsSaidInRed() {
        // Replaces the fixture from init(). The new one is built while the old one still exists,
        // and the old one is destroyed by the assignment.
        f = std::make_unique<SaleOrderFixture>(false);
        f->choose(1);
        f->add(SaleOrderFixture::line("A", 10000));
        // Both the add above and this call try to save, yet the message appears only once and
        // nothing reaches the back office.
        QVERIFY(!runTask(f->c().syncOrderWithServer(false)));
        QCOMPARE(f->messages, QStringList({"red: Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại."}));
        QVERIFY(f->creates().isEmpty());
    }

    // Without table management the order is saved without a table and keeps no draft.
    void walkInWithoutTables() {
        f->setTableManagement("0");
        QVERIFY(!f->c().tableManagementEnabled());
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        QCOMPARE(f->creates().size(), 1);
        const QJsonObject body = f->creates().first().jsonObject();
        // isNull() is true only for a key that is present and null, since an absent key reads as
        // Undefined. The three ids must therefore be sent as explicit nulls, while the table and
        // area names go out empty.
        QVERIFY(body.value("tableId").isNull());
        QVERIFY(body.value("areaId").isNull());
        QVERIFY(body.value("customerId").isNull());
        QCOMPARE(body.value("tableName").toString(), QString());
        QCOMPARE(body.value("areaName").toString(), QString());
        QCOMPARE(body.value("customerName").toString(), QStringLiteral("Khách lẻ"));
        QVERIFY(f->state().tableDrafts.isEmpty());
        QVERIFY(f->c().localPendingTableIds().isEmpty());
        // Even without a table the screen keeps the order's id, so the second line updates the
        // same order. The store then holds one order, counted under the empty table id.
        f->add(SaleOrderFixture::line("Bánh flan", 15000));
        QCOMPARE(f->updates().size(), 1);
        QCOMPARE(f->store().pendingOrderCountByTable(), (QHash<QString, int>{{"", 1}}));
    }

    // A percent saved and read back stays a percent: the next save sends it with the lines' new
    // amount.
    void surchargeRoundTrip() {
        f->choose(1);
        f->c().applyOrderSurcharge(0, 10);
        f->add(SaleOrderFixture::line("Latte", 50000));
        QCOMPARE(f->creates().first().jsonObject().value("surchargeAmount").toDouble(), 5000.0);

        f->makeController(); // a new sale screen
        f->choose(1);
        // The 5000 sent earlier must not come back as a fixed amount. An amount wins over a
        // percent, so the next save would send 5000 again instead of 10 % of 80000, which is 8000.
        QCOMPARE(f->state().surchargeAmount(), Money(0));
        QCOMPARE(f->state().surchargePercent(), 10.0);
        f->add(SaleOrderFixture::line("Bánh flan", 30000));
        const QJsonObject update = f->updates().last().jsonObject();
        QCOMPARE(update.value("surchargePercent").toDouble(), 10.0);
        QCOMPARE(update.value("surchargeAmount").toDouble(), 8000.0);
        QCOMPARE(update.value("amount").toDouble(), 88000.0);
    }

    // Each order writes to the account and store it began in, also after the store changed.
    void savesGoToTheOrdersOwnStore() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 50000));
        const qint64 id = f->orderOfTable(1);
        // The store changes while the order is still open on the screen. The next save must still
        // name store 101, both in the query and in the body.
        f->pos.chooseStore(democafe::secondStoreId);
        QVERIFY(syncPosStoreScope(*f->pos.container));
        f->add(SaleOrderFixture::line("Bánh flan", 30000));
        QCOMPARE(f->updates().size(), 1);
        QCOMPARE(f->updates().first().queryValue("locationId"), QStringLiteral("101"));
        QCOMPARE(f->updates().first().jsonObject().value("locationId").toInteger(), 101);
        // The second line landed on the order in the first store, and the newly chosen store holds
        // no order at all.
        QCOMPARE(f->storedLines(id), QStringList({"Latte", "Bánh flan"}));
        QVERIFY(f->pos.store(democafe::secondStoreId).orders.isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file,
// so its meta-object code has to be compiled in here.
QEV_TEST_CLASS(SaleOrderControllerTest)

#include "test_sale_order_controller.moc"
