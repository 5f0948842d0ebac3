/*
 * Checks the invoice detail at two levels: the plain functions that work out its width, figures
 * and notes, and the dialog itself over a fake back office. The rules are tables of input and
 * expected output that need no window. For the dialog, DetailApp puts invoices into the fake,
 * open() starts the dialog as a detached task, and the tests read the visible labels by object
 * name. Requests can be made to fail or be held, which lets a test look at the error and loading
 * states. Since open() returns at once, the result has to be waited for before labels are read,
 * and the shared flag it returns tells when the dialog's task has ended.
 */
#include "../home/home_app_fixture.h"
#include "common_widgets/snack_bar.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"
#include "features/sales_history/presentation/widgets/invoice_detail_model.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

// Lets an optional string be a column of a data table and be fetched again with QFETCH. It has to
// stand at global scope, before the first use.
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace qev;
using namespace qev::saleshistory;
using namespace qev::testsupport;

namespace {

// Runs the dialog's task to its end, recording that it ended.
QCoro::Task<void> runDialog(QWidget *context, QString invoiceId, std::shared_ptr<bool> ended) {
    // The id is a by-value parameter, so the coroutine keeps its own copy while it is suspended.
    // The flag is shared for the same reason: it stays valid whichever of test and task finishes
    // first.
    co_await showInvoiceDetailDialog(context, std::move(invoiceId));
    *ended = true;
}

// A null pointer stands for an invoice without a note, which is a different input from an empty or
// blank one.
std::optional<QString> noteOf(const char *text) {
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}

// The demo café with one invoice of the first store that has a customer, a note, a line with two
// toppings and a line with a plain note.
struct DetailApp : HomeApp {
    // The tests expect this id to appear as the number "HD777".
    static inline const QString kInvoiceId = QStringLiteral("777");

    // The first line is 2 x 39.000 = 78.000 and the second 1 x 25.000, three pieces in all; the
    // dialog test counts on these figures. Customer, note and salesperson are added on top of the
    // plain paid row.
    void addDetailedInvoice(const QString &id = kInvoiceId) {
        QJsonObject row = invoicefake::paidRow(democafe::firstStoreId, id, QDateTime::currentDateTime().addSecs(-600),
                                               QStringLiteral("Trà sữa trân châu"), 2, 39000);
        row.insert(QStringLiteral("invoice_full_name"), QStringLiteral("Trần Văn Bình"));
        row.insert(QStringLiteral("description"), QStringLiteral("Giao tận bàn số 5"));
        row.insert(QStringLiteral("customer_id"), QStringLiteral("C7"));
        row.insert(QStringLiteral("customer_name"), QStringLiteral("Lê Thị Hoa"));
        row.insert(QStringLiteral("customer_phone"), QStringLiteral("0909123456"));
        // toArray() and toObject() give copies, so the changed line must be put back into the
        // array and the array back into the row, or the toppings would be lost.
        QJsonArray details = row.value(QStringLiteral("details")).toArray();
        QJsonObject first = details.at(0).toObject();
        first.insert(QStringLiteral("toppings"),
                     QJsonArray{QJsonObject{{QStringLiteral("topping_name"), QStringLiteral("Trân châu đen")},
                                            {QStringLiteral("quantity"), 1},
                                            {QStringLiteral("topping_amount"), 5000}},
                                QJsonObject{{QStringLiteral("topping_name"), QStringLiteral("Thạch dừa")},
                                            {QStringLiteral("quantity"), 1},
                                            {QStringLiteral("topping_amount"), 5000}}});
        details.replace(0, first);
        // The second line's note carries its own "Ghi chú:" label, to check that the dialog does
        // not show the label twice.
        details.append(QJsonObject{{QStringLiteral("invoice_detail_id"), QString(id + QStringLiteral("-2"))},
                                   {QStringLiteral("productName"), QStringLiteral("Cà phê sữa đá")},
                                   {QStringLiteral("quantity"), 1},
                                   {QStringLiteral("price"), 25000},
                                   {QStringLiteral("amount"), 25000},
                                   {QStringLiteral("description"), QStringLiteral("Ghi chú: ít đá")},
                                   {QStringLiteral("unitName"), QStringLiteral("Ly")}});
        row.insert(QStringLiteral("details"), details);
        invoices().add(democafe::accountId, row);
    }

