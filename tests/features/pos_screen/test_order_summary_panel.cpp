/*
 * Works the order panel of the running app through its buttons, line cards and menu, and checks
 * the panel's rows, the actions it asked for and the orders left on the back office. PanelApp
 * starts the app with the panel's actions replaced by RecordingActions, which opens no dialog but
 * logs the call and returns the answer a test has set. A test therefore sets the answer first,
 * clicks next and reads the log or the totals last. The product configurator and the confirmation
 * dialogs are not replaced, so the tests click through them. Results of a click may arrive later,
 * which is why most checks after one poll.
 */
#include "table_pos_app_fixture.h"
#include "test_registry.h"

#include "features/pos/presentation/controllers/table_pos_actions.h"

#include <QApplication>
#include <QJsonArray>
#include <QToolButton>

using namespace qev;
using namespace testsupport;

namespace {

// Answers the panel's dialogs with what a test sets and records every action asked for.
class RecordingActions final : public TablePosActions {
public:
    // One entry per call, in call order. Tests compare the whole list, so an extra or repeated
    // call fails them too.
    QStringList calls;
    // The answers for the dialogs. An empty one stands for a dialog dismissed without an answer; a
    // set one stays and is given again on each later call.
    std::optional<QString> note;
    std::optional<SurchargeChoice> surcharge;
    std::optional<PosCustomer> customer;
    std::optional<TransferTarget> transfer;

    // Nothing is awaited here, so the call is logged and answered without a pause. An order
    // without a note logs "note " with its trailing space.
    QCoro::Task<std::optional<QString>> editOrderNote(QWidget *, QString current) override {
        calls << "note " + current;
        co_return note;
    }
    QCoro::Task<std::optional<SurchargeChoice>> pickSurcharge(QWidget *, Money, double) override {
        calls << "surcharge";
        co_return surcharge;
    }
    QCoro::Task<std::optional<TransferTarget>> pickTransferTable(QWidget *, std::optional<PosTable> current,
                                                                 QSet<QString>) override {
        // Without a current table this logs "transfer from -".
        calls << "transfer from " + (current ? current->tableName : QString("-"));
        co_return transfer;
    }
    QCoro::Task<std::optional<PosCustomer>> pickCustomer(QWidget *) override {
        calls << "customer";
        co_return customer;
    }
    QCoro::Task<std::optional<OrderItemEditResult>> editLineWithoutProduct(QWidget *, PosOrderItem line) override {
        calls << "edit " + line.productName;
        // There is no answer to set for this dialog: it is dismissed each time, after the
        // product's name is logged.
        co_return std::nullopt;
    }
    QCoro::Task<void> pay(QWidget *, QPointer<SaleOrderController> controller) override {
        // Logs the number of order lines, such as "pay 1". A controller already destroyed gives
        // -1, which keeps it apart from an empty order's 0.
        calls << QString("pay %1").arg(controller ? controller->state().orderItems().size() : -1);
        co_return;
    }
    QCoro::Task<void> printReceipt(QWidget *, QPointer<SaleOrderController>) override {
        calls << "print";
        co_return;
    }
    QCoro::Task<void> printLabels(QWidget *, QPointer<SaleOrderController>) override {
        calls << "labels";
        co_return;
    }
    void forgetReceiptPrinter(QWidget *) override { calls << "forget receipt printer"; }
    void forgetLabelPrinter(QWidget *) override { calls << "forget label printer"; }
};

// The running app together with the actions it was given. Both sides share one RecordingActions,
// so an answer set after the start still reaches the panel.
struct PanelApp {
    TablePosApp app;
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();

