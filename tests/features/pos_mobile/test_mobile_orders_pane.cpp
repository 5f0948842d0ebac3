#include "mobile_panes_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>

using namespace qev;
using namespace testsupport;

namespace {

struct OrdersPaneApp : MobilePanesApp {
    MobileOrdersPane *pane = nullptr;

    // Bàn 1 with Bạc xỉu (Nhỏ, code CF03), Trà đào (Lớn x2, code TR01) and a calculator line.
    void openWithThreeLines() {
        openMobile();
        chooseTable(1);
        pane = ordersPane();
        addLine("Bạc xỉu", 29000, 1, "Nhỏ", "CF03");
        addLine("Trà đào", 45000, 2, "Lớn", "TR01");
        addLine("Món", 12000, 1, "");
        QTRY_COMPARE(ordersOfTable(1).size(), 1);
    }
    // Each shown row as "index name | unit and quantity | total | minus on/off".
    QStringList rows() const {
        QStringList texts;
        for (MobileOrderLineRow *row : pane->shownRows())
            texts << QString::number(row->index()) + " " + row->findChild<QLabel *>("mobileOrderLineName")->text() +
                         " | " + row->findChild<QLabel *>("mobileOrderLineUnitQuantity")->text() + " | " +
                         row->findChild<QLabel *>("mobileOrderLineTotal")->text() + " | " +
                         (row->findChild<QToolButton *>("mobileOrderLineMinus")->isEnabled() ? "-" : "no -");
        return texts;
    }
    MobileOrderLineRow *rowOf(int index) const {
        for (MobileOrderLineRow *row : pane->shownRows())
            if (row->index() == index) return row;
        return nullptr;
    }
    QString total() const { return pane->findChild<QLabel *>("mobileOrdersTotal")->text(); }
};

} // namespace

// The order pane of the phone-wide form over the running app: the lines with their steppers and
// bins, "Tạm tính", and the search that hides lines while every action keeps to its own line.
class MobileOrdersPaneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty order is only its text: no search, no total, no button to the sheet.
    void emptyOrder() {
        MobilePanesApp app;
        app.openMobile();
        MobileOrdersPane *pane = app.ordersPane();
        QCOMPARE(pane->shownState(), QString("empty"));
        QVERIFY(pane->findChild<QLabel *>("mobileOrdersEmpty")->isVisible());
        QCOMPARE(pane->findChild<QLabel *>("mobileOrdersEmpty")->text(), QString("Chưa có món trong đơn."));
        for (const char *name : {"mobileOrdersSearchField", "mobileOrdersTotal", "mobileOrdersOpenSummary"})
            QVERIFY2(!pane->findChild<QWidget *>(name)->isVisible(), name);
    }

    void linesAndTotal() {
        OrdersPaneApp app;
        app.openWithThreeLines();
        QTRY_COMPARE(app.rows(), QStringList({"0 Bạc xỉu | Nhỏ x 1 | 29.000 | no -", "1 Trà đào | Lớn x 2 | 90.000 | -",
                                              "2 Món | x 1 | 12.000 | no -"}));
        QCOMPARE(app.total(), QString("131.000"));
        QCOMPARE(app.pane->findChild<QPushButton *>("mobileOrdersOpenSummary")->text(),
                 QString("Mở thanh toán / chi tiết đơn"));
        QVERIFY(app.pane->findChild<QToolButton *>("mobileOrdersNoteButton")->isEnabled());

        // The stepper reaches the controller; the total follows.
        QTest::mouseClick(app.rowOf(0)->findChild<QToolButton *>("mobileOrderLinePlus"), Qt::LeftButton);
        QTRY_COMPARE(app.orderLineNames(), QStringList({"Bạc xỉu x2", "Trà đào x2", "Món x1"}));
        QTRY_COMPARE(app.total(), QString("160.000"));
        QVERIFY(app.rowOf(0)->findChild<QToolButton *>("mobileOrderLineMinus")->isEnabled());
    }

    // A search hides lines; the bin, the stepper and the row's own index act on the line shown,
    // by its place in the whole order. Typing in the pane's field is told to the form.
    void searchKeepsFullIndexes() {
        OrdersPaneApp app;
        app.openWithThreeLines();
        QSignalSpy edited(app.pane, &MobileOrdersPane::queryEdited);
        QTest::keyClicks(app.pane->findChild<QLineEdit *>("mobileOrdersSearchField"), "tr0");
        QCOMPARE(edited.size(), 3);
        QCOMPARE(edited.last().first().toString(), QString("tr0"));
        QTRY_COMPARE(app.rows(), QStringList({"1 Trà đào | Lớn x 2 | 90.000 | -"}));
        QTest::mouseClick(app.rowOf(1)->findChild<QToolButton *>("mobileOrderLineMinus"), Qt::LeftButton);
        QTRY_COMPARE(app.orderLineNames(), QStringList({"Bạc xỉu x1", "Trà đào x1", "Món x1"}));

        // The form's search text set from another pane narrows this one too.
        app.pane->setQuery("NHỎ");
        QCOMPARE(app.pane->findChild<QLineEdit *>("mobileOrdersSearchField")->text(), QString("NHỎ"));
        QCOMPARE(edited.size(), 3);
        QTRY_COMPARE(app.rows(), QStringList({"0 Bạc xỉu | Nhỏ x 1 | 29.000 | no -"}));
        app.pane->setQuery("món");
        QTRY_COMPARE(app.rows(), QStringList({"2 Món | x 1 | 12.000 | no -"}));
        QTest::mouseClick(app.rowOf(2)->findChild<QToolButton *>("mobileOrderLineRemove"), Qt::LeftButton);
        QTRY_COMPARE(app.orderLineNames(), QStringList({"Bạc xỉu x1", "Trà đào x1"}));
        QTRY_COMPARE(app.s.snackBarText(), QString("Đã xóa món khỏi đơn hàng."));

        // Nothing matches: the text under the search field, the total and the button stay.
        QCOMPARE(app.pane->shownState(), QString("no match"));
        QVERIFY(app.pane->findChild<QLabel *>("mobileOrdersNoMatch")->isVisible());
        QCOMPARE(app.pane->findChild<QLabel *>("mobileOrdersNoMatch")->text(), QString("Không tìm thấy món phù hợp."));
        QVERIFY(app.pane->findChild<QLineEdit *>("mobileOrdersSearchField")->isVisible());
        QCOMPARE(app.total(), QString("74.000"));
        QVERIFY(app.pane->findChild<QPushButton *>("mobileOrdersOpenSummary")->isVisible());
    }

    // The note button and the sheet's button are the form's to answer.
    void noteAndSheetAreAskedFor() {
        OrdersPaneApp app;
        app.openWithThreeLines();
        QSignalSpy note(app.pane, &MobileOrdersPane::noteRequested);
        QSignalSpy summary(app.pane, &MobileOrdersPane::summaryRequested);
        QTest::mouseClick(app.pane->findChild<QToolButton *>("mobileOrdersNoteButton"), Qt::LeftButton);
        QTest::mouseClick(app.pane->findChild<QPushButton *>("mobileOrdersOpenSummary"), Qt::LeftButton);
        QCOMPARE(note.size(), 1);
        QCOMPARE(summary.size(), 1);
    }
};

QEV_TEST_CLASS(MobileOrdersPaneTest)

#include "test_mobile_orders_pane.moc"