    // Returns before the dialog has loaded. The flag stays false until the task ends, so the
    // caller waits with waitForInvoice() or waitForError() for the contents and with the flag for
    // the close.
    std::shared_ptr<bool> open(const QString &id = kInvoiceId) {
        auto ended = std::make_shared<bool>(false);
        startDetached(runDialog(s.app.get(), id, ended), QStringLiteral("invoice detail test"));
        return ended;
    }
    QWidget *dialog() const { return shown<QWidget>(QStringLiteral("invoiceDetailDialog")); }
    // Hidden labels are left out, and without a dialog the list is empty. An empty list therefore
    // means "not shown", whether the label is missing or only invisible.
    QStringList texts(const QString &name) const {
        QStringList out;
        if (QWidget *d = dialog())
            for (QLabel *label : d->findChildren<QLabel *>(name))
                if (label->isVisible()) out << label->text();
        return out;
    }
    // Runs the event loop until the number label shows, and gives false after 15 seconds. The
    // result must be checked, or a test would go on to read a dialog that is still loading.
    [[nodiscard]] bool waitForInvoice() const {
        return QTest::qWaitFor([&] { return !texts(QStringLiteral("invoiceDetailNumber")).isEmpty(); }, 15000);
    }
    [[nodiscard]] bool waitForError() const {
        return QTest::qWaitFor([&] { return !texts(QStringLiteral("invoiceDetailError")).isEmpty(); }, 15000);
    }
    // The wildcard takes in the requests for any invoice id, so the count covers the whole test
    // and not one invoice.
    int detailRequests() const { return s.f.fake.requestsTo("GET", QStringLiteral("/api/invoice/*")).size(); }
};

} // namespace

