#include "core/network/api_interceptor.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "payment_fixture.h"
#include "test_registry.h"

#include <QTcpServer>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

// Helpers of this file, named apart from those of the files it is compiled with.
namespace lostcreate {

const QString kNotDeleted = QStringLiteral("red: Không thể xóa đơn hàng trên hệ thống.");

// What the cashier reads when a walk-in order's create may have made an order after all.
QString mayStand(const QString &reason) {
    return QStringLiteral("red: Chưa rõ đơn hàng vừa gửi đã được tạo trên hệ thống hay chưa (") + reason +
           QStringLiteral("): nếu đã tạo, đơn đó nằm trong danh sách đơn chưa thanh toán.");
}
QString notSaved(const QString &reason) { return QStringLiteral("red: Không lưu được đơn hàng: ") + reason; }

const QString kUnreadable = QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
const QString kTimeout = QStringLiteral("Máy chủ không trả lời kịp");
const QString kConnectionLost = QStringLiteral("Mất kết nối trước khi máy chủ trả lời");

// A port nothing listens on.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Sends the account's order creates to a port nothing listens on while armed: a create that fails
// before it leaves the till.
class UnreachableCreates final : public ApiInterceptor {
public:
    bool armed = false;
    void onRequest(ApiRequest &request) override {
        if (armed && request.method == "POST" && request.path == QLatin1String("/api/order"))
            request.url.setPort(m_port);
    }

private:
    quint16 m_port = closedPort();
};

std::shared_ptr<UnreachableCreates> unreachableCreates(SaleOrderFixture &f) {
    auto interceptor = std::make_shared<UnreachableCreates>();
    f.pos.container->read(apiClientRegistryProvider)->clientFor(f.pos.accountKey)->client().addInterceptor(interceptor);
    return interceptor;
}

// The detail row the back office keeps for a line.
QJsonObject storedDetail(const PosOrderItem &line) {
    return QJsonObject{{"product_id", line.productId},   {"product_name", line.productName},
                       {"unit_name", line.unitName},     {"quantity", line.quantity},
                       {"price", line.unitPrice.dong()}, {"amount", line.unitPrice.dong() * line.quantity},
                       {"reduction_amount", 0}};
}

QCoro::Task<bool> yes(SaleConfirmation) { co_return true; }

QCoro::Task<std::optional<OrderItemEditResult>> deletesTheLine(PosOrderItem, std::optional<PosProduct>) {
    co_return OrderItemEditResult::deletion();
}

// The ways a cashier deletes the order in hand.
void deleteTheOrder(SaleOrderFixture &f, const QString &way) {
    if (way == "Hủy đơn") runTask(f.c().cancelCurrentOrder());
    else if (way == "Xóa tất cả") runTask(f.c().clearAllOrderItems());
    else if (way == "last line removed") runTask(f.c().removeOrderItemAt(0));
    else if (way == "stepped to 0") runTask(f.c().changeOrderItemQuantity(0, -1));
    else runTask(f.c().editOrderItemAt(0));
}

} // namespace lostcreate

using namespace lostcreate;

