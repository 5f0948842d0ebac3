#include "common_widgets/adaptive_screen.h"
#include "core/account/account_providers.h"
#include "core/account/session_expiry_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/failure_text.h"
#include "core/network/api_client_registry.h"
#include "core/network/network_providers.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "sale_order_fixture.h"
#include "test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {

QString describe(const SaleOrder &o) {
    QStringList lines;
    for (const PosOrderItem &i : o.items) lines << i.productName + "x" + QString::number(i.quantity);
    return QStringList{o.table ? o.table->tableId : "-",
                       lines.join(','),
                       o.customer ? o.customer->name : "-",
                       o.orderId.value_or("-"),
                       o.note,
                       QString::number(o.surchargeAmount.dong()),
                       QString::number(o.surchargePercent)}
        .join('|');
}

QString describe(const SaleOrderState &s) {
    QStringList drafts;
    for (auto it = s.tableDrafts.cbegin(); it != s.tableDrafts.cend(); ++it) drafts << describe(it.value());
    drafts.sort();
    return describe(s.current) + " / " + drafts.join(" ; ");
}

// A stand-in for the sale page: it owns the controller and shows it through a form it throws away
// whenever the window crosses a width-class boundary.
class SalePageStandIn : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit SalePageStandIn(ProviderContainer &container, std::shared_ptr<const Clock> clock)
        : controller(new SaleOrderController(container, std::move(clock), this)) {}

    SaleOrderController *const controller;

protected:
    QWidget *buildForm(WidthClass widthClass) override {
        auto *form = new QLabel();
        form->setObjectName(QStringLiteral("form-") + QLatin1String(widthClassName(widthClass)));
        const auto show = [form, c = controller] { form->setText(describe(c->state())); };
        show();
        connect(controller, &NotifierBase::stateChanged, form, show);
        return form;
    }
};

// The faults under which a back office fails a read: an error status, no answer in time, a
// refusal and a portal's page, with the sentence each gives after `action`.
void addReadFaults(const QString &action) {
    QTest::addColumn<FakeFault>("fault");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("500") << FakeFault::status(500, R"({"success":false,"message":"Máy chủ đang bảo trì"})")
                         << action + ": Máy chủ đang bảo trì";
    QTest::newRow("time-out") << FakeFault::stall() << action + ": Máy chủ không trả lời kịp";
    QTest::newRow("success false") << FakeFault::replyWith(FakeReply::json(
                                          QJsonObject{{"success", false}, {"message", "Cửa hàng đang khóa"}}))
                                   << action + ": Cửa hàng đang khóa";
    QTest::newRow("HTML 200") << FakeFault::htmlPage(200) << action + ": Máy chủ trả lời dữ liệu không đọc được";
}

} // namespace

class SaleOrderQueueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SaleOrderFixture> f;

    QStringList updatedLines(int index) {
        QStringList names;
        for (const QJsonValue &d : f->updates().at(index).jsonObject().value("details").toArray())
            names << d.toObject().value("productName").toString();
        return names;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<SaleOrderFixture>(); }
    void cleanup() { f.reset(); }

    // Lines added while the create is stalled go out as one update of the latest state.
    void createStalledWhileTwoLinesAreAdded() {
        f->choose(1);
        f->fake().failNext("POST", "/api/order", FakeFault::stall());
        QCoro::Task<void> first = f->c().handleProductAdded(SaleOrderFixture::line("Latte", 45000));
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        QCoro::Task<void> second = f->c().handleProductAdded(SaleOrderFixture::line("Trà đào", 35000));
        QCoro::Task<void> third = f->c().handleProductAdded(SaleOrderFixture::line("Bánh flan", 15000));
        f->fake().releaseStalled();
        runTask(std::move(first));
        runTask(std::move(second));
        runTask(std::move(third));

        QCOMPARE(f->creates().size(), 1);
        QCOMPARE(f->updates().size(), 1);
        const QString id = QString::number(f->orderOfTable(1));
        QCOMPARE(f->updates().first().rest, QStringList({id}));
        QCOMPARE(updatedLines(0), QStringList({"Latte", "Trà đào", "Bánh flan"}));
        QCOMPARE(f->storedLines(id.toLongLong()), QStringList({"Latte", "Trà đào", "Bánh flan"}));
        QCOMPARE(f->pendingOrderCount(), 1);
        QCOMPARE(*f->state().currentOrderId(), id);
    }

    // The create's answer goes into the order that sent it, now a draft, not into the current one.
    void createStalledWhileAnotherTableGetsALine() {
        f->choose(1);
        f->fake().failNext("POST", "/api/order", FakeFault::stall());
        QCoro::Task<void> first = f->c().handleProductAdded(SaleOrderFixture::line("Latte", 45000));
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        f->choose(2);
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        QCOMPARE(*f->state().currentOrderId(), QString::number(f->orderOfTable(2)));
        f->fake().releaseStalled();
        runTask(std::move(first));

        QCOMPARE(*f->state().currentOrderId(), QString::number(f->orderOfTable(2)));
        QCOMPARE(*f->state().tableDrafts.value(f->tableId(1)).orderId, QString::number(f->orderOfTable(1)));
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->pendingOrders(2), 1);

        f->choose(1);
        f->add(SaleOrderFixture::line("Bánh flan", 15000));
        QCOMPARE(f->creates().size(), 2);
        QCOMPARE(f->storedLines(f->orderOfTable(1)), QStringList({"Latte", "Bánh flan"}));
        QCOMPARE(f->storedLines(f->orderOfTable(2)), QStringList({"Trà đào"}));
    }

    void lineAddedDuringStalledLoad_data() {
        QTest::addColumn<bool>("leaveTable");
        QTest::newRow("stays at the table") << false;
        QTest::newRow("leaves for another table") << true;
    }
    // A line added while the table's order loads joins the loaded order: its save waits for the
    // load and then updates that order instead of creating a second one.
    void lineAddedDuringStalledLoad() {
        QFETCH(bool, leaveTable);
        const qint64 id = f->seedOrder(f->tableId(1).toLongLong());
        f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
        QCoro::Task<void> choosing = f->startChoosing(1);
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        QCoro::Task<void> adding = f->c().handleProductAdded(SaleOrderFixture::line("Trà đào", 35000));
        if (leaveTable) f->choose(2);
        f->fake().releaseStalled();
        runTask(std::move(choosing));
        runTask(std::move(adding));

        QVERIFY(f->creates().isEmpty());
        QCOMPARE(f->updates().size(), 1);
        QCOMPARE(f->updates().first().rest, QStringList({QString::number(id)}));
        QCOMPARE(f->storedLines(id), QStringList({"Bạc xỉu", "Trà đào"}));
        QCOMPARE(f->pendingOrders(1), 1);
        const SaleOrder table1 = leaveTable ? f->state().tableDrafts.value(f->tableId(1)) : f->state().current;
        QCOMPARE(*table1.orderId, QString::number(id));
        QCOMPARE(table1.items.size(), 2);
        QCOMPARE(table1.note, QStringLiteral("Mang ra sau"));
        QVERIFY(f->messages.isEmpty());
    }

    void failedCreate_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("dropped") << "drop"
                                 << "red: Không lưu được đơn hàng: Mất kết nối trước khi máy chủ trả lời";
        QTest::newRow("500") << "500"
                             << "red: Không lưu được đơn hàng: Máy chủ đang bảo trì";
        QTest::newRow("500 with a blank message") << "500 blank"
                                                  << "red: Không lưu được đơn hàng: Máy chủ báo lỗi (mã 500)";
        QTest::newRow("success false") << "refused"
                                       << "red: Không lưu được đơn hàng: Bàn đã khóa sổ";
        QTest::newRow("success false, no message") << "refused bare"
                                                   << "red: Không lưu được đơn hàng: Máy chủ báo lỗi";
        QTest::newRow("no order id") << "no id"
                                     << "red: Không tạo được đơn hàng trên hệ thống.";
    }
    // A failed create is said in red, changes nothing locally, and the next change saves the
    // whole order once.
    void failedCreate() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        f->choose(1);
        if (fault == "drop") {
            // Once: the network stack never sends a create again by itself.
            f->fake().failNext("POST", "/api/order", FakeFault::drop());
        } else if (fault == "500") {
            f->fake().failNext("POST", "/api/order",
                               FakeFault::status(500, R"({"success":false,"message":"Máy chủ đang bảo trì"})"));
        } else if (fault == "500 blank") {
            f->fake().failNext("POST", "/api/order", FakeFault::status(500, R"({"success":false,"message":"  "})"));
        } else if (fault == "refused") {
            f->fake().failNext(
                "POST", "/api/order",
                FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}, {"message", "Bàn đã khóa sổ"}})));
        } else if (fault == "refused bare") {
            f->fake().failNext("POST", "/api/order",
                               FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}})));
        } else {
            f->fake().state().feature<FakePosData>().createAnswersWithoutOrderId = true;
        }
        f->add(SaleOrderFixture::line("Latte", 45000));
        QCOMPARE(f->messages, QStringList({message}));
        QVERIFY(!f->state().currentOrderId());
        QCOMPARE(f->lineNames(), QStringList({"Latte"}));
        QCOMPARE(f->pendingOrderCount(), 0);

        f->fake().clearFaults();
        f->fake().state().feature<FakePosData>().createAnswersWithoutOrderId = false;
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        QCOMPARE(f->messages.size(), 1);
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->storedLines(f->orderOfTable(1)), QStringList({"Latte", "Trà đào"}));
        QCOMPARE(*f->state().currentOrderId(), QString::number(f->orderOfTable(1)));
    }

    // A failed update keeps the order; only a save asked with feedback says so.
    void failedUpdateWithAndWithoutFeedback() {
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        f->fake().failNext("PUT", "/api/order/*", FakeFault::status(502, "Bad gateway"));
        QVERIFY(!runTask(f->c().syncOrderWithServer(false)));
        QVERIFY(f->messages.isEmpty());
        f->fake().failNext("PUT", "/api/order/*",
                           FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}})));
        QVERIFY(!runTask(f->c().ensurePendingOrderSaved()).saved);
        QCOMPARE(f->messages, QStringList({"red: Không lưu được đơn hàng: Máy chủ báo lỗi"}));
        QVERIFY(runTask(f->c().ensurePendingOrderSaved()).saved);
        QCOMPARE(f->updates().size(), 3);
    }

    void writesAnsweredWithoutJson_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<FakeFault>("fault");
        for (const char *write : {"update", "delete", "move"}) {
            QTest::addRow("%s: web page with 200", write) << QString(write) << FakeFault::htmlPage();
            QTest::addRow("%s: broken JSON with 200", write) << QString(write) << FakeFault::invalidJson();
        }
    }
    // A write answered by a body that is not JSON (a portal's page, a cut-off reply) is not done:
    // an update's lines stay unsaved, survive the next load of the table and are sent again; the
    // order a deletion meant stays; a move goes back to its table. Each goes through next time.
    void writesAnsweredWithoutJson() {
        QFETCH(QString, write);
        QFETCH(FakeFault, fault);
        const QString unreadable = QStringLiteral(
            "red: Không lưu được đơn hàng: Máy chủ trả lời dữ liệu không đọc được");
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        const qint64 id = f->orderOfTable(1);
        QVERIFY(id);
        if (write == "update") {
            f->fake().failNext("PUT", "/api/order/*", fault);
            f->add(SaleOrderFixture::line("Trà đào", 35000));
            QCOMPARE(f->messages, QStringList({unreadable}));
            QCOMPARE(f->storedLines(id), QStringList({"Latte"}));
            // The table's next load keeps the lines the back office never stored.
            f->choose(2);
            f->choose(1);
            QCOMPARE(f->lineNames(), QStringList({"Latte", "Trà đào"}));
            QVERIFY(runTask(f->c().syncOrderWithServer(true)));
            QCOMPARE(updatedLines(f->updates().size() - 1), QStringList({"Latte", "Trà đào"}));
            QCOMPARE(f->storedLines(id), QStringList({"Latte", "Trà đào"}));
        } else if (write == "delete") {
            f->c().setConfirmer([](SaleConfirmation) -> QCoro::Task<bool> { co_return true; });
            f->fake().failNext("DELETE", "/api/order/*", fault);
            runTask(f->c().cancelCurrentOrder());
            QCOMPARE(f->messages, QStringList({"red: Không thể xóa đơn hàng trên hệ thống."}));
            QCOMPARE(*f->state().currentOrderId(), QString::number(id));
            QCOMPARE(f->lineNames(), QStringList({"Latte"}));
            QCOMPARE(f->pendingOrderCount(), 1);
            runTask(f->c().cancelCurrentOrder());
            QVERIFY(!f->state().currentOrderId());
            QCOMPARE(f->pendingOrderCount(), 0);
        } else {
            f->fake().failNext("PUT", "/api/order/*", fault);
            runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(2)));
            QCOMPARE(f->messages, QStringList({unreadable}));
            QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));
            QCOMPARE(f->orderOfTable(1), id);
            runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(2)));
            QCOMPARE(f->state().selectedTable()->tableId, f->tableId(2));
            QCOMPARE(f->orderOfTable(2), id);
        }
        QCOMPARE(f->messages.size(), 1);
        QCOMPARE(f->creates().size(), 1);
    }

    void createAnsweredWithoutJson_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("made");
        QTest::addColumn<bool>("tableAgain");
        const FakeReply page = FakeFault::htmlPage().reply;
        const FakeReply broken = FakeFault::invalidJson().reply;
        QTest::newRow("web page, order made, next line") << FakeFault::replyAfterCommit(page) << true << false;
        QTest::newRow("broken JSON, order made, table chosen again")
            << FakeFault::replyAfterCommit(broken) << true << true;
        QTest::newRow("web page, no order made, next line") << FakeFault::replyWith(page) << false << false;
        QTest::newRow("broken JSON, no order made, table chosen again")
            << FakeFault::replyWith(broken) << false << true;
    }
    // A create whose answer cannot be read may or may not have made the order. The lines stay
    // here and are sent again: to the order it made, found at the table, or in a new create; the
    // table never ends with two orders or the lines twice.
    void createAnsweredWithoutJson() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, made);
        QFETCH(bool, tableAgain);
        f->choose(1);
        f->fake().failNext("POST", "/api/order", fault);
        f->add(SaleOrderFixture::line("Latte", 45000));
        QCOMPARE(f->messages, QStringList({"red: Không lưu được đơn hàng: Máy chủ trả lời dữ liệu không đọc được"}));
        QVERIFY(!f->state().currentOrderId());
        QCOMPARE(f->pendingOrders(1), made ? 1 : 0);
        if (tableAgain) {
            f->choose(2);
            f->choose(1);
            QCOMPARE(f->lineNames(), QStringList({"Latte"}));
            QCOMPARE(f->state().currentOrderId().has_value(), made);
        }
        f->add(SaleOrderFixture::line("Trà đào", 35000));
        QCOMPARE(f->creates().size(), made ? 1 : 2);
        QCOMPARE(f->pendingOrders(1), 1);
        QCOMPARE(f->storedLines(f->orderOfTable(1)), QStringList({"Latte", "Trà đào"}));
        QCOMPARE(*f->state().currentOrderId(), QString::number(f->orderOfTable(1)));
        QCOMPARE(f->lineNames(), QStringList({"Latte", "Trà đào"}));
        QCOMPARE(f->messages.size(), 1);
    }

    void tableOrderLoadFails_data() { addReadFaults(QString()); }
    // A table whose order could not be loaded is no empty table: the order says it is not loaded,
    // and a line added then never opens a second order there. While the back office still fails,
    // the line's save fails (its create waits to know the table's order); once it answers, the
    // line joins the order the table has, through the next save, "Thử lại", or the table chosen
    // again after another.
    void tableOrderLoadFails() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, sentence);
        for (const QString &mend : {QStringLiteral("back before the line"), QStringLiteral("Thử lại"),
                                    QStringLiteral("table chosen again")}) {
            f = std::make_unique<SaleOrderFixture>(true, democafe::firstStoreId,
                                                   std::vector<Override>{shortTimeOuts()});
            const qint64 id = f->seedOrder(f->tableId(3).toLongLong());
            f->fake().failAlways("POST", "/api/order/search-pending", fault);
            f->choose(3);
            QVERIFY(f->state().current.loadFailure);
            QCOMPARE(failureSentence("Không tải được đơn của bàn", f->state().current.loadFailure),
                     "Không tải được đơn của bàn" + sentence);
            QVERIFY(f->lineNames().isEmpty());
            const bool backBeforeLine = mend == "back before the line";
            if (backBeforeLine) {
                f->fake().clearFaults();
                f->fake().releaseStalled();
            }
            f->add(SaleOrderFixture::line("Trà đào", 35000));
            QVERIFY(f->creates().isEmpty());
            if (!backBeforeLine) {
                QCOMPARE(f->messages, QStringList({"red: Không lưu được đơn hàng" + sentence}));
                QVERIFY(f->state().current.loadFailure);
                QCOMPARE(f->lineNames(), QStringList({"Trà đào"}));
                QCOMPARE(f->storedLines(id), QStringList({"Bạc xỉu"}));
                if (mend == "table chosen again") f->choose(2);
                f->fake().clearFaults();
                f->fake().releaseStalled();
                if (mend == "Thử lại") runTask(f->c().retryTableLoad());
                else f->choose(3);
            }
            QVERIFY2(!f->state().current.loadFailure, qPrintable(mend));
            QVERIFY(f->creates().isEmpty());
            QCOMPARE(f->pendingOrders(3), 1);
            QCOMPARE(f->storedLines(id), QStringList({"Bạc xỉu", "Trà đào"}));
            QCOMPARE(*f->state().currentOrderId(), QString::number(id));
            QCOMPARE(f->lineNames(), QStringList({"Bạc xỉu", "Trà đào"}));
            QCOMPARE(f->state().orderNote(), QStringLiteral("Mang ra sau"));
        }
    }

    void moveCheckFails_data() { addReadFaults(QStringLiteral("Không chuyển được bàn vì chưa kiểm tra được bàn mới")); }
    // A move whose target the back office could not be asked about is refused: the order stays
    // at its table, and the target keeps the order another till opened there.
    void moveCheckFails() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, sentence);
        f = std::make_unique<SaleOrderFixture>(true, democafe::firstStoreId, std::vector<Override>{shortTimeOuts()});
        const qint64 other = f->seedOrder(f->tableId(2).toLongLong());
        f->choose(1);
        f->add(SaleOrderFixture::line("Latte", 45000));
        const qint64 id = f->orderOfTable(1);
        f->fake().failAlways("POST", "/api/order/search-pending", fault);
        runTask(f->c().transferOrderToTable(f->area, f->areaName, SaleOrderFixture::table(2)));
        QCOMPARE(f->messages, QStringList({"red: " + sentence}));
        QCOMPARE(f->state().selectedTable()->tableId, f->tableId(1));
        QVERIFY(f->updates().isEmpty());
        QCOMPARE(f->storedLines(id), QStringList({"Latte"}));
        QCOMPARE(f->pendingOrders(2), 1);
        QCOMPARE(f->storedLines(other), QStringList({"Bạc xỉu"}));
        f->fake().clearFaults();
        f->fake().releaseStalled();
    }

    // Deleting the order while its create is in flight deletes what the create made.
    void deleteQueuesBehindStalledCreate() {
        f->choose(1);
        f->fake().failNext("POST", "/api/order", FakeFault::stall());
        QCoro::Task<void> adding = f->c().handleProductAdded(SaleOrderFixture::line("Latte", 45000));
        QTRY_COMPARE(f->fake().stalledCount(), 1);
        QCoro::Task<bool> removal = f->c().deleteCurrentOrderFromServer();
        f->fake().releaseStalled();
        runTask(std::move(adding));
        QVERIFY(runTask(std::move(removal)));

        QCOMPARE(f->creates().size(), 1);
        QCOMPARE(f->deletes().size(), 1);
        QVERIFY(f->deletes().first().sequence > f->creates().first().sequence);
        QCOMPARE(f->pendingOrderCount(), 0);
        QVERIFY(!f->state().currentOrderId());
    }

    void controllerGoneMidFlight_data() {
        QTest::addColumn<QString>("flow");
        QTest::newRow("create and a queued save") << "create";
        QTest::newRow("table load") << "load";
        QTest::newRow("hand-over") << "hand-over";
    }
    // The view (and with it the controller) may go while a flow waits for the back office; the
    // flow then ends without touching it.
    void controllerGoneMidFlight() {
        QFETCH(QString, flow);
        std::vector<QCoro::Task<void>> running;
        if (flow == "create") {
            f->choose(1);
            f->fake().failNext("POST", "/api/order", FakeFault::stall());
            running.push_back(f->c().handleProductAdded(SaleOrderFixture::line("Latte", 45000)));
            QTRY_COMPARE(f->fake().stalledCount(), 1);
            running.push_back(f->c().handleProductAdded(SaleOrderFixture::line("Trà đào", 35000)));
        } else if (flow == "load") {
            f->fake().failNext("POST", "/api/order/search-pending", FakeFault::stall());
            running.push_back(f->startChoosing(1));
            QTRY_COMPARE(f->fake().stalledCount(), 1);
            running.push_back(f->c().handleProductAdded(SaleOrderFixture::line("Trà đào", 35000)));
        } else {
            f->pos.container->read(pendingOpenOrderProvider)->set(PendingOpenOrder{"1", "", "", "", std::nullopt});
            f->fake().failNext("POST", "/api/area/search", FakeFault::stall());
            running.push_back(f->c().consumePendingOpenOrder());
            QTRY_COMPARE(f->fake().stalledCount(), 1);
        }
        f->controller.reset();
        const int requestsBefore = int(f->fake().requests().size());
        f->fake().releaseStalled();
        for (QCoro::Task<void> &task : running) runTask(std::move(task));
        // Only the released request was answered; nothing followed it.
        QCOMPARE(int(f->fake().requests().size()), requestsBefore);
        QVERIFY(f->messages.isEmpty());
    }

    // Crossing 768 or 1200 px swaps only the form: the order, the drafts and what was never sent
    // stay with the controller. (A stand-in page: the sale screen's own forms come later.)
    void viewSwapKeepsTheOrder() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *page = new SalePageStandIn(*f->pos.container, f->clock);
        layout->addWidget(page);
        window.resize(1300, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SaleOrderController &c = *page->controller;
        runTask(c.handleTableSelected(f->area, f->areaName, SaleOrderFixture::table(1)));
        runTask(c.handleProductAdded(SaleOrderFixture::line("Latte", 45000)));
        runTask(c.handleTableSelected(f->area, f->areaName, SaleOrderFixture::table(2)));
        runTask(c.handleProductAdded(SaleOrderFixture::line("Trà đào", 35000)));
        c.setCustomer(PosCustomer{"101802", "Trần Văn Minh", ""});
        c.applyOrderSurcharge(0, 5); // never sent yet
        QTRY_COMPARE(f->updates().size(), 1);
        const QString before = describe(c.state());
        const int requests = int(f->fake().requests().size());

        QPointer<QWidget> desktop = page->currentForm();
        QCOMPARE(desktop->objectName(), QStringLiteral("form-desktop"));
        window.resize(1000, 800);
        QTRY_COMPARE(page->currentForm()->objectName(), QStringLiteral("form-tablet"));
        QTRY_VERIFY(!desktop);
        window.resize(1300, 800);
        QTRY_COMPARE(page->currentForm()->objectName(), QStringLiteral("form-desktop"));

        QCOMPARE(describe(c.state()), before);
        QCOMPARE(qobject_cast<QLabel *>(page->currentForm())->text(), before);
        QCOMPARE(c.state().surchargePercent(), 5.0);
        QCOMPARE(int(f->fake().requests().size()), requests);
        // The surcharge goes with the next save.
        runTask(c.handleProductAdded(SaleOrderFixture::line("Bánh flan", 15000)));
        QCOMPARE(f->updates().last().jsonObject().value("surchargePercent").toDouble(), 5.0);
    }
};

QEV_TEST_CLASS(SaleOrderQueueTest)

#include "test_sale_order_queue.moc"