// The detail's rules as tables: its width, its figures and how a line's note is read.
class InvoiceDetailRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected widths fit a share or margin held between limits. Desktop: 36%, from 480 to
    // 640, so 1600 gives 576, 2000 would give 720 and stops at 640, and 1200 would give 432 and
    // rises to 480. Tablet: 72%, at least 560, so 1000 gives 720 and 768 would give 553. Phone:
    // the screen less 24, from 296 to 496, so 375 gives 351.
    void dialogWidth_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        QTest::newRow("tablet 1000") << 1000 << 720;
        QTest::newRow("desktop 1600") << 1600 << 576;
        QTest::newRow("phone 375") << 375 << 351;
        QTest::newRow("desktop 2000 capped") << 2000 << 640;
        QTest::newRow("desktop 1200 floor") << 1200 << 480;
        QTest::newRow("tablet 768 floor") << 768 << 560;
        QTest::newRow("phone 300 floor") << 300 << 296;
        QTest::newRow("phone 767 capped") << 767 << 496;
    }
    void dialogWidth() {
        QFETCH(int, screen);
        QFETCH(int, width);
        QCOMPARE(invoiceDetailDialogWidth(screen), width);
    }

    void figures_data() {
        QTest::addColumn<qint64>("totalPaid");
        QTest::addColumn<qint64>("subtotal");
        QTest::addColumn<qint64>("totalDiscount");
        QTest::addColumn<qint64>("totalTax");
        QTest::addColumn<qint64>("grandTotal");
        QTest::addColumn<QList<qint64>>("lineDiscounts");
        // "paid | line discounts | invoice discount | surcharge | handed | change"
        QTest::addColumn<QString>("shown");
        // With neither a paid amount nor a grand total, the subtotal is all that is left to show
        // as paid.
        QTest::newRow("paid falls back to the subtotal")
            << qint64(0) << qint64(120000) << qint64(0) << qint64(0) << qint64(0) << QList<qint64>{}
            << "120.000 | 0 | 0 | 0 | 0 | 0";
        // The grand total comes before the subtotal when nothing is recorded as paid: 110.000, not
        // 120.000.
        QTest::newRow("paid falls back to the grand total")
            << qint64(0) << qint64(120000) << qint64(0) << qint64(0) << qint64(110000) << QList<qint64>{}
            << "110.000 | 0 | 0 | 0 | 0 | 0";
        // The cart's discount includes the lines' own. The lines give 5.000 + 10.000 = 15.000, so
        // 20.000 - 15.000 = 5.000 is left for the invoice.
        QTest::newRow("invoice discount beyond the lines'")
            << qint64(100000) << qint64(120000) << qint64(20000) << qint64(0) << qint64(100000)
            << QList<qint64>{5000, 10000} << "100.000 | 15.000 | 5.000 | 0 | 0 | 0";
        // 20.000 - 25.000 would be negative, so the invoice discount stops at 0 while the lines'
        // 25.000 is still shown.
        QTest::newRow("lines' discounts above the cart's hide it")
            << qint64(95000) << qint64(120000) << qint64(20000) << qint64(0) << qint64(95000) << QList<qint64>{25000}
            << "95.000 | 25.000 | 0 | 0 | 0 | 0";
        // The surcharge is what the grand total holds beyond subtotal less discount plus tax:
        // 100.000 - 10.000 + 8.000 = 98.000, and 103.000 - 98.000 = 5.000.
        QTest::newRow("surcharge") << qint64(103000) << qint64(100000) << qint64(10000) << qint64(8000)
                                   << qint64(103000) << QList<qint64>{} << "103.000 | 0 | 10.000 | 5.000 | 0 | 0";
        // The same cart with a grand total of exactly 98.000 leaves nothing over.
        QTest::newRow("no surcharge at 98,000")
            << qint64(98000) << qint64(100000) << qint64(10000) << qint64(8000) << qint64(98000) << QList<qint64>{}
            << "98.000 | 0 | 10.000 | 0 | 0 | 0";
        // Without a grand total the paid amount takes its place in the sum: 105.000 - 100.000 =
        // 5.000.
        QTest::newRow("grand total 0 takes paid") << qint64(105000) << qint64(100000) << qint64(0) << qint64(0)
                                                  << qint64(0) << QList<qint64>{} << "105.000 | 0 | 0 | 5.000 | 0 | 0";
        // Cash handed beyond the total: paid is the total, the rest is change, as the receipt says.
        QTest::newRow("cash handed beyond the total")
            << qint64(500000) << qint64(86000) << qint64(0) << qint64(6880) << qint64(92880) << QList<qint64>{}
            << "92.880 | 0 | 0 | 0 | 500.000 | 407.120";
    }
    void figures() {
        QFETCH(qint64, totalPaid);
        QFETCH(qint64, subtotal);
        QFETCH(qint64, totalDiscount);
        QFETCH(qint64, totalTax);
        QFETCH(qint64, grandTotal);
        QFETCH(QList<qint64>, lineDiscounts);
        QFETCH(QString, shown);
        Invoice invoice;
        invoice.totalPaid = totalPaid;
        invoice.cart.subtotal = subtotal;
        invoice.cart.totalDiscount = totalDiscount;
        invoice.cart.totalTax = totalTax;
        invoice.cart.grandTotal = grandTotal;
        for (const qint64 discount : lineDiscounts) {
            CartItem line;
            line.quantity = 1;
            line.discountAmount = discount;
            invoice.cart.items << line;
        }
        const InvoiceDetailFigures f = invoiceDetailFigures(invoice);
        // The six figures are joined into one text, so a failing row prints them all side by side
        // and not just the first that differs.
        QCOMPARE(
            QStringList({NumberFormatter::formatNumber(f.paid), NumberFormatter::formatNumber(f.lineDiscounts),
                         NumberFormatter::formatNumber(f.invoiceDiscount), NumberFormatter::formatNumber(f.surcharge),
                         NumberFormatter::formatNumber(f.handed), NumberFormatter::formatNumber(f.change)})
                .join(QStringLiteral(" | ")),
            shown);
    }

    void lineAmountAndQuantity() {
        CartItem computed;
        computed.unitPrice = 30000;
        computed.quantity = 2;
        computed.discountAmount = 5000;
        computed.taxAmount = 2500;
        // 2 x 30.000 - 5.000 + 2.500 = 57.500: the discount comes off and the tax goes on once for
        // the line, not once for each piece.
        QCOMPARE(NumberFormatter::formatNumber(invoiceLineAmount(computed)), QStringLiteral("57.500"));
        CartItem given = computed;
        // A line total that is given wins over the computed 57.500, even though the two disagree.
        given.lineTotal = 61000;
        QCOMPARE(invoiceLineAmount(given), Money(61000));
        Invoice invoice;
        invoice.cart.items = {computed, given};
        invoice.cart.items[1].quantity = 1.5;
        // Quantities add up as decimals, 2 + 1.5 = 3.5, with no rounding to whole pieces.
        QCOMPARE(invoiceDetailFigures(invoice).quantity, 3.5);
    }

    void noteReaders_data() {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<QStringList>("toppings");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << noteOf(nullptr) << QStringList() << "";
        QTest::newRow("blank") << noteOf("  \n ") << QStringList() << "";
        // An empty "note" is still a note that was found, so the text is empty and the raw JSON is
        // not shown.
        QTest::newRow("json, empty note, two toppings")
            << noteOf(R"j({"note":"","toppingLines":["Trân châu x1 (+5.000)","Thạch x1 (+5.000)"]})j")
            << QStringList{"Trân châu x1 (+5.000)", "Thạch x1 (+5.000)"} << "";
        // Toppings given as an object are read by their values: the keys are dropped, the blank
        // "b" is skipped and the number becomes "2". Space around the JSON does no harm.
        QTest::newRow("json with note and toppings under other keys")
            << noteOf(R"j( {"description":"mang về","addons":{"a":"Kem","b":" ","c":2}} )j") << QStringList{"Kem", "2"}
            << "mang về";
        // A list of notes becomes one text joined with commas, leaving out the empty entry.
        QTest::newRow("json note as a list") << noteOf(R"j({"note":["ít đá", "", "ít đường"]})j") << QStringList()
                                             << "ít đá, ít đường";
        // A null under one key counts as absent, so the search goes on to the next key. A single
        // string there makes one topping.
        QTest::newRow("json null toppings fall to the next key")
            << noteOf(R"j({"toppingLines":null,"toppings":"Pudding"})j") << QStringList{"Pudding"} << "";
        // JSON with none of the known keys is kept as it stands, so what the staff or another
        // program wrote is not lost from view.
        QTest::newRow("json without note nor toppings is shown whole")
            << noteOf(R"j({"size":"L"})j") << QStringList() << R"j({"size":"L"})j";
        QTest::newRow("ghi chú label") << noteOf("Ghi chú: ít đá") << QStringList() << "ít đá";
        QTest::newRow("labels ignore letter case") << noteOf("GHI CHÚ:  ít đá ") << QStringList() << "ít đá";
        // The label is also known when written without marks and without the space between its
        // words.
        QTest::newRow("ghi chu without marks") << noteOf("ghichu: nóng") << QStringList() << "nóng";
        // Semicolons and bars separate toppings here, commas in the next row; blank pieces between
        // separators are dropped.
        QTest::newRow("topping label, three names")
            << noteOf("Topping: Trân châu; Thạch | Pudding") << QStringList{"Trân châu", "Thạch", "Pudding"} << "";
        // Each line is read under its own label, so one note can hold both a text and toppings.
        QTest::newRow("note line then toppings line")
            << noteOf("note: less ice\nToppings: Kem cheese,  , Trân châu")
            << QStringList{"Kem cheese", "Trân châu"} << "less ice";
        QTest::newRow("add-on label") << noteOf("ADD-ON: kem") << QStringList{"kem"} << "";
        // A label counts only at the start of a line. In the middle of a sentence it belongs to
        // the note, and no topping is taken from it.
        QTest::newRow("label not at a line start") << noteOf("Khách dặn topping: kem") << QStringList()
                                                   << "Khách dặn topping: kem";
        QTest::newRow("plain note shown whole") << noteOf("  ít đường, nhiều đá ") << QStringList()
                                                << "ít đường, nhiều đá";
        // Only a JSON object is taken apart. A list, like the broken JSON below, is shown as the
        // text it is.
        QTest::newRow("a json list is plain text") << noteOf(R"j(["a"])j") << QStringList() << R"j(["a"])j";
        QTest::newRow("broken json is plain text") << noteOf(R"j({"note":)j") << QStringList() << R"j({"note":)j";
    }
    void noteReaders() {
        QFETCH(std::optional<QString>, note);
        QFETCH(QStringList, toppings);
        QFETCH(QString, text);
        // Both readers get the same note, so each row also checks the split between them: what is
        // read as a topping must not turn up again in the text.
        QCOMPARE(invoiceNoteToppings(note), toppings);
        QCOMPARE(invoiceNoteText(note), text);
    }
};

