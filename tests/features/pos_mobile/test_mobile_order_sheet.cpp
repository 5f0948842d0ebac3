/*
 * Drives the order sheet through real mouse and key events in a running app and checks three
 * places: the sheet's widgets, the controller's state and what the fake back office received. Each
 * test builds its own SheetApp, opens the phone-wide form, usually picks a table and adds lines,
 * and only then opens the sheet. Tests that need a dialog's answer or its arguments pass
 * ScriptedActions to openSheet; the others use the screen's own actions. Saves and closings finish
 * later, so they are polled with the QTRY macros before anything that depends on them is read.
 */
#include "mobile_panes_fixture.h"
#include "test_registry.h"

#include "core/account/account_providers.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/printing/data/print_settings_providers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

using namespace qev;
using namespace testsupport;

namespace {

// The screen's real actions, except that the customer picker answers at once and the note and
// surcharge dialogs record what they were opened with and close without an answer.
class ScriptedActions final : public TablePosActions {
public:
    // Shares ownership of the wrapped actions, so the calls passed on below have a live target for
    // as long as this object exists.
    explicit ScriptedActions(std::shared_ptr<TablePosActions> real) : m_real(std::move(real)) {}
    // One entry per scripted call, in call order, with the arguments the dialog would have been
    // opened with; the real transfer dialog leaves no entry.
    QStringList opened;
    // Handed back as it stands: while unset, the picker returns an empty optional, as if nobody
    // had been picked.
    std::optional<PosCustomer> customer;
    std::optional<TransferTarget> transfer; // none: the real dialog

    // The entry is written before the empty answer is returned, so a test can wait on it to learn
    // that the menu reached this call.
    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *, QString note) override {
        opened << "note " + note;
        co_return std::nullopt;
    }
    // The amount comes first and the percent second, so a dialog opened with no surcharge reads
    // "surcharge 0 0".
    QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *, Money amount, double percent) override {
        opened << QString("surcharge %1 %2").arg(amount.dong()).arg(percent);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *c, std::optional<PosTable> t,
                                                                 QSet<QString> s) override {
        // The co_return below makes this function a coroutine, so the real task has to be awaited
        // here, not returned as in the plain forwarders. The arguments are moved only on this
        // branch, which leaves t intact for the entry below.
        if (!transfer) co_return co_await m_real->pickTransferTable(c, std::move(t), std::move(s));
        opened << "transfer from " + (t ? t->tableName : QString("-"));
        co_return transfer;
    }
    QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *) override {
        opened << "customer";
        co_return customer;
    }
    // Not a coroutine: the real actions' task is handed straight to the caller, and no entry is
    // recorded.
    QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *c, PosOrderItem l) override {
        return m_real->editLineWithoutProduct(c, std::move(l));
    }
    QCoro::Task<void> pay(QWidget *c, QPointer<SaleOrderController> s) override { return m_real->pay(c, s); }
    QCoro::Task<void> printReceipt(QWidget *c, QPointer<SaleOrderController> s) override {
        return m_real->printReceipt(c, s);
    }
    QCoro::Task<void> printLabels(QWidget *c, QPointer<SaleOrderController> s) override {
        return m_real->printLabels(c, s);
    }
    void forgetReceiptPrinter(QWidget *c) override { m_real->forgetReceiptPrinter(c); }
    void forgetLabelPrinter(QWidget *c) override { m_real->forgetLabelPrinter(c); }

private:
    std::shared_ptr<TablePosActions> m_real;
};