    explicit PanelApp(int width = 1280) {
        // The override has to be passed at opening. The cast only changes the pointer's type to
        // the interface; it still points to the same object.
        app.open(width, 800,
                 {tablePosActionsProvider.overrideWithValue(std::static_pointer_cast<TablePosActions>(actions))});
        QVERIFY(app.waitForTables());
    }
    OrderSummaryPanel *panel() const { return app.panel(); }
    // Searches the panel only, by class and object name, and gives null when nothing matches.
    // Dialogs lie outside the panel and are looked up from the app's window.
    template<typename T = QWidget>
    T *in(const QString &name) const {
        return panel()->findChild<T *>(name);
    }
    // Bàn 1 with one Bạc xỉu of the default size.
    void orderOneLine() {
        app.clickTile(1);
        QVERIFY(app.waitForGrid());
        app.addProduct("Bạc xỉu");
        // Waits until the back office holds the order, so that the first save is not still on its
        // way when a test goes on.
        QTRY_COMPARE(app.ordersOfTable(1).size(), 1);
    }
    // Opens the order menu and clicks its entry.
    void chooseFromMenu(const QString &entry) {
        QTest::mouseClick(in<QToolButton>("orderActionMenuButton"), Qt::LeftButton);
        // The menu is a popup window of its own, so it is fetched from QApplication rather than
        // from the panel.
        QWidget *menu = nullptr;
        QTRY_VERIFY((menu = QApplication::activePopupWidget()) != nullptr);
        auto *button = menu->findChild<QPushButton *>("orderMenuEntry_" + entry);
        QVERIFY2(button, qPrintable(entry));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

// The order panel's rows, buttons and menu over the controller and the panel's actions.
class OrderSummaryPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No lines: the three buttons are off and "Xóa tất cả" is gone, yet a long press on either
    // print button forgets its printer.
    void emptyOrderButtons() {
        PanelApp p;
        for (const char *name : {"printLabelsButton", "printButton", "payButton"})
            QVERIFY2(!p.in<QPushButton>(name)->isEnabled(), name);
        QVERIFY(!p.in<QPushButton>("clearAllButton")->isVisible());
        QVERIFY(p.in<QWidget>("orderEmptyState")->isVisible());
        // An empty order shows just these four rows; those for a note, a surcharge or "Sau giảm"
        // come only with a value.
        QCOMPARE(p.panel()->totalsRows(), QStringList({"Tổng: 0đ", "Giảm giá: 0đ", "Thuế: 0đ", "Thành tiền: 0đ"}));

        // The button is held down until the action is logged and released only then, so it is the
        // holding that triggers the action, not the release.
        QTest::mousePress(p.in<QPushButton>("printButton"), Qt::LeftButton);
        QTRY_COMPARE(p.actions->calls, QStringList({"forget receipt printer"}));
        QTest::mouseRelease(p.in<QPushButton>("printButton"), Qt::LeftButton);
        QTest::mousePress(p.in<QPushButton>("printLabelsButton"), Qt::LeftButton);
        QTRY_COMPARE(p.actions->calls.size(), 2);
        QTest::mouseRelease(p.in<QPushButton>("printLabelsButton"), Qt::LeftButton);
        QCOMPARE(p.actions->calls.last(), QString("forget label printer"));
    }

    void buttonsWithLines() {
        PanelApp p;
        p.orderOneLine();
        QVERIFY(p.in<QPushButton>("clearAllButton")->isVisible());
        QTest::mouseClick(p.in<QPushButton>("payButton"), Qt::LeftButton);
        QTest::mouseClick(p.in<QPushButton>("printButton"), Qt::LeftButton);
        QTest::mouseClick(p.in<QPushButton>("printLabelsButton"), Qt::LeftButton);
        // "pay 1" shows that the action received a live controller with the one line.
        QTRY_COMPARE(p.actions->calls, QStringList({"pay 1", "print", "labels"}));
        // A long press on an enabled button forgets the printer and does not also print.
        QTest::mousePress(p.in<QPushButton>("printButton"), Qt::LeftButton);
        QTRY_COMPARE(p.actions->calls.last(), QString("forget receipt printer"));
        QTest::mouseRelease(p.in<QPushButton>("printButton"), Qt::LeftButton);
        // The click on the other button serves as a marker: had the release above printed as well,
        // "print" would stand before this "labels" in the list.
        QTest::mouseClick(p.in<QPushButton>("printLabelsButton"), Qt::LeftButton);
        QTRY_COMPARE(p.actions->calls, QStringList({"pay 1", "print", "labels", "forget receipt printer", "labels"}));
    }

    // The steppers and the delete icon act on the line; the last line's removal deletes the
    // back office's order.
    void lineControls() {
        PanelApp p;
        p.orderOneLine();
        // The same card takes all three clicks, so the panel has to keep a line's card when its
        // quantity changes. With a new card for each change this pointer would dangle.
        OrderLineCard *card = p.panel()->lineCards().first();
        QTest::mouseClick(card->findChild<QToolButton *>("orderLinePlus"), Qt::LeftButton);
        // Two at 29.000 make 58.000.
        QTRY_COMPARE(p.app.panelLines(), QStringList({"Bạc xỉu | Size Nhỏ | 2 | 58.000đ"}));
        QTest::mouseClick(card->findChild<QToolButton *>("orderLineMinus"), Qt::LeftButton);
        QTRY_COMPARE(p.app.panelLines(), QStringList({"Bạc xỉu | Size Nhỏ | 1 | 29.000đ"}));
        QTest::mouseClick(card->findChild<QToolButton *>("orderLineRemove"), Qt::LeftButton);
        QTRY_VERIFY(p.app.panelLines().isEmpty());
        QTRY_COMPARE(p.app.s.snackBarText(), QString("Đã xóa món khỏi đơn hàng."));
        QTRY_VERIFY(p.app.ordersOfTable(1).isEmpty());
    }

    // A tap on a line opens the configurator on it; its answer replaces the line.
    void tappingALineEditsIt() {
        PanelApp p;
        p.orderOneLine();
        QTest::mouseClick(p.panel()->lineCards().first(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(p.app.configurator());
        // The configurator is the one used for adding; this label shows that it was opened on an
        // existing line.
        QCOMPARE(p.app.inConfigurator<QLabel>("configuratorActionLabel")->text(), QString("Lưu thay đổi"));
        QTest::mouseClick(p.app.inConfigurator<ChoiceCard>("unitCard_1"), Qt::LeftButton);
        QTest::mouseClick(p.app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        // There is still a single line, now in the larger size at 35.000 instead of 29.000: the
        // answer replaced the line and did not add another.
        QTRY_COMPARE(p.app.panelLines(), QStringList({"Bạc xỉu | Size Lớn | 1 | 35.000đ"}));
        QTRY_COMPARE(p.app.s.snackBarText(), QString("Đã cập nhật món đã chọn."));
    }

    // The menu's entries reach the dialogs and the controller; the totals show their results.
    void orderMenu() {
        PanelApp p;
        p.orderOneLine();
        QCOMPARE(p.panel()->orderMenuEntries(), QStringList({"Ghi chú đơn", "Chuyển bàn", "Phụ thu", "Hủy đơn"}));
        // Set before the menu is clicked, because the recorded action answers as soon as it is
        // called.
        p.actions->note = "Mang về";
        p.chooseFromMenu("Ghi chú đơn");
        QTRY_VERIFY(p.panel()->totalsRows().contains("Ghi chú: Mang về"));
        // An amount of 0 with a percent of 2.5. On the line's 29.000 that makes 725.
        p.actions->surcharge = SurchargeChoice{0, 2.5};
        p.chooseFromMenu("Phụ thu");
        QTRY_VERIFY(p.panel()->totalsRows().contains("Phụ thu (2.5%): 725đ"));
        p.actions->customer = PosCustomer{"101801", "Nguyễn Thị Hồng", "0912345678"};
        QTest::mouseClick(p.in<QPushButton>("customerChip"), Qt::LeftButton);
        QTRY_COMPARE(p.in<QPushButton>("customerChip")->text(), QString("Nguyễn Thị Hồng"));
        // The target names the area as well as the table. The checks below expect both the panel
        // and the back office's order to move to Bàn 6.
        p.actions->transfer = TransferTarget{TablePosApp::firstArea, "Tầng 1",
                                             PosTable{TablePosApp::tableId(6), "Bàn 6", 6}};
        p.chooseFromMenu("Chuyển bàn");
        QTRY_COMPARE(p.app.panelTableName(), QString("Bàn 6"));
        QTRY_COMPARE(p.app.ordersOfTable(6).size(), 1);
        // The note was still empty when its dialog was asked for, and the transfer was logged with
        // the table the order had before the move.
        QCOMPARE(p.actions->calls, QStringList({"note ", "surcharge", "customer", "transfer from Bàn 1"}));

        // Cancelling asks first; yes deletes the order and goes back to the tables.
        p.chooseFromMenu("Hủy đơn");
        // The confirmation is not part of the replaced actions, so its real button is searched for
        // in the app's window.
        QPushButton *accept = nullptr;
        QTRY_VERIFY((accept = p.app.s.app->findChild<QPushButton *>("confirmAccept")) != nullptr);
        QCOMPARE(accept->text(), QString("Hủy đơn"));
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_VERIFY(p.app.panelLines().isEmpty());
        QTRY_COMPARE(p.app.form()->mainTab(), 0);
        // The transfer moved the order, so its deletion shows at table 6, not at table 1.
        QTRY_VERIFY(p.app.ordersOfTable(6).isEmpty());
    }

    // "Xóa tất cả" asks first; no keeps the lines.
    void clearAllAsks() {
        PanelApp p;
        p.orderOneLine();
        QTest::mouseClick(p.in<QPushButton>("clearAllButton"), Qt::LeftButton);
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = p.app.s.app->findChild<QPushButton *>("confirmCancel")) != nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Waits until the first confirmation is destroyed. If it lingered, the search for
        // "confirmAccept" below could find the button of the dialog already answered.
        QTRY_VERIFY(!p.app.s.app->findChild<QPushButton *>("confirmCancel"));
        QCOMPARE(p.app.panelLines().size(), 1);
        QTest::mouseClick(p.in<QPushButton>("clearAllButton"), Qt::LeftButton);
        QPushButton *accept = nullptr;
        QTRY_VERIFY((accept = p.app.s.app->findChild<QPushButton *>("confirmAccept")) != nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_VERIFY(p.app.panelLines().isEmpty());
        // Clearing the lines also deletes the order on the back office, as removing the last line
        // does.
        QTRY_VERIFY(p.app.ordersOfTable(1).isEmpty());
    }

    // A line with a discount shows "Sau giảm"; the totals come from the controller's figures.
    void discountedTotals() {
        PanelApp p;
        p.app.clickTile(1);
        QVERIFY(p.app.waitForGrid());
        p.app.clickProduct("Americano");
        // The discount cards may appear later than the configurator itself, so both are awaited
        // before the click.
        QTRY_VERIFY(p.app.configurator() && p.app.inConfigurator<ChoiceCard>("discountCard_101012"));
        QTest::mouseClick(p.app.inConfigurator<ChoiceCard>("discountCard_101012"), Qt::LeftButton);
        QTest::mouseClick(p.app.inConfigurator<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        // Once the line is listed the totals are compared without polling. The tax is taken after
        // the discount: 8 % of 34.000 is 2.720, and together they make 36.720; on the full 39.000
        // the tax would be 3.120.
        QTRY_COMPARE(p.app.panelLines().size(), 1);
        // 39.000 less 5.000, VAT 8 % on 34.000.
        QCOMPARE(p.panel()->totalsRows(), QStringList({"Tổng: 39.000đ", "Giảm giá: 5.000đ", "Sau giảm: 34.000đ",
                                                       "Thuế: 2.720đ", "Thành tiền: 36.720đ"}));
    }
};

QEV_TEST_CLASS(OrderSummaryPanelTest)
#include "test_order_summary_panel.moc"