// The dialog over the app, against the fake back office.
class InvoiceDetailDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheInvoiceWithItsLinesToppingsAndNotes() {
        DetailApp app;
        app.addDetailedInvoice();
        app.start(1280);
        auto ended = app.open();
        QVERIFY(app.waitForInvoice());
        QCOMPARE(app.texts("invoiceDetailNumber"), QStringList{"HD777"});
        QCOMPARE(app.texts("invoiceDetailCustomer"), QStringList{"Lê Thị Hoa"});
        QCOMPARE(app.texts("invoiceDetailPhone"), QStringList{"0909123456"});
        QCOMPARE(app.texts("invoiceDetailNote"), QStringList{"Giao tận bàn số 5"});
        QCOMPARE(app.texts("invoiceDetailSalesperson"), QStringList{"Trần Văn Bình"});
        QCOMPARE(app.texts("invoiceDetailProduct"), (QStringList{"Trà sữa trân châu", "Cà phê sữa đá"}));
        QCOMPARE(app.texts("invoiceDetailTopping"),
                 (QStringList{"- Topping: Trân châu đen x1 (+5.000)", "- Topping: Thạch dừa x1 (+5.000)"}));
        QCOMPARE(app.texts("invoiceDetailLineNote"), QStringList{"Ghi chú: ít đá"});
        // 78.000 is 2 x 39.000; the two toppings of 5.000 are named under the line but not added
        // to its amount.
        QCOMPARE(app.texts("invoiceDetailAmount"), (QStringList{"78.000", "25.000"}));
        // The total over both lines, 2 + 1.
        QCOMPARE(app.texts("invoiceDetailQuantity"), QStringList{"3"});
        // Nothing here can be changed: the close button is the only action.
        QTest::mouseClick(app.shown<QAbstractButton>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        // Turns true only once the awaited dialog call has returned, so this shows that closing
        // ends the task and does not just hide the window.
        QTRY_VERIFY(*ended);
        QVERIFY(!app.dialog());
    }