// A create whose outcome the till cannot know (the request left and no answer said it failed) may
// have made an order. Nothing in an order tells which till made it, so a walk-in order is never
// looked for, and the cashier is told it may stand; at a table, the table's pending order is this
// order's, wherever the order went since.
class LostOrderCreateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walkIn_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("beforeSending");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("message");
        const FakeFault none;
        QTest::newRow("failure before sending")
            << none << true << false << notSaved(QStringLiteral("Không kết nối được máy chủ"));
        QTest::newRow("a portal's page") << FakeFault::htmlPage(200) << false << false << mayStand(kUnreadable);
        QTest::newRow("a gateway's 502") << FakeFault::htmlPage(502) << false << false
                                         << mayStand(QStringLiteral("Máy chủ báo lỗi (mã 502)"));
        QTest::newRow("500 with a page") << FakeFault::htmlPage(500) << false << false
                                         << notSaved(QStringLiteral("Máy chủ báo lỗi (mã 500)"));
        QTest::newRow("422") << FakeFault::status(422, R"({"success":false,"message":"Số lượng không hợp lệ"})")
                             << false << false << notSaved(QStringLiteral("Số lượng không hợp lệ"));
        QTest::newRow("refusal") << FakeFault::replyWith(FakeReply::json(
                                        QJsonObject{{"success", false}, {"message", "Cửa hàng đang khóa sổ"}}))
                                 << false << false << notSaved(QStringLiteral("Cửa hàng đang khóa sổ"));
        QTest::newRow("time-out before the commit") << FakeFault::stall() << false << false << mayStand(kTimeout);
        QTest::newRow("time-out after the commit")
            << FakeFault::stallAfterCommit() << false << true << mayStand(kTimeout);
        QTest::newRow("connection closed before the commit")
            << FakeFault::drop() << false << false << mayStand(kConnectionLost);
        QTest::newRow("connection closed after the commit")
            << FakeFault::dropAfterCommit() << false << true << mayStand(kConnectionLost);
        QTest::newRow("HTML 200 after the commit")
            << FakeFault::replyAfterCommit(FakeFault::htmlPage().reply) << false << true << mayStand(kUnreadable);
        QTest::newRow("broken JSON after the commit")
            << FakeFault::replyAfterCommit(FakeFault::invalidJson().reply) << false << true << mayStand(kUnreadable);
    }
    // Beside another till's walk-in order holding the very same line, a walk-in create fails: the
    // other order is never taken, the next line creates this sale's own order, and the sale is paid
    // in it. Only what the lost create committed stays pending, and the cashier is told so exactly
    // when it may have.
    void walkIn() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, beforeSending);
        QFETCH(bool, committed);
        QFETCH(QString, message);
        PaymentFixture f(true, democafe::firstStoreId, {shortTimeOuts()});
        f.setTableManagement("0");
        const PosOrderItem coffee = SaleOrderFixture::line("Cà phê sữa đá", 25000);
        const qint64 other = f.seedOrder(QJsonValue::Null, {{"details", QJsonArray{storedDetail(coffee)}}});
        const auto unreachable = unreachableCreates(f);
        unreachable->armed = beforeSending;
        // Once: the network stack must not send the create again by itself.
        if (!beforeSending) f.fake().failNext("POST", "/api/order", fault);

        f.add(coffee);
        QCOMPARE(f.messages, QStringList{message});
        QVERIFY(!f.state().currentOrderId());
        QCOMPARE(f.pendingOrderCount(), committed ? 2 : 1);

        unreachable->armed = false;
        f.fake().clearFaults();
        f.messages.clear();
        f.add(SaleOrderFixture::line("Bánh flan", 15000));
        QVERIFY(f.messages.isEmpty());
        const qint64 mine = f.state().currentOrderId()->toLongLong();
        QVERIFY(mine != other);
        QCOMPARE(f.storedLines(mine), QStringList({"Cà phê sữa đá", "Bánh flan"}));
        QVERIFY(f.pay(OrderPaymentMethod::cash));
        QCOMPARE(f.invoices(), 1);
        QCOMPARE(f.invoicesOf(QStringLiteral("DH.%1").arg(mine, 6, 10, QLatin1Char('0'))).size(), 1);
        QTRY_VERIFY(!f.store().orders.contains(mine));
        QCOMPARE(f.storedLines(other), QStringList({"Cà phê sữa đá"}));
        QCOMPARE(f.pendingOrderCount(), committed ? 2 : 1);
    }

    void atATable_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("move");
        const std::pair<const char *, FakeFault> faults[] = {
            {"connection closed after the commit", FakeFault::dropAfterCommit()},
            {"time-out after the commit", FakeFault::stallAfterCommit()},
            {"broken JSON after the commit", FakeFault::replyAfterCommit(FakeFault::invalidJson().reply)},
            {"connection closed before the commit", FakeFault::drop()},
            {"500 with a page", FakeFault::htmlPage(500)},
        };
        for (const auto &[name, fault] : faults) {
            QTest::addRow("%s, then a line", name) << fault << false;
            QTest::addRow("%s, then Chuyển bàn", name) << fault << true;
        }
    }
    // At a table, the order a lost create may have made is the table's pending order: the next
    // save looks it up at the table the create was sent for, also after a move, and the lines join
    // it once. One order on the back office, at the table the order is at, with every line.
    void atATable() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, move);
        SaleOrderFixture f(true, democafe::firstStoreId, {shortTimeOuts()});
        f.choose(1);
        f.fake().failNext("POST", "/api/order", fault);
        f.add(SaleOrderFixture::line("Latte", 45000));
        QVERIFY(!f.state().currentOrderId());
        f.fake().clearFaults();
        if (move) {
            runTask(f.c().transferOrderToTable(f.area, f.areaName, SaleOrderFixture::table(2)));
            QCOMPARE(f.state().selectedTable()->tableId, f.tableId(2));
        }
        f.add(SaleOrderFixture::line("Trà đào", 35000));

        const int at = move ? 2 : 1;
        QCOMPARE(f.pendingOrderCount(), 1);
        QCOMPARE(f.pendingOrders(at), 1);
        const qint64 id = f.orderOfTable(at);
        QCOMPARE(f.storedLines(id), QStringList({"Latte", "Trà đào"}));
        QCOMPARE(*f.state().currentOrderId(), QString::number(id));
        QCOMPARE(f.lineNames(), QStringList({"Latte", "Trà đào"}));
        QCOMPARE(f.messages.size(), 1);
    }

    void deleting_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("reachable");
        for (const char *way : {"Hủy đơn", "Xóa tất cả", "last line removed", "stepped to 0", "edited away"}) {
            QTest::addRow("%s", way) << QString(way) << true;
            QTest::addRow("%s, the back office not reachable", way) << QString(way) << false;
        }
    }
    // Every way of deleting an order whose create was lost at a table deletes the table's order
    // that create made. When the back office cannot be asked, the cashier is told and the till
    // keeps the order, deleted with the next "Hủy đơn".
    void deleting() {
        QFETCH(QString, way);
        QFETCH(bool, reachable);
        SaleOrderFixture f;
        f.c().setConfirmer(yes);
        f.c().setOrderItemEditor(deletesTheLine);
        f.choose(1);
        f.fake().failNext("POST", "/api/order", FakeFault::replyAfterCommit(FakeFault::invalidJson().reply));
        f.add(SaleOrderFixture::line("Latte", 45000));
        QCOMPARE(f.pendingOrders(1), 1);
        QVERIFY(!f.state().currentOrderId());
        f.messages.clear();

        if (!reachable) {
            f.fake().failAlways("POST", "/api/order/search-pending", FakeFault::htmlPage(503));
            deleteTheOrder(f, way);
            QVERIFY(f.messages.contains(kNotDeleted));
            QCOMPARE(f.pendingOrders(1), 1);
            QVERIFY(f.c().localPendingTableIds().contains(f.tableId(1)));
            f.fake().clearFaults();
            f.messages.clear();
            f.choose(2);
            f.choose(1);
            QCOMPARE(f.lineNames(), QStringList({"Latte"}));
            way = QStringLiteral("Hủy đơn");
        }
        deleteTheOrder(f, way);
        QVERIFY(!f.messages.contains(kNotDeleted));
        QCOMPARE(f.pendingOrderCount(), 0);
        QVERIFY(f.lineNames().isEmpty());
        QVERIFY(!f.state().currentOrderId());
        QVERIFY(!f.state().current.lostCreate);
        QVERIFY(!f.c().localPendingTableIds().contains(f.tableId(1)));
        QCOMPARE(f.creates().size(), 1);
    }

    // A walk-in order is never looked for: deleting it after a lost create tells the cashier where
    // the first attempt may stand, and the sale starts afresh.
    void deletingAWalkInOrder() {
        SaleOrderFixture f;
        f.setTableManagement("0");
        f.c().setConfirmer(yes);
        f.fake().failNext("POST", "/api/order", FakeFault::replyAfterCommit(FakeFault::htmlPage().reply));
        f.add(SaleOrderFixture::line("Latte", 45000));
        f.messages.clear();
        runTask(f.c().cancelCurrentOrder());
        QCOMPARE(f.messages, QStringList{mayStand(kUnreadable)});
        QVERIFY(f.lineNames().isEmpty());
        QVERIFY(!f.state().current.lostCreate);
        QCOMPARE(f.pendingOrderCount(), 1);
        QVERIFY(f.deletes().isEmpty());
    }

    void deletingAnOrderAlreadyGone_data() {
        QTest::addColumn<QString>("deleteAnswer");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("gone");
        QTest::newRow("paid and deleted at another till") << "the back office's" << false << true;
        QTest::newRow("404") << "404" << false << true;
        QTest::newRow("refused, the order still there") << "refused" << false << false;
        QTest::newRow("refused, the order cannot be asked for") << "refused" << true << false;
    }
    // A deletion answered "not found", or refused when the order cannot be read any more, is done:
    // the order is gone already. A refusal of an order that is still there stands.
    void deletingAnOrderAlreadyGone() {
        QFETCH(QString, deleteAnswer);
        QFETCH(bool, readFails);
        QFETCH(bool, gone);
        SaleOrderFixture f;
        f.c().setConfirmer(yes);
        f.choose(1);
        f.add(SaleOrderFixture::line("Latte", 45000));
        const qint64 id = f.orderOfTable(1);
        if (gone) f.store().orders.remove(id);
        if (deleteAnswer == "404")
            f.fake().failNext("DELETE", "/api/order/*", FakeFault::status(404, R"({"message":"Not Found"})"));
        if (deleteAnswer == "refused")
            f.fake().failNext("DELETE", "/api/order/*",
                              FakeFault::replyWith(FakeReply::json(
                                  QJsonObject{{"success", false}, {"message", "Đơn hàng đang được thanh toán"}})));
        if (readFails) f.fake().failNext("GET", "/api/order/*", FakeFault::htmlPage(500));
        f.messages.clear();
        runTask(f.c().cancelCurrentOrder());
        if (gone) {
            QVERIFY(f.messages.isEmpty());
            QVERIFY(!f.state().currentOrderId());
            QVERIFY(f.lineNames().isEmpty());
        } else {
            QCOMPARE(f.messages, QStringList{kNotDeleted});
            QCOMPARE(*f.state().currentOrderId(), QString::number(id));
            QVERIFY(f.store().orders.contains(id));
        }
    }
};

QEV_TEST_CLASS(LostOrderCreateTest)

#include "test_lost_order_create.moc"
