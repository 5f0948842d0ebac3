#include "order_dialogs_fixture.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace qev;
using namespace testsupport;

namespace {

QString keywordOf(const FakeRequest &search) {
    return search.jsonObject().value("params").toObject().value("filter").toObject().value("keyword").toString();
}

} // namespace

// Each order dialog opened from the panel of the running app, answered or dismissed, and what its
// answer sends to the back office.
class OrderDialogsAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The note is typed at once, completed with a quick note and saved with the order; a
    // dismissed dialog changes nothing.
    void note() {
        OrderDialogsApp app;
        app.orderOneLine();
        const qsizetype putsBefore = app.updates().size();

        app.chooseFromMenu("Ghi chú đơn");
        OrderNoteDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = app.shown<OrderNoteDialog>()) != nullptr);
        QVERIFY(focusedInWindow(dialog->field()));
        dialog->field()->insertPlainText("  Ít đá");
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "quickNote_4"), Qt::LeftButton); // Mang đi
        QCOMPARE(dialog->field()->toPlainText(), QString("Ít đá, Mang đi"));
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "orderNoteSave"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<OrderNoteDialog>());
        QTRY_COMPARE(app.updates().size(), putsBefore + 1);
        QCOMPARE(app.updates().last().jsonObject().value("description").toString(), QString("Ít đá, Mang đi"));
        QVERIFY(app.panel()->totalsRows().contains("Ghi chú: Ít đá, Mang đi"));

        // Typed over, then dismissed three ways: Escape, "Hủy" and the dimmed area.
        for (const char *how : {"escape", "cancel", "barrier"}) {
            app.chooseFromMenu("Ghi chú đơn");
            QTRY_VERIFY((dialog = app.shown<OrderNoteDialog>()) != nullptr);
            QCOMPARE(dialog->field()->toPlainText(), QString("Ít đá, Mang đi"));
            dialog->field()->setPlainText("Khác hẳn");
            if (qstrcmp(how, "escape") == 0) QTest::keyClick(dialog->field(), Qt::Key_Escape);
            if (qstrcmp(how, "cancel") == 0)
                QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "orderNoteCancel"), Qt::LeftButton);
            if (qstrcmp(how, "barrier") == 0) app.clickBarrier();
            QTRY_VERIFY2(!app.shown<OrderNoteDialog>(), how);
        }
        // The next save still carries the note, and nothing was sent in between.
        QTest::mouseClick(app.panel()->lineCards().first()->findChild<QToolButton *>("orderLinePlus"), Qt::LeftButton);
        QTRY_COMPARE(app.updates().size(), putsBefore + 2);
        QCOMPARE(app.updates().last().jsonObject().value("description").toString(), QString("Ít đá, Mang đi"));
        QVERIFY(app.panel()->totalsRows().contains("Ghi chú: Ít đá, Mang đi"));
    }

    // A preset and a value of the cashier's own replace each other; the surcharge is kept with the
    // order and travels with its next save. A percent out of range keeps the second dialog open.
    void surcharge() {
        OrderDialogsApp app;
        app.orderOneLine(); // 29.000đ
        const qsizetype putsBefore = app.updates().size();

        app.chooseFromMenu("Phụ thu");
        SurchargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = app.shown<SurchargeDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "surchargeAmount_0"), Qt::LeftButton); // 30.000
        QTRY_VERIFY(!app.shown<SurchargeDialog>());
        QTRY_VERIFY2(app.panel()->totalsRows().contains("Phụ thu: 30.000đ"),
                     qPrintable(app.panel()->totalsRows().join(" | ")));

        app.chooseFromMenu("Phụ thu");
        QTRY_VERIFY((dialog = app.shown<SurchargeDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "surchargePercentOther"), Qt::LeftButton);
        SurchargeInputDialog *input = nullptr;
        QTRY_VERIFY((input = app.shown<SurchargeInputDialog>()) != nullptr);
        QVERIFY(focusedInWindow(input->field()));
        QTest::keyClicks(input->field(), "101");
        QTest::keyClick(input->field(), Qt::Key_Return);
        QCOMPARE(input->errorText(), QString("Phần trăm phải từ 0 đến 100."));
        QVERIFY(app.shown<SurchargeInputDialog>());
        input->field()->clear();
        QTest::keyClicks(input->field(), "10,5");
        QTest::keyClick(input->field(), Qt::Key_Return); // Enter applies
        QTRY_VERIFY(!app.shown<SurchargeInputDialog>());
        QTRY_VERIFY(!app.shown<SurchargeDialog>());
        // 10.5 % of 29 000 is 3 045; the amount surcharge is gone.
        QTRY_VERIFY2(app.panel()->totalsRows().contains("Phụ thu (10.5%): 3.045đ"),
                     qPrintable(app.panel()->totalsRows().join(" | ")));

        // "Hủy" in the second dialog leaves the first one open; its close icon changes nothing.
        app.chooseFromMenu("Phụ thu");
        QTRY_VERIFY((dialog = app.shown<SurchargeDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "surchargeAmountOther"), Qt::LeftButton);
        QTRY_VERIFY((input = app.shown<SurchargeInputDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(input, "surchargeInputCancel"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<SurchargeInputDialog>());
        QVERIFY(app.shown<SurchargeDialog>());
        QTest::mouseClick(app.dialogChild<QToolButton>(dialog, "surchargeClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<SurchargeDialog>());
        QVERIFY(app.panel()->totalsRows().contains("Phụ thu (10.5%): 3.045đ"));

        // Nothing was sent for the surcharge; the next change of the order takes it along.
        QCOMPARE(app.updates().size(), putsBefore);
        QTest::mouseClick(app.panel()->lineCards().first()->findChild<QToolButton *>("orderLinePlus"), Qt::LeftButton);
        QTRY_COMPARE(app.updates().size(), putsBefore + 1);
        const QJsonObject body = app.updates().last().jsonObject();
        QCOMPARE(body.value("surchargePercent").toDouble(), 10.5);
        QCOMPARE(body.value("surchargeAmount").toDouble(), 6090.0); // 10.5 % of 58 000
    }

    // Every other table is offered, a table in use is marked and cannot take the order, and a
    // pick moves the order on the back office.
    void transfer() {
        OrderDialogsApp app;
        app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                    {"order_code", "DH.009001"},
                                                    {"table_id", app.tableId(5).toLongLong()},
                                                    {"details", QJsonArray()}});
        app.orderOneLine(1);
        const qint64 orderId = app.ordersOfTable(1).first().value("order_id").toInteger();
        const qsizetype putsBefore = app.updates().size();

        app.chooseFromMenu("Chuyển bàn");
        TransferTableDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = app.shown<TransferTableDialog>()) != nullptr);
        QTRY_VERIFY(app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(3)));
        QVERIFY(!app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(1)));
        QPushButton *busy = nullptr;
        QTRY_VERIFY((busy = app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(5))) &&
                    !busy->isEnabled());
        QCOMPARE(busy->text(), QString("Bàn 5 · Đang dùng"));
        QTest::mouseClick(busy, Qt::LeftButton);
        QVERIFY(app.shown<TransferTableDialog>());

        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(3)), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<TransferTableDialog>());
        QTRY_COMPARE(app.updates().size(), putsBefore + 1);
        const FakeRequest put = app.updates().last();
        QCOMPARE(put.path, QString("/api/order/%1").arg(orderId));
        QCOMPARE(put.jsonObject().value("tableId").toString(), app.tableId(3));
        QTRY_COMPARE(app.panelTableName(), QString("Bàn 3"));

        // "Đóng" moves nothing.
        app.chooseFromMenu("Chuyển bàn");
        QTRY_VERIFY((dialog = app.shown<TransferTableDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "transferTableClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<TransferTableDialog>());
        QCOMPARE(app.panelTableName(), QString("Bàn 3"));
    }

    // An area whose tables cannot be loaded says so, not "Không có bàn khác", and "Thử lại"
    // brings its tables once the back office answers.
    void transferWithAnAreaThatFailed() {
        OrderDialogsApp app;
        const QString path = "/api/area/101002/tables";
        app.fake().failAlways("GET", path, FakeFault::htmlPage(200));
        app.orderOneLine(1);
        app.chooseFromMenu("Chuyển bàn");
        TransferTableDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = app.shown<TransferTableDialog>()) != nullptr);
        QTRY_VERIFY(app.dialogChild<QPushButton>(dialog, "transferTablesRetry_101002"));
        QCOMPARE(app.dialogChild<QLabel>(dialog, "transferTablesFailed")->text(),
                 QString("Không tải được danh sách bàn."));
        QVERIFY(app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(3))); // the other areas stand
        app.fake().clearFaults();
        QTest::mouseClick(app.dialogChild<QPushButton>(dialog, "transferTablesRetry_101002"), Qt::LeftButton);
        QTRY_VERIFY(app.dialogChild<QPushButton>(dialog, "transferTable_" + app.tableId(7)));
        QTRY_VERIFY(!app.dialogChild<QLabel>(dialog, "transferTablesFailed"));
    }

    // One search on opening and one per keystroke; a late answer to an earlier text never
    // replaces the list of the latest; at most 20 rows; a pick is saved with the order.
    void customer() {
        OrderDialogsApp app;
        for (int i = 1; i <= 25; ++i)
            app.store().customers.append(QJsonObject{{"customer_id", 101900 + i},
                                                     {"customer_full_name", QStringLiteral("Khách mẫu %1").arg(i)},
                                                     {"phone", QStringLiteral("0900000%1").arg(i, 3, 10, QChar('0'))}});
        app.orderOneLine();
        const qsizetype putsBefore = app.updates().size();
        const qsizetype searchesBefore = app.customerSearches().size();

        QTest::mouseClick(app.panelChild<QPushButton>("customerChip"), Qt::LeftButton);
        CustomerPickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = app.shown<CustomerPickerDialog>()) != nullptr);
        QTRY_COMPARE(picker->shownState(), QString("content"));
        QCOMPARE(picker->rows().size(), 20);
        QCOMPARE(app.customerSearches().size(), searchesBefore + 1);
        QCOMPARE(keywordOf(app.customerSearches().last()), QString());
        QVERIFY(focusedInWindow(picker->searchField()));

        // "n" stalls; "ng" answers; "n" is released late.
        app.fake().failNext("POST", "/api/customer/searchByNameAndPhone", FakeFault::stall());
        QTest::keyClick(picker->searchField(), 'n');
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QCOMPARE(picker->shownState(), QString("loading"));
        QTest::keyClick(picker->searchField(), 'g');
        QTRY_COMPARE(picker->shownState(), QString("content"));
        const auto names = [&] {
            QStringList shown;
            for (CustomerRow *row : picker->rows()) shown << row->customer().displayName();
            return shown;
        };
        const QStringList withNg = names();
        QVERIFY(!withNg.isEmpty());
        for (const QString &name : withNg) QVERIFY2(name.toLower().contains("ng"), qPrintable(name));
        app.fake().releaseStalled();
        QTRY_COMPARE(app.fake().stalledCount(), 0);
        // Two more searches go out and come back after the late one: the list is still the
        // latest text's.
        QTest::keyClick(picker->searchField(), 'u');
        QTRY_VERIFY(picker->shownState() == "content" && picker->query() == "ngu");
        QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
        QTRY_VERIFY(picker->shownState() == "content" && picker->query() == "ng");
        QCOMPARE(names(), withNg);
        QStringList keywords;
        for (const FakeRequest &r : app.customerSearches().mid(searchesBefore)) keywords << keywordOf(r);
        QCOMPARE(keywords, QStringList({"", "n", "ng", "ngu", "ng"}));

        picker->searchField()->clear();
        QTest::keyClicks(picker->searchField(), "zzz");
        QTRY_COMPARE(picker->shownState(), QString("message: Không tìm thấy khách hàng nào."));

        picker->searchField()->setText("Khách mẫu 7");
        QTRY_VERIFY(picker->shownState() == "content" && picker->rows().size() == 1);
        CustomerRow *row = picker->rows().first();
        QCOMPARE(row->avatarLetter(), QString("K"));
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_VERIFY(!app.shown<CustomerPickerDialog>());
        QTRY_COMPARE(app.updates().size(), putsBefore + 1);
        QCOMPARE(app.updates().last().jsonObject().value("customerId").toString(), QString("101907"));
        QCOMPARE(app.panelChild<QPushButton>("customerChip")->text(), QString("Khách mẫu 7"));
    }

    // A customer without name or phone reads as a walk-in without a phone.
    void customerWithoutName() {
        const CustomerRow row(PosCustomer{"1", "", ""});
        QCOMPARE(row.avatarLetter(), QString("K"));
        QCOMPARE(row.customer().displayName(), QString("Khach le"));
        QCOMPARE(row.phoneText(), QString("Chưa có điện thoại"));
    }

    // A line whose product is not in the catalog opens the simple editor; its answer is saved.
    void lineEditor() {
        OrderDialogsApp app;
        const qint64 orderId = app.seedOrder(3, 999001, "Món ngoài thực đơn", 1500, 20000);
        app.openAtTable(3);
        QTRY_COMPARE(app.panelLines().size(), 1);
        const qsizetype putsBefore = app.updates().size();

        QTest::mouseClick(app.panel()->lineCards().first(), Qt::LeftButton);
        OrderItemEditDialog *editor = nullptr;
        QTRY_VERIFY((editor = app.shown<OrderItemEditDialog>()) != nullptr);
        QCOMPARE(app.dialogChild<QLabel>(editor, "lineEditPrice")->text(), QString("Ly • 20.000"));
        QCOMPARE(app.dialogChild<QLabel>(editor, "lineEditQuantity")->text(), QString("1500"));
        QTest::mouseClick(app.dialogChild<QToolButton>(editor, "lineEditMinus"), Qt::LeftButton);
        QCOMPARE(app.dialogChild<QLabel>(editor, "lineEditQuantity")->text(), QString("999"));
        QCOMPARE(app.dialogChild<QLabel>(editor, "lineEditTotal")->text(), QString("Thành tiền: 19.980.000"));
        app.dialogChild<QPlainTextEdit>(editor, "lineEditNote")->setPlainText("  Ít cay ");
        QTest::mouseClick(app.dialogChild<QPushButton>(editor, "lineEditSave"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<OrderItemEditDialog>());
        QTRY_COMPARE(app.updates().size(), putsBefore + 1);
        QCOMPARE(app.updates().last().path, QString("/api/order/%1").arg(orderId));
        const QJsonObject line = app.updates().last().jsonObject().value("details").toArray().first().toObject();
        QCOMPARE(line.value("quantity").toInt(), 999);
        QCOMPARE(line.value("description").toString(), QString("Ít cay"));

        // Closed without saving: nothing changes.
        QTest::mouseClick(app.panel()->lineCards().first(), Qt::LeftButton);
        QTRY_VERIFY((editor = app.shown<OrderItemEditDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QToolButton>(editor, "lineEditPlus"), Qt::LeftButton);
        QTest::mouseClick(app.dialogChild<QPushButton>(editor, "lineEditCancel"), Qt::LeftButton);
        QTRY_VERIFY(!app.shown<OrderItemEditDialog>());
        QCOMPARE(app.panelLines().first().section(" | ", 2, 2), QString("999"));

        // "Xóa món" takes the only line out: the back office's order goes with it.
        QTest::mouseClick(app.panel()->lineCards().first(), Qt::LeftButton);
        QTRY_VERIFY((editor = app.shown<OrderItemEditDialog>()) != nullptr);
        QTest::mouseClick(app.dialogChild<QPushButton>(editor, "lineEditDelete"), Qt::LeftButton);
        QTRY_VERIFY(app.panelLines().isEmpty());
        QTRY_COMPARE(app.fake().requestsTo("DELETE", QString("/api/order/%1").arg(orderId)).size(), 1);
        QTRY_COMPARE(app.s.snackBarText(), QString("Đã xóa món khỏi đơn hàng."));
    }
};

QEV_TEST_CLASS(OrderDialogsAppTest)
#include "test_order_dialogs_app.moc"