    void walkInSaleWithoutSalespersonOrLines() {
        DetailApp app;
        QJsonObject row = invoicefake::paidRow(democafe::firstStoreId, QStringLiteral("778"),
                                               QDateTime::currentDateTime(), QStringLiteral("Bạc xỉu"), 1, 29000);
        // The key is removed, not blanked, so the dialog meets a missing salesperson. The row is
        // also given no customer, which is what makes it a walk-in sale.
        row.remove(QStringLiteral("invoice_full_name"));
        row.insert(QStringLiteral("details"), QJsonArray());
        app.invoices().add(democafe::accountId, row);
        app.start(1280);
        app.open(QStringLiteral("778"));
        QVERIFY(app.waitForInvoice());
        QCOMPARE(app.texts("invoiceDetailCustomer"), QStringList{"Khách lẻ"});
        QCOMPARE(app.texts("invoiceDetailSalesperson"), QStringList{"—"});
        QCOMPARE(app.texts("invoiceDetailNoLines"), QStringList{"Không có sản phẩm"});
        QVERIFY(app.texts("invoiceDetailNote").isEmpty());
    }

    // Half a kilo stays half a kilo: a fractional quantity keeps its decimals in the app's format.
    void fractionalQuantityKeepsItsDecimals() {
        DetailApp app;
        app.invoices().add(democafe::accountId, invoicefake::paidRow(democafe::firstStoreId, QStringLiteral("779"),
                                                                     QDateTime::currentDateTime(),
                                                                     QStringLiteral("Hạt cà phê"), 0.5, 240000));
        app.start(1280);
        app.open(QStringLiteral("779"));
        QVERIFY(app.waitForInvoice());
        QCOMPARE(app.texts("invoiceDetailQuantity"), QStringList{"0,5"});
        // 0,5 x 240.000 = 120.000. A quantity cut to a whole number would make this 0.
        QCOMPARE(app.texts("invoiceDetailAmount"), QStringList{"120.000"});
        QWidget *line = app.dialog()->findChild<QWidget *>(QStringLiteral("invoiceDetailLine_0"));
        QVERIFY(line);
        QStringList cells;
        // Only labels placed directly in the line's widget are read, so the total quantity
        // elsewhere in the dialog, also "0,5", cannot satisfy this check.
        for (QLabel *label : line->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) cells << label->text();
        QVERIFY2(cells.contains(QStringLiteral("0,5")), qPrintable(cells.join('|')));
    }

