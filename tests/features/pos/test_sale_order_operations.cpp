#include "backoffice/fake_state.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "sale_order_fixture.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;


namespace {

PosCustomer minh() {
    return PosCustomer{QStringLiteral("101802"), QStringLiteral("Trần Văn Minh"), QStringLiteral("0903123456")};
}

// Lets a test hold an editor open until it says so.
class EditorGate : public QObject {
    Q_OBJECT
public:
    bool holding = false;
Q_SIGNALS:
    void opened();
};

} // namespace

class SaleOrderOperationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SaleOrderFixture> f;
    // What the confirmer was asked and answers.
    QList<SaleConfirmation> questions;
    bool answer = true;
    // What the editor was opened on and answers.
    QList<std::pair<PosOrderItem, std::optional<PosProduct>>> edits;
    std::optional<OrderItemEditResult> editAnswer;
    EditorGate gate;

    void wire() {
        f->c().setConfirmer([this](SaleConfirmation question) -> QCoro::Task<bool> {
            questions << question;
            co_return answer;
        });
        f->c().setOrderItemEditor(
            [this](PosOrderItem line,
                   std::optional<PosProduct> product) -> QCoro::Task<std::optional<OrderItemEditResult>> {
                edits.append({line, product});
                if (gate.holding) co_await qCoro(&gate, &EditorGate::opened);
                co_return editAnswer;
            });
    }

    // The order requests that reached the fake, as "METHOD path" with the order id as {id} (the
    // editor's catalog read is left out).
    QStringList sent(const QString &orderId) {
        QStringList out;
        for (const FakeRequest &r : f->fake().requestsTo("*", "/api/order*")) {
            QString path = r.path;
            if (!orderId.isEmpty()) path.replace("/api/order/" + orderId, "/api/order/{id}");
            out << QString::fromLatin1(r.method) + ' ' + path;
        }
        return out;
    }

    QString id() { return f->state().currentOrderId().value_or(QString()); }