struct SheetApp : MobilePanesApp {
    // The menu is a popup, so it is looked up through QApplication and not inside the sheet. An
    // entry's object name is "orderMenuEntry_" plus its Vietnamese label, so changing a label
    // breaks this lookup. The checks return before a null menu or button is used.
    void chooseFromSheetMenu(const QString &entry) {
        QTest::mouseClick(inSheet<QToolButton>("orderActionMenuButton"), Qt::LeftButton);
        QWidget *menu = nullptr;
        QTRY_VERIFY((menu = QApplication::activePopupWidget()) != nullptr);
        auto *button = menu->findChild<QPushButton *>("orderMenuEntry_" + entry);
        QVERIFY2(button, qPrintable(entry));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Searched from the app's root widget because the question is not part of the sheet.
    // Visibility is polled along with existence, since a click must land on a button that is
    // already shown.
    void answerConfirmation(const char *button) {
        QPushButton *answer = nullptr;
        QTRY_VERIFY((answer = s.app->findChild<QPushButton *>(button)) != nullptr && answer->isVisible());
        QTest::mouseClick(answer, Qt::LeftButton);
    }
};

} // namespace

// The order sheet of the phone-wide form: the order panel's phone-wide form over the live order
// (a table's load behind the open sheet shows, and is what the payment pays), its dialogs, and
// when it closes.
class MobileOrderSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The table's order arrives while the sheet is open: the sheet shows it and pays it; the
    // payment closes the sheet and leaves the order empty, with one invoice on the back office.
    void showsAndPaysTheOrderLoadedBehindIt() {
        SheetApp app;
        // Puts two units at 29000 on table 3 before the app opens, which gives the 58.000 expected
        // in the sheet. The returned id comes back at the end as the invoice's reference.
        const qint64 seeded = app.seedOrder(3, 101503, "Bạc xỉu", 2, 29000);
        // Set before the table is chosen, so that it is the read of this table's order that gets
        // held.
        app.fake().failNext("GET", "/api/order/*", FakeFault::stall());
        app.openMobile();
        app.withoutReceiptPrint();
        app.chooseTable(3);
        // Proves the read is under way and held; only then does the empty sheet below show the
        // state before the load.
        QTRY_COMPARE(app.fake().stalledCount(), 1);

        MobileOrderSheet *sheet = app.openSheet();
        QVERIFY(sheet);
        QVERIFY(app.inSheet("orderEmptyState")->isVisible());
        QVERIFY(!app.inSheet<QPushButton>("payButton")->isEnabled());

        app.fake().releaseStalled();
        QTRY_COMPARE(app.sheetLines(), QStringList({"Bạc xỉu | Ly | x2 | 58.000"}));
        QVERIFY(app.inSheet<QPushButton>("payButton")->isEnabled());
        // Taken before paying, because the payment empties the order and its totals with it.
        const Money due = app.controller()->currentTotals().grandTotal;

        QTest::mouseClick(app.inSheet<QPushButton>("payButton"), Qt::LeftButton);
        PaymentSheet *payment = nullptr;
        // The assignment sits inside the polled condition, so the pointer is looked up again on
        // each attempt and is not null once the check passes.
        QTRY_VERIFY((payment = app.shown<PaymentSheet>()) != nullptr);
        QVERIFY(payment->asBottomSheet());
        QCOMPARE(payment->amountDue(), due);
        // Return is sent only once the cash field has the focus, so the key press arrives in a
        // sheet that is ready for input.
        QTRY_VERIFY(focusedInWindow(payment->cashField()));
        QTest::keyClick(payment->cashField(), Qt::Key_Return);

        QTRY_VERIFY(!app.sheet());
        QTRY_VERIFY(!app.shown<PaymentSheet>());
        // Checked without polling: by the time both sheets are gone the order must already be
        // empty.
        QVERIFY(app.controller()->state().orderItems().isEmpty());
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán tiền mặt thành công"));
        QCOMPARE(app.invoicePosts().size(), qsizetype(1));
        const QJsonObject invoice = app.invoicePosts().last().jsonObject();
        QCOMPARE(invoice.value("payAmount").toDouble(), due.toDouble());
        const QJsonArray details = invoice.value("details").toArray();
        QCOMPARE(details.size(), qsizetype(1));
        QVERIFY(QJsonDocument(details.first().toObject()).toJson().contains("Bạc xỉu"));
        QVERIFY(app.fake().requestsTo("POST", "/api/order").isEmpty()); // the loaded order was paid
        // Ties the invoice to the seeded order: its code is "DH." followed by the id that
        // seedOrder returned.
        QCOMPARE(invoice.value("refTransactionCode").toString(), QString("DH.%1").arg(seeded));
    }

    // The panel's phone-wide form, a customer shown at once and saved, and the dialogs opened
    // with the note but without the surcharge.
    void phoneFormCustomerAndDialogs() {
        SheetApp app;
        app.openMobile();
        app.chooseTable(1);
        app.addLine("Bạc xỉu", 29000, 1, "Nhỏ");
        app.addLine("Món", 12000, 3, "");
        runTask(app.controller()->setOrderNote("Ít đá"));
        // Sets a surcharge of 10000 on the order, yet the dialog is later expected to open with
        // "surcharge 0 0": the current surcharge is not passed to it, while the note is.
        app.controller()->applyOrderSurcharge(10000, 0);
        // Waits for the order to be saved, so that the customer picked later has an existing order
        // of table 1 to be written to.
        QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
        auto actions = std::make_shared<ScriptedActions>(app.screen()->actions());
        actions->customer = PosCustomer{};
        actions->customer->customerId = "201";
        actions->customer->name = "Nguyễn Thị Hồng";

        MobileOrderSheet *sheet = app.openSheet(actions);
        QVERIFY(sheet);
        // The sheet takes 94% of the app's height, rounded to a whole pixel, and its full width.
        QTRY_COMPARE(sheet->height(), qRound(app.s.app->height() * 0.94));
        QCOMPARE(sheet->width(), app.s.app->width());
        QVERIFY(app.inSheet("orderSheetDragHandle")->isVisible());
        QCOMPARE(app.inSheet<QLabel>("orderPanelTableName")->text(), QString("Bàn 1"));
        QCOMPARE(app.inSheet<QLabel>("orderPanelAreaName")->text(), QString("Tầng 1"));
        QVERIFY(app.inSheet<QToolButton>("orderSheetClose")->isVisible());
        QVERIFY(!app.inSheet("clearAllButton")->isVisible());
        // The last column is the line total, not the unit price: 3 x 12000 gives 36.000. An empty
        // unit leaves its column blank.
        QCOMPARE(app.sheetLines(), QStringList({"Bạc xỉu | Nhỏ | x1 | 29.000", "Món |  | x3 | 36.000"}));
        QVERIFY(app.inSheet<QPushButton>("customerChip")->width() > sheet->width() * 0.8);
        QVERIFY(app.inSheet<QPushButton>("payButton")->width() > app.inSheet<QPushButton>("printButton")->width());
        const QString hint = app.inSheet<QLabel>("orderButtonsHint")->text();
        QVERIFY(hint.contains("<b>Thanh toán</b>"));
        QVERIFY(hint.contains("<b>In</b>"));
        // The note closes the grey box, under the grand total.
        QVERIFY(sheet->panel()->totalsRows().contains("Ghi chú: Ít đá"));
        QVERIFY(app.inSheet("totalsRow_note")->y() > app.inSheet("totalsRow_grand")->y());

        QTest::mouseClick(app.inSheet<QPushButton>("customerChip"), Qt::LeftButton);
        // The customer is followed through three places: the chip's text, the controller's
        // selected customer, and last the saved order, which is polled because the save goes
        // through the back office.
        QTRY_COMPARE(app.inSheet<QPushButton>("customerChip")->text(), QString("Nguyễn Thị Hồng"));
        QCOMPARE(app.controller()->state().selectedCustomer()->customerId, QString("201"));
        QTRY_COMPARE(app.ordersOfTable(1).value(0).value("customer_id").toVariant().toString(), QString("201"));

        app.chooseFromSheetMenu("Ghi chú đơn");
        QTRY_COMPARE(actions->opened.last(), QString("note Ít đá"));
        app.chooseFromSheetMenu("Phụ thu");
        QTRY_COMPARE(actions->opened.last(), QString("surcharge 0 0"));

        QTest::mouseClick(app.inSheet<QToolButton>("orderSheetClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
    }

    // A move from the sheet's menu shows the new table in the open sheet.
    void transferShowsAtOnce() {
        SheetApp app;
        app.openMobile();
        app.chooseTable(1);
        app.addLine("Bạc xỉu", 29000);
        QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
        auto actions = std::make_shared<ScriptedActions>(app.screen()->actions());
        // With a target set, pickTransferTable answers at once with table 5 in the first area, and
        // the real dialog stays closed.
        actions->transfer = TransferTarget{app.firstArea, app.firstAreaName, app.table(5)};
        QVERIFY(app.openSheet(actions));
        app.chooseFromSheetMenu("Chuyển bàn");
        QTRY_COMPARE(app.inSheet<QLabel>("orderPanelTableName")->text(), QString("Bàn 5"));
        // Comparing the whole list also proves that the picker was asked just once and was given
        // table 1 as the source.
        QCOMPARE(actions->opened, QStringList({"transfer from Bàn 1"}));
        QVERIFY(app.sheet());
        // The label can change before the move is saved, so the back office is polled for the
        // order under its new table.
        QTRY_COMPARE(app.ordersOfTable(5).size(), 1);
    }

    // "Hủy đơn" closes the sheet whatever the answer; a no keeps the order.
    void cancelClosesTheSheet_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("answered no") << false;
        QTest::newRow("answered yes") << true;
    }
    void cancelClosesTheSheet() {
        QFETCH(bool, confirm);
        SheetApp app;
        app.openMobile();
        app.chooseTable(1);
        app.addLine("Bạc xỉu", 29000);
        QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
        QVERIFY(app.openSheet());
        app.chooseFromSheetMenu("Hủy đơn");
        app.answerConfirmation(confirm ? "confirmAccept" : "confirmCancel");
        // Checked before the branches because both answers must close the sheet.
        QTRY_VERIFY(!app.sheet());
        if (confirm) {
            // After a yes, the order must go from the back office as well as from the controller.
            QTRY_VERIFY(app.ordersOfTable(1).isEmpty());
            QVERIFY(app.controller()->state().orderItems().isEmpty());
        } else {
            // After a no, the line must still be in the controller and the saved order still on
            // table 1.
            QCOMPARE(app.orderLineNames(), QStringList({"Bạc xỉu x1"}));
            QCOMPARE(app.ordersOfTable(1).size(), 1);
        }
    }

    // A tapped line opens its editor over the sheet; the sheet shows the edited line.
    void editsALine() {
        SheetApp app;
        app.openMobile();
        app.chooseTable(1);
        // A line with a name and a price but an empty unit, so the unit column in the sheet stays
        // blank.
        app.addLine("Món ngoài thực đơn", 20000, 1, "");
        QVERIFY(app.openSheet());
        QCOMPARE(app.sheetLines(), QStringList({"Món ngoài thực đơn |  | x1 | 20.000"}));
        QTest::mouseClick(app.sheet()->panel()->lineCards().first(), Qt::LeftButton);
        OrderItemEditDialog *editor = nullptr;
        QTRY_VERIFY((editor = app.shown<OrderItemEditDialog>()) != nullptr);
        // One step up takes the quantity from 1 to 2, and the total from 20.000 to 40.000 once
        // saved. The sheet is read again only after the editor has gone.
        QTest::mouseClick(app.dialogChild<QToolButton>(editor, "lineEditPlus"), Qt::LeftButton);
        QTest::mouseClick(app.dialogChild<QPushButton>(editor, "lineEditSave"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<OrderItemEditDialog>());
        QTRY_COMPARE(app.sheetLines(), QStringList({"Món ngoài thực đơn |  | x2 | 40.000"}));
    }

    // A tap on the dimmed screen closes the sheet and changes nothing.
    void tapOutsideCloses() {
        SheetApp app;
        app.openMobile();
        // No table has been chosen here: the sheet opens all the same and shows its empty state.
        QVERIFY(app.openSheet());
        QVERIFY(app.inSheet("orderEmptyState")->isVisible());
        app.clickBarrier();
        QTRY_VERIFY(!app.sheet());
    }
};

QEV_TEST_CLASS(MobileOrderSheetTest)

#include "test_mobile_order_sheet.moc"