    void aFailedLoadShowsWhyAndRetries() {
        DetailApp app;
        app.addDetailedInvoice();
        app.start(1280);
        // Set before open(), so the fault meets the dialog's first request. It holds for one
        // request, and the retry below gets the real answer.
        app.s.f.fake.failNext("GET", QStringLiteral("/api/invoice/*"),
                              FakeFault::status(500, R"j({"success":false,"message":"Máy chủ lỗi"})j"));
        app.open();
        QVERIFY(app.waitForError());
        // value(0) gives an empty string for an empty list, so a label that has vanished fails the
        // comparison instead of stopping the run.
        const QString error = app.texts("invoiceDetailError").value(0);
        // The back office's own words, never the failure's class.
        QCOMPARE(error, QStringLiteral("Lỗi: Máy chủ lỗi"));
        QVERIFY(app.texts("invoiceDetailNumber").isEmpty());
        QTest::mouseClick(app.shown<QPushButton>(QStringLiteral("invoiceDetailRetry")), Qt::LeftButton);
        QVERIFY(app.waitForInvoice());
        QCOMPARE(app.texts("invoiceDetailNumber"), QStringList{"HD777"});
        QVERIFY(app.texts("invoiceDetailError").isEmpty());
        // The failed request and the one the button sent. A third would mean that the dialog also
        // retried on its own.
        QCOMPARE(app.detailRequests(), 2);
    }

