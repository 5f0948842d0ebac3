/*
 * Opens the order dialogs and the payment sheet, saves pictures of them and gathers what the
 * layout, accessibility and contrast checks report. The template picture() does the shared work:
 * it waits for the dialog's content, takes the pictures, appends the findings to a list and closes
 * the dialog. One test opens the dialogs by clicks in the running app, the other calls their show
 * functions over a bare window. A dialog has to be opened and brought into the state worth a
 * picture before picture() is called, and it is gone afterwards. Findings do not stop a test: the
 * list is asserted empty at its end, so one failure can name several dialogs.
 */
#include "event_wait.h"
#include "accessibility_check.h"
#include "order_dialogs_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/ui_refresh.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/async.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace qev;
using namespace testsupport;

namespace {

// The folder is taken from the executable's place, not the working directory, so the pictures land
// in the same spot however the test is started. mkpath() also succeeds when the folder exists.
void savePicture(QWidget *window, const QString &name) {
    const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    QVERIFY(window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// The dialog or sheet whose content is a T, once shown; then its picture (in the dark theme too),
// its layout, its controls' names and its contrast in each theme; then it is closed without an
// answer.
template<typename T>
void picture(QWidget *window, const QString &name, QStringList &problems) {
    T *content = nullptr;
    QVERIFY2(waitUntil(
                 [&] {
                     // A T may exist before it is shown, so hidden ones are passed over and the
                     // wait goes on until one is visible.
                     for (T *candidate : window->findChildren<T *>())
                         if (candidate->isVisible()) content = candidate;
                     return content != nullptr;
                 },
                 10000),
             qPrintable(name));
    settleLayout();
    savePicture(window, name);
    // The layout check covers the whole window, the accessibility check only the dialog's content.
    for (const QString &problem : layoutProblems(window)) problems << name + ": " + problem;
    for (const QString &problem : accessibilityProblems(content)) problems << name + ": " + problem;
    // Handed to the contrast check, which supplies the theme id. Only "dark" gives a second file,
    // such as order_note_1280_dark.png.
    const auto inDark = [&](const QString &themeId) {
        if (themeId == QStringLiteral("dark")) savePicture(window, name + QStringLiteral("_dark"));
    };
    for (const QString &problem : lowContrastInEachTheme(window, content, inDark))
        problems << name + ": contrast in " + problem;
    // The QPointer turns null when the content is destroyed, so the wait below is for its
    // deletion, not just its hiding. Otherwise a later search for the same T could find the old
    // dialog.
    const QPointer<T> shown(content);
    closeModal(content);
    QEV_TRY_VERIFY(!shown);
    settleLayout();
}

template<typename R>
void detach(QCoro::Task<R> task) {
    // The lambda captures nothing and takes the task as a parameter, which lives in the
    // coroutine's frame. A captured task would be lost with the temporary lambda at the first
    // suspension. The dialog's answer is dropped.
    startDetached([](QCoro::Task<R> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)),
                  QStringLiteral("A dialog for a picture"));
}

// The table chips the transfer dialog shows.
int tableChips(QWidget *dialog) {
    // A null dialog counts as 0, so callers can poll this before the dialog exists.
    int count = 0;
    if (dialog)
        for (QPushButton *chip : dialog->findChildren<QPushButton *>())
            if (chip->objectName().startsWith("transferTable_") && chip->isVisible()) ++count;
    return count;
}

// Fills the fields the line editor can show: a note and two toppings, one at 5.000 and one free.
PosOrderItem looseLine() {
    PosOrderItem line;
    line.productName = "Bánh flan caramel nhà làm";
    line.unitName = "Phần";
    line.unitPrice = 25000;
    line.quantity = 2;
    line.note = "Ít đường";
    line.toppings = {PosToppingOption{"1", "Thêm", "Kem tươi", 5000}, PosToppingOption{"2", "Sốt", "Cà phê", 0}};
    return line;
}

} // namespace

// Every order dialog and the payment sheet as the cashier sees them: opened from the panel at
// 1280 and 900 px, and over a bare 400 px window (the phone width, where the sheet is a bottom
// sheet); each picture is checked for clipped, overlapping or unnamed controls.
class OrderDialogScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromThePanel_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop 1280") << 1280;
        QTest::newRow("tablet 900") << 900;
    }
    void fromThePanel() {
        QFETCH(int, width);
        OrderDialogsApp app;
        // An order on Bàn 5 gives the transfer dialog a table in use to show among the free ones.
        app.store().orders.insert(9001, QJsonObject{{"order_id", 9001},
                                                    {"order_code", "DH.009001"},
                                                    {"table_id", app.tableId(5).toLongLong()},
                                                    {"details", QJsonArray()}});
        // This product is not in the catalog, so a click on its line opens the simple editor. It
        // has to stay the first line, because the editor's picture is taken from the first card;
        // the catalog product is added after it.
        app.seedOrder(2, 999001, "Bánh flan caramel nhà làm", 2, 25000);
        app.openAtTable(2, width);
        QEV_TRY_COMPARE(app.panelLines().size(), 1);
        app.addProduct("Trà đào cam sả");
        QWidget *window = app.s.app.get();
        const QString size = QString::number(width);
        QStringList problems;

        app.chooseFromMenu("Ghi chú đơn");
        QEV_TRY_VERIFY(app.shown<OrderNoteDialog>());
        app.shown<OrderNoteDialog>()->field()->setPlainText("Ít đá, Mang đi, khách dị ứng đậu phộng");
        picture<OrderNoteDialog>(window, "order_note_" + size, problems);

        app.chooseFromMenu("Phụ thu");
        picture<SurchargeDialog>(window, "surcharge_" + size, problems);
        // picture() closed the dialog, so it is opened again to reach the second one from it.
        app.chooseFromMenu("Phụ thu");
        QEV_TRY_VERIFY(app.shown<SurchargeDialog>());
        QTest::mouseClick(app.shown<SurchargeDialog>()->findChild<QPushButton *>("surchargePercentOther"),
                          Qt::LeftButton);
        QEV_TRY_VERIFY(app.shown<SurchargeInputDialog>());
        // 150 is above the limit of 100, so submit() leaves the dialog open and the picture shows
        // it with its error.
        QTest::keyClicks(app.shown<SurchargeInputDialog>()->field(), "150");
        app.shown<SurchargeInputDialog>()->submit();
        picture<SurchargeInputDialog>(window, "surcharge_percent_" + size, problems);
        // picture() closed only the input dialog; the one beneath it is still open and would cover
        // the menu needed next.
        closeModal(app.shown<SurchargeDialog>());
        QEV_TRY_VERIFY(!app.shown<SurchargeDialog>());

        app.chooseFromMenu("Chuyển bàn");
        QEV_TRY_COMPARE(tableChips(app.shown<TransferTableDialog>()), 12); // every table but Bàn 2
        picture<TransferTableDialog>(window, "transfer_table_" + size, problems);

        QTest::mouseClick(app.panelChild<QPushButton>("customerChip"), Qt::LeftButton);
        // picture() waits for a visible dialog, not for loaded data, so the customer list is
        // awaited here.
        QEV_TRY_VERIFY(app.shown<CustomerPickerDialog>() && app.shown<CustomerPickerDialog>()->shownState() == "content");
        picture<CustomerPickerDialog>(window, "customer_picker_" + size, problems);

        QTest::mouseClick(app.panel()->lineCards().first(), Qt::LeftButton);
        picture<OrderItemEditDialog>(window, "line_editor_" + size, problems);

        QTest::mouseClick(app.panelChild<QPushButton>("payButton"), Qt::LeftButton);
        QEV_TRY_VERIFY(app.shown<PaymentSheet>());
        settleLayout(); // the sheet's first frame, which selects the cash field's text
        QTest::keyClicks(app.shown<PaymentSheet>()->cashField(), "100000");
        picture<PaymentSheet>(window, "payment_sheet_" + size, problems);

        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // At 400 px over a bare window of the app: the dialogs fit the width and the payment sheet
    // rises from the bottom, 0.88 of the window high.
    void onPhoneWidth() {
        OrderDialogsApp app;
        app.start(1280, 800);
        // Declared after the app, so it is destroyed first, while the container it is attached to
        // still exists.
        QWidget bare;
        bare.setObjectName("bareWindow");
        app.s.f.container->attachTo(&bare);
        // An app window's scopes: a change of theme reaches its dialogs as in the app.
        installRefreshScopes(&bare);
        ThemeScope::install(&bare)->setThemeData(ThemeScope::themeOf(app.s.app.get())); // the app's look
        bare.resize(400, 800);
        bare.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bare));
        QStringList problems;

        // The task ends only when the dialog is answered or closed, so it runs detached while
        // picture() works on the dialog.
        detach(showTablePosOrderNoteDialog(&bare, "Ít đá, Mang đi"));
        picture<OrderNoteDialog>(&bare, "order_note_400", problems);
        detach(showTablePosSurchargeDialog(&bare));
        picture<SurchargeDialog>(&bare, "surcharge_400", problems);
        detach(showTablePosTransferTableDialog(&bare, PosTable{app.tableId(1), "Bàn 1", 1}, {app.tableId(4)}));
        // The current table, Bàn 1, is left out; Bàn 4, passed in the set, keeps its chip.
        QEV_TRY_COMPARE(tableChips(bare.findChild<TransferTableDialog *>()), 12);
        picture<TransferTableDialog>(&bare, "transfer_table_400", problems);
        detach(showTablePosCustomerPicker(&bare));
        QEV_TRY_VERIFY(bare.findChild<CustomerPickerDialog *>() &&
                    bare.findChild<CustomerPickerDialog *>()->shownState() == "content");
        picture<CustomerPickerDialog>(&bare, "customer_picker_400", problems);
        detach(showOrderItemEditDialog(&bare, looseLine()));
        picture<OrderItemEditDialog>(&bare, "line_editor_400", problems);

        auto *sheet = new PaymentSheet(47000, "Nguyễn Thị Hồng", true, true);
        detach(showPaymentSheet(&bare, sheet));
        QEV_TRY_VERIFY(sheet->isVisible());
        settleLayout();
        const QWidget *panel = ModalOverlay::containing(sheet)->panel();
        // QRect::bottom() is top + height - 1, so a panel flush with the 800 px window ends at
        // 799.
        QCOMPARE(panel->geometry().bottom(), bare.height() - 1);
        // 800 * 0.88 is 704.
        QCOMPARE(panel->height(), qRound(800 * 0.88));
        QCOMPARE(panel->width(), 400);
        // The exact amount due comes first, then two rounder amounts above it.
        QCOMPARE(sheet->quickAmounts(), QList<Money>({47000, 50000, 60000}));
        picture<PaymentSheet>(&bare, "payment_sheet_400", problems);

        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc include has to stay below its definition.
QEV_TEST_CLASS(OrderDialogScreenshotsTest)
#include "test_order_dialog_screenshots.moc"