private Q_SLOTS:
    void init() {
        f = std::make_unique<SaleOrderFixture>();
        questions.clear();
        answer = true;
        edits.clear();
        editAnswer.reset();
        gate.holding = false;
        wire();
    }
    void cleanup() { f.reset(); }

    // What reaches the back office for each operation on the order of table 1, saved with the
    // given number of lines first.
    void events_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        const QStringList save{"PUT /api/order/{id}"};
        const QStringList deletion{"DELETE /api/order/{id}"};
        QTest::newRow("first line added") << 0 << "add" << QStringList{"POST /api/order"};
        QTest::newRow("another line added") << 1 << "add" << save;
        QTest::newRow("quantity step") << 1 << "step+" << save;
        QTest::newRow("line removed, lines remain") << 2 << "remove" << save;
        QTest::newRow("line edited") << 1 << "edit" << save;
        QTest::newRow("note with lines") << 1 << "note" << save;
        QTest::newRow("note without lines") << 0 << "note" << QStringList{};
        QTest::newRow("customer with lines") << 1 << "customer" << save;
        QTest::newRow("customer without lines") << 0 << "customer" << QStringList{};
        QTest::newRow("last line removed") << 1 << "remove" << deletion;
        QTest::newRow("last line stepped to 0") << 1 << "step-" << deletion;
        QTest::newRow("last line deleted in the editor") << 1 << "edit-delete" << deletion;
        QTest::newRow("all lines cleared") << 2 << "clear" << deletion;
        QTest::newRow("order cancelled") << 1 << "cancel" << deletion;
        QTest::newRow("never-saved order cancelled") << 0 << "cancel" << QStringList{};
        QTest::newRow("moved with lines")
            << 1 << "move" << QStringList{"POST /api/order/search-pending", "PUT /api/order/{id}"};
        QTest::newRow("moved without lines") << 0 << "move" << QStringList{"POST /api/order/search-pending"};
        QTest::newRow("surcharge changed") << 1 << "surcharge" << QStringList{};
        QTest::newRow("payment or printing starts") << 1 << "ensure" << save;
        QTest::newRow("payment without lines") << 0 << "ensure" << QStringList{};
    }
    void events() {
        QFETCH(int, lines);
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        f->choose(1);
        for (int i = 0; i < lines; ++i) f->add(SaleOrderFixture::line(QStringLiteral("Món %1").arg(i), 20000));
        const QString orderId = id();
        f->fake().clearRequests();
        editAnswer = operation == "edit-delete"
                         ? OrderItemEditResult::deletion()
                         : OrderItemEditResult::updated(SaleOrderFixture::line("Món 0", 20000, 2));

        if (operation == "add") f->add(SaleOrderFixture::line("Trà đào", 35000));
        if (operation == "step+") runTask(f->c().changeOrderItemQuantity(0, 1));
        if (operation == "step-") runTask(f->c().changeOrderItemQuantity(0, -1));
        if (operation == "remove") runTask(f->c().removeOrderItemAt(0));
        if (operation.startsWith("edit")) runTask(f->c().editOrderItemAt(0));
        if (operation == "note") runTask(f->c().setOrderNote(QStringLiteral("Ít đá")));
        if (operation == "customer") f->c().setCustomer(minh());
        if (operation == "clear") runTask(f->c().clearAllOrderItems());
        if (operation == "cancel") runTask(f->c().cancelCurrentOrder());
        if (operation == "move") runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(4)));
        if (operation == "surcharge") f->c().applyOrderSurcharge(5000, 0);
        if (operation == "ensure") runTask(f->c().ensurePendingOrderSaved());
        // The customer's save is not awaited; a save asked for next queues behind it.
        if (operation == "customer" && lines > 0) QTRY_COMPARE(f->updates().size(), 1);
        QCOMPARE(sent(orderId), expected);
    }

    // Removing the last line of a saved order deletes it on the back office and clears what the
    // order carried; stepping a line to 0 removes it without the message.
    void lastLineRemovedClearsTheOrder() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        f->c().setCustomer(minh());
        runTask(f->c().setOrderNote(QStringLiteral("Ít đá")));
        f->c().applyOrderSurcharge(0, 10);
        QVERIFY(f->c().localPendingTableIds().contains(f->tableId(1)));

        runTask(f->c().removeOrderItemAt(0));
        QCOMPARE(f->deletes().size(), 1);
        QVERIFY(!f->state().currentOrderId());
        QVERIFY(!f->state().currentOrderCode());
        QVERIFY(!f->state().selectedCustomer());
        QCOMPARE(f->state().orderNote(), QString());
        QCOMPARE(f->state().surchargePercent(), 0.0);
        QVERIFY(f->state().tableDrafts.isEmpty());
        QVERIFY(f->c().localPendingTableIds().isEmpty());
        QCOMPARE(f->pendingOrderCount(), 0);
        QCOMPARE(f->messages, QStringList({"plain: Đã xóa món khỏi đơn hàng."}));

        f->add(SaleOrderFixture::line("Latte", 45000));
        runTask(f->c().changeOrderItemQuantity(0, -1));
        QCOMPARE(f->deletes().size(), 2);
        QCOMPARE(f->messages.size(), 1);
        QCOMPARE(f->creates().size(), 2); // the new order after the first deletion
    }

    void deletionRefused_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::newRow("500") << FakeFault::status(500, R"({"success":false,"message":"Lỗi máy chủ"})");
        QTest::newRow("success false with 200")
            << FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}}));
    }
    // A deletion the back office refuses keeps the order's id: the lines are gone here, the table
    // stays in use, and the next line goes to the same back-office order.
    void deletionRefused() {
        QFETCH(FakeFault, fault);
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        const QString orderId = id();
        f->fake().failNext("DELETE", "/api/order/*", fault);
        runTask(f->c().clearAllOrderItems());
        QCOMPARE(f->messages, QStringList({"red: Không thể xóa đơn hàng trên hệ thống."}));
        QVERIFY(f->state().orderItems().isEmpty());
        QCOMPARE(id(), orderId);
        QVERIFY(f->c().localPendingTableIds().contains(f->tableId(1)));
        QCOMPARE(f->pendingOrderCount(), 1);

        f->add(SaleOrderFixture::line("Bánh flan", 15000));
        QCOMPARE(f->creates().size(), 1);
        QCOMPARE(f->updates().last().rest, QStringList({orderId}));
        QCOMPARE(f->storedLines(orderId.toLongLong()), QStringList({"Bánh flan"}));
    }

    // Both confirmations ask the Part's questions; "no" changes nothing.
    void confirmations() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        answer = false;
        runTask(f->c().clearAllOrderItems());
        runTask(f->c().cancelCurrentOrder());
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions.at(0),
                 (SaleConfirmation{"Xóa tất cả món", "Bạn có chắc muốn xóa toàn bộ món trong đơn hàng hiện tại?", "Hủy",
                                   "Xóa tất cả", false}));
        QCOMPARE(questions.at(1),
                 (SaleConfirmation{"Hủy đơn hàng",
                                   "Bạn có chắc muốn hủy đơn hàng hiện tại? Các món chưa thanh toán sẽ bị xóa.",
                                   "Không", "Hủy đơn", true}));
        QCOMPARE(f->lineNames(), QStringList({"Latte"}));
        QVERIFY(f->deletes().isEmpty());

        // Yes: the order is gone and the tables are asked for.
        answer = true;
        QList<SaleOrderController::Pane> panes;
        connect(&f->c(), &SaleOrderController::paneRequested, this, [&](SaleOrderController::Pane p) { panes << p; });
        runTask(f->c().cancelCurrentOrder());
        QCOMPARE(f->deletes().size(), 1);
        QVERIFY(f->state().orderItems().isEmpty());
        QVERIFY(!f->state().currentOrderId());
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));
        QCOMPARE(panes, QList<SaleOrderController::Pane>({SaleOrderController::Pane::tables}));
        // Without lines clearing asks nothing.
        runTask(f->c().clearAllOrderItems());
        QCOMPARE(questions.size(), 3);
    }

    // A table in use here or on the back office is refused; the order stays where it is.
    void moveOntoBusyTable_data() {
        QTest::addColumn<bool>("busyHere");
        QTest::newRow("a draft with lines here") << true;
        QTest::newRow("another till's order") << false;
    }
    void moveOntoBusyTable() {
        QFETCH(bool, busyHere);
        if (busyHere) {
            f->choose(3);
            f->add(SaleOrderFixture::line("Trà đào", 35000));
        } else {
            f->seedOrder(f->tableId(3).toLongLong());
        }
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        const int updates = f->updates().size();
        runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(3)));
        QCOMPARE(f->messages, QStringList({"orange: Bàn này đang có đơn hàng. Vui lòng chọn bàn khác."}));
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));
        QCOMPARE(f->updates().size(), updates);
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->pendingOrders(3), 1);
    }

    // A move the back office did not take goes back to the source table; one it took replaces a
    // customer-only draft of the target and leaves the source table free.
    void moveSavedOrUndone() {
        f->choose(2);
        f->c().setCustomer(minh()); // a draft without lines: the table is free
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        const QString orderId = id();

        f->fake().failNext("PUT", "/api/order/*", FakeFault::status(500, R"({"message":"Lỗi máy chủ"})"));
        runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(2)));
        QCOMPARE(f->messages, QStringList({"red: Không lưu được đơn hàng: Lỗi máy chủ"}));
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));
        QCOMPARE(f->state().tableDrafts.value(f->tableId(1)).items.size(), 1);
        QCOMPARE(f->state().tableDrafts.value(f->tableId(2)).customer->name, QStringLiteral("Trần Văn Minh"));
        QCOMPARE(f->orderOfTable(1), orderId.toLongLong());

        runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(2)));
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(2));
        QVERIFY(!f->state().tableDrafts.contains(f->tableId(1)));
        QCOMPARE(f->state().tableDrafts.value(f->tableId(2)).items.size(), 1);
        QVERIFY(!f->state().selectedCustomer()); // the moved order's own customer (none)
        QCOMPARE(f->orderOfTable(2), orderId.toLongLong());
        QCOMPARE(f->pendingOrders(1), 0);
        QCOMPARE(f->messages.size(), 1);
    }

    // The configurator edits a catalog product; a line without product id gets the line editor.
    // The answer replaces the line in place and says so.
    void editInPlace() {
        f->choose(1);
        const QList<PosProduct> catalog = f->pos.load(posProductsProvider);
        QVERIFY(!catalog.isEmpty());
        PosOrderItem fromCatalog = SaleOrderFixture::line(catalog.first().productName, 30000);
        fromCatalog.productId = catalog.first().productId;
        PosOrderItem typed = SaleOrderFixture::line("Món nhập tay", 12000);
        typed.productId.clear();
        f->add(typed);
        f->add(fromCatalog);
        f->add(SaleOrderFixture::line("Bánh flan", 15000));

        PosOrderItem changed = fromCatalog;
        changed.quantity = 3;
        changed.discountAmount = 500000; // kept to the line
        editAnswer = OrderItemEditResult::updated(changed);
        runTask(f->c().editOrderItemAt(1));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.at(0).second->productId, fromCatalog.productId);
        QCOMPARE(f->state().orderItems().at(1).quantity, 3);
        QCOMPARE(f->state().orderItems().at(1).discountAmount, Money(90000));
        QCOMPARE(f->lineNames().size(), 3);
        QCOMPARE(f->messages, QStringList({"plain: Đã cập nhật món đã chọn."}));
        QCOMPARE(f->updates().last().jsonObject().value("details").toArray().at(1).toObject().value("quantity").toInt(),
                 3);

        editAnswer.reset(); // closed without an answer
        const int updates = f->updates().size();
        runTask(f->c().editOrderItemAt(0));
        QVERIFY(!edits.at(1).second.has_value());
        QCOMPARE(f->updates().size(), updates);
        QCOMPARE(f->messages.size(), 1);
        runTask(f->c().editOrderItemAt(7)); // out of range
        QCOMPARE(edits.size(), 2);
    }

    // Deleting the only line in the editor deletes the back-office order and clears its id, code
    // and customer; the note and the surcharge stay.
    void editDeletesTheOnlyLine() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        f->c().setCustomer(minh());
        runTask(f->c().setOrderNote(QStringLiteral("Ít đá")));
        f->c().applyOrderSurcharge(5000, 0);
        editAnswer = OrderItemEditResult::deletion();
        runTask(f->c().editOrderItemAt(0));
        QCOMPARE(f->deletes().size(), 1);
        QVERIFY(!f->state().currentOrderId());
        QVERIFY(!f->state().selectedCustomer());
        QCOMPARE(f->state().orderNote(), QStringLiteral("Ít đá"));
        QCOMPARE(f->state().surchargeAmount(), Money(5000));
        QVERIFY(f->state().tableDrafts.isEmpty());
        QCOMPARE(f->messages, QStringList({"plain: Đã xóa món khỏi đơn hàng."}));
    }

    // A table load that replaces the lines while the editor is open wins: the answer, meant for
    // the line that was opened, is dropped.
    void editOvertakenByTableLoad() {
        const qint64 seeded = f->seedOrder(f->tableId(2).toLongLong());
        f->choose(2);
        QCOMPARE(f->lineNames(), QStringList({"Bạc xỉu"}));
        f->choose(1);
        // Another till changes the line on the back office.
        QJsonObject stored = f->store().orders.value(seeded);
        stored.insert("details",
                      QJsonArray{obj("{'product_name':'Trà đào','quantity':1,'price':35000,'amount':35000}")});
        f->store().orders.insert(seeded, stored);

        f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
        QCoro::Task<void> back = f->startChoosing(2);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        gate.holding = true;
        editAnswer = OrderItemEditResult::updated(SaleOrderFixture::line("Bạc xỉu", 30000, 5));
        QCoro::Task<void> edit = f->c().editOrderItemAt(0);
        QTRY_COMPARE(edits.size(), 1);
        QCOMPARE(edits.at(0).first.productName, QStringLiteral("Bạc xỉu"));
        f->fake().releaseStalled();
        runTask(std::move(back));
        QCOMPARE(f->lineNames(), QStringList({"Trà đào"}));
        Q_EMIT gate.opened();
        runTask(std::move(edit));
        QCOMPARE(f->messages, QStringList({"orange: Đơn hàng đã thay đổi trong lúc sửa món. Vui lòng thử lại."}));
        QCOMPARE(f->lineNames(), QStringList({"Trà đào"}));
        QCOMPARE(f->state().orderItems().first().quantity, 1);
        QVERIFY(f->updates().isEmpty());
    }

    // Before payment: the table's load is awaited, so the order is saved to the order the back
    // office has for the table, whose code and id come back.
    void ensureWaitsForTheTableLoad() {
        const qint64 seeded = f->seedOrder(f->tableId(1).toLongLong());
        f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
        QCoro::Task<void> choosing = f->startChoosing(1);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        QCoro::Task<SavedOrderRef> ensuring = f->c().ensurePendingOrderSaved();
        f->fake().releaseStalled();
        const SavedOrderRef ref = runTask(std::move(ensuring));
        runTask(std::move(choosing));
        QVERIFY(ref.saved);
        QCOMPARE(ref.orderId, std::optional<QString>(QString::number(seeded)));
        QCOMPARE(ref.orderCode, std::optional<QString>(QStringLiteral("DH.%1").arg(seeded, 6, 10, QLatin1Char('0'))));
        QVERIFY(f->creates().isEmpty());
        QCOMPARE(f->updates().size(), 1);
    }

    // The stored percent first, then the back office's once per account and store; a failure
    // keeps what there is.
    void vatPercent() {
        AccountConfigChanges changes;
        changes.systemParameters = obj("{'SP_SELL_VAT_OPTION':'1','SP_SELL_VAT_VALUE':{'param_value':'10'}}");
        f->configure(changes);
        f->makeController();
        QCOMPARE(f->c().sellVatPercent(), 10.0);
        f->choose(1);
        f->add(SaleOrderFixture::line("Cà phê", 12345));
        QCOMPARE(f->c().currentTotals().tax, Money(1235)); // 10 % of 12345, half up

        QSignalSpy changed(&f->c(), &SaleOrderController::sellVatPercentChanged);
        runTask(f->c().refreshSellVatPercent()); // the demo store says 8
        QCOMPARE(f->c().sellVatPercent(), 8.0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f->c().currentTotals().tax, Money(988));
        QCOMPARE(f->c().currentTotals().grandTotal, Money(13333));
        const FakeRequest asked = f->fake().lastRequest();
        QCOMPARE(asked.path, QStringLiteral("/api/config/by-param-name/SP_SELL_VAT_VALUE"));
        QCOMPARE(asked.queryValue("locationId"), QStringLiteral("101"));
        runTask(f->c().refreshSellVatPercent()); // same account and store: not asked again
        QCOMPARE(f->fake().requestsTo("GET", "/api/config/by-param-name/*").size(), 1);

        // A new controller whose fetch fails keeps the stored 10.
        f->makeController();
        f->fake().failNext("GET", "/api/config/by-param-name/*", FakeFault::status(500));
        runTask(f->c().refreshSellVatPercent());
        QCOMPARE(f->c().sellVatPercent(), 10.0);
        QCOMPARE(f->fake().requestsTo("GET", "/api/config/by-param-name/*").size(), 2);
    }
};

QEV_TEST_CLASS(SaleOrderOperationsTest)

#include "test_sale_order_operations.moc"