    // Another invoice's detail never shows the one opened before while it loads.
    void aSecondDetailShowsOnlyItsOwnInvoice() {
        DetailApp app;
        app.addDetailedInvoice();
        // The two invoices differ in their id and number only, so the number is what tells whose
        // detail is on screen.
        app.addDetailedInvoice(QStringLiteral("779"));
        app.start(1280);
        auto first = app.open();
        QVERIFY(app.waitForInvoice());
        QTest::mouseClick(app.shown<QAbstractButton>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        QTRY_VERIFY(*first);
        // Holding the reply keeps the second dialog in its loading state for as long as the checks
        // need. Without it the invoice could arrive before they run.
        app.s.f.fake.failNext("GET", QStringLiteral("/api/invoice/*"), FakeFault::stall());
        app.open(QStringLiteral("779"));
        QTRY_COMPARE_WITH_TIMEOUT(app.s.f.fake.stalledCount(), 1, 10000);
        QVERIFY(app.dialog());
        QVERIFY(app.shown<QWidget>(QStringLiteral("invoiceDetailLoading")));
        // "HD777" here would mean that the first invoice had been carried over into the second
        // dialog.
        QVERIFY(app.texts("invoiceDetailNumber").isEmpty());
        app.s.f.fake.releaseStalled();
        QVERIFY(app.waitForInvoice());
        QCOMPARE(app.texts("invoiceDetailNumber"), QStringList{"HD779"});
    }

    void closedWhileLoading_data() {
        QTest::addColumn<bool>("windowGoes");
        QTest::newRow("dialog closed") << false;
        QTest::newRow("window closed") << true;
    }
    void closedWhileLoading() {
        QFETCH(bool, windowGoes);
        DetailApp app;
        app.addDetailedInvoice();
        app.start(1280);
        app.s.f.fake.failNext("GET", QStringLiteral("/api/invoice/*"), FakeFault::stall());
        auto ended = app.open();
        QTRY_COMPARE_WITH_TIMEOUT(app.s.f.fake.stalledCount(), 1, 10000);
        // Destroys the app window with the dialog still open, while the other row closes only the
        // dialog. The awaiting task has to end either way.
        if (windowGoes) {
            app.s.app.reset();
        } else {
            QTest::keyClick(app.dialog(), Qt::Key_Escape);
        }
        // Checked while the reply is still held, so the task must end because of the close and not
        // because an answer came.
        QTRY_VERIFY(*ended);
        app.s.f.fake.releaseStalled();
        // The reply lands in the account's entry; nothing shows it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The provider is looked up by account, store and invoice id, and read anew on
                // each try until the released reply has been stored. The container is not part of
                // the destroyed window, so this works in both rows.
                const auto c = app.s.f.container->read(invoiceDetailControllerProvider(
                    {app.s.f.sessions()->currentSession()->config().accountKey, democafe::firstStoreId,
                     DetailApp::kInvoiceId}));
                return !c->state().isLoading && c->state().invoice.has_value();
            }(),
            10000);
        // In the other row the app has been destroyed, so there is no window left in which to look
        // for a dialog.
        if (!windowGoes) QVERIFY(!app.dialog());
    }

    // Signed in without a store: nothing is asked, the failure is shown.
    void withoutAStoreNothingIsSent() {
        StorelessWindow w;
        w.signIn();
        w.window.resize(900, 700);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto ended = std::make_shared<bool>(false);
        startDetached(runDialog(&w.window, DetailApp::kInvoiceId, ended), QStringLiteral("test"));
        // The task ends by itself: with no store to ask, no dialog opens that someone would have
        // to close.
        QTRY_VERIFY(*ended);
        QVERIFY(!w.window.findChild<QWidget *>(QStringLiteral("invoiceDetailDialog")));
        auto *bar = w.window.findChild<SnackBarHost *>();
        QVERIFY(bar);
        // Only the prefix is compared, which leaves the wording of the reason free to change; the
        // whole text is printed if the check fails.
        QVERIFY2(bar->currentText().startsWith(QStringLiteral("Lỗi: ")), qPrintable(bar->currentText()));
        QCOMPARE(w.s.f.fake.requestsTo("GET", QStringLiteral("/api/invoice/*")).size(), 0);
    }

    // The layout check, the accessibility pass and the contrast pass in every theme, loaded and
    // failed; pictures in build/screenshots/invoice_detail_<state>_<size>.png.
    void atEachSize_data() {
        QTest::addColumn<bool>("failed");
        QTest::newRow("loaded") << false;
        QTest::newRow("error") << true;
    }
    void atEachSize() {
        QFETCH(bool, failed);
        DetailApp app;
        app.addDetailedInvoice();
        app.start(1280);
        // The fault stays in force for the whole run, so a repeated request while the sizes are
        // gone through could not turn the error state into a loaded one.
        if (failed)
            app.s.f.fake.failAlways("GET", QStringLiteral("/api/invoice/*"),
                                    FakeFault::status(503, R"j({"message":"Hệ thống đang bảo trì, vui lòng thử lại sau"})j"));
        app.open();
        QVERIFY(failed ? app.waitForError() : app.waitForInvoice());
        const QStringList problems = layoutProblemsAtEachSize(app.s.app.get(), [&](QSize size) {
            app.s.screenshot(QStringLiteral("invoice_detail_%1_%2x%3")
                                 .arg(failed ? QStringLiteral("error") : QStringLiteral("loaded"))
                                 .arg(size.width())
                                 .arg(size.height()));
            QWidget *dialog = app.dialog();
            QVERIFY(dialog);
            // The width rule has a floor, so the window sets a second limit: 300 wide gives 296 by
            // the rule, but 300 - 24 = 276 fits. The height may take up to nine tenths, 720 of
            // 800.
            QCOMPARE(dialog->width(), qMin(invoiceDetailDialogWidth(size.width()), size.width() - 24));
            QVERIFY(dialog->height() <= qRound(size.height() * 0.9));
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

// Each class is registered by itself; one left out here would compile but not be run through the
// registry.
QEV_TEST_CLASS(InvoiceDetailRulesTest)
QEV_TEST_CLASS(InvoiceDetailDialogTest)
#include "test_invoice_detail_dialog.moc"
