#include "core/utils/json_readers.h"
#include "features/pos/presentation/controllers/payment_amounts.h"
#include "features/reports/domain/services/report_lookup_tab_model.h"
#include "features/sales_history/data/dtos/invoice_dto.h"
#include "features/sales_history/presentation/widgets/invoice_detail_model.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;
using namespace qev::saleshistory;

namespace {

// Single quotes become double quotes so that rows can be written without escaping. A row's texts
// therefore cannot hold an apostrophe, and a row that is not valid JSON comes out as an empty
// object rather than an error, so a typo here reads like "{}".
QJsonObject obj(const char *text) { return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object(); }

// A row as the search gives it, through the same normalising pass.
Invoice readInvoice(const char *row) { return InvoiceDto::fromJson(normalizeInvoiceResponse(obj(row))).toDomain(); }
InvoiceDto dto(const char *row) { return InvoiceDto::fromJson(normalizeInvoiceResponse(obj(row))); }

// The marker keeps an absent text apart from one that is present but empty, which would look the
// same once joined into a result.
QString optionalText(const std::optional<QString> &v) { return v ? *v : QStringLiteral("<none>"); }

} // namespace

// Qt Test finds the slots by name through the meta-object and fetches columns by name. A column
// renamed in a _data slot must be renamed in its QFETCH as well, and each row must stream its
// values in the order of the addColumn calls and with exactly their types.
class InvoiceReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: the invoice row, then what one field of the record reads as.
    void invoiceFields_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The expected text is decoded as UTF-8 because names such as "Nguyễn Lan" are compared as
        // they stand; the row stays as bytes until obj parses it.
        auto add = [](const char *name, const char *row, const char *field, const char *expected) {
            QTest::newRow(name) << QByteArray(row) << QString(field) << QString::fromUtf8(expected);
        };
        add("amount as text", "{'amount':'150000'}", "grandTotal", "150000");
        // A comma is not accepted in a number, so "1,5" gives 0 and not 1 or 15. The check looks
        // at the DTO's amount, before the grand total can be taken from elsewhere.
        add("amount with a decimal comma reads 0", "{'amount':'1,5','total_amount':0}", "dtoAmount", "0");
        // The dot is read as a decimal point, so "12.000" is 12 dong and not twelve thousand.
        add("amount with a dot of thousands is twelve", "{'amount':'12.000'}", "dtoAmount", "12");
        add("store id as text", "{'location_id':'12'}", "locationId", "12");
        add("store id with a fraction truncates", "{'location_id':'12.7'}", "locationId", "12");
        add("store id that is no number", "{'location_id':'abc'}", "locationId", "<none>");
        // With both totals at 0 the grand total is worked out: 100000 for the goods, less 10000
        // discount, plus line tax of 8000 + 1000, gives 99000. The two lines spell the tax key
        // differently, and both count.
        add("grand total from the goods, discount and line tax",
            "{'amount':0,'total_amount':0,'product_amount':100000,'reduction_amount':10000,"
            "'details':[{'tax_amount':8000},{'taxAmount':'1000'}]}",
            "grandTotal", "99000");
        add("line tax summed", "{'details':[{'tax_amount':8000},{'taxAmount':'1000'}]}", "totalTax", "9000");
        // The two sources of tax are alternatives and are not added: the line's 8000 replaces the
        // invoice's 7000, where a sum would give 15000.
        add("line tax wins over the invoice's", "{'tax_amount':7000,'details':[{'tax_amount':8000}]}", "totalTax",
            "8000");
        // The sale screen's own invoices carry their tax on the invoice only.
        add("invoice tax when the lines carry none", "{'tax_amount':'6880','details':[{'amount':86000}]}", "totalTax",
            "6880");
        add("invoice tax in camel case", "{'taxAmount':6880,'details':[{'amount':86000}]}", "totalTax", "6880");
        // 86000 for the goods plus 6880 tax accounts for the whole 92880. If the invoice's tax
        // were dropped, those 6880 would be left unexplained and could show up as a surcharge.
        add("no surcharge made of invoice tax",
            "{'amount':92880,'product_amount':86000,'tax_amount':6880,'details':[{'amount':86000}]}", "surcharge", "0");
        add("total amount when amount is 0", "{'amount':0,'total_amount':120000}", "grandTotal", "120000");
        add("negative pay amount pays nothing", "{'pay_amount':-5000}", "totalPaid", "0");
        // The payment status decides only when the display status is absent. In the next row the
        // display status is present but unknown, so the same payment status of 2 no longer makes
        // the invoice paid.
        add("no display status, paid payment", "{'payment_status':'2'}", "status", "paid");
        add("unknown display status is a draft", "{'disp_status':'7','payment_status':'2'}", "status", "draft");
        add("cancelled", "{'disp_status':'3'}", "status", "cancelled");
        add("registered time, local", "{'reg_dttm':'2024-03-05 14:20:00'}", "createdAt", "2024-03-05 14:20");
        // The invoice date stands in for a missing registered time, not for one that is present
        // and cannot be read; here createdAt stays empty although a good invoice date is at hand.
        add("unreadable registered time does not fall back",
            "{'reg_dttm':'yesterday','invoice_date':'2024-03-05 09:00:00'}", "createdAt", "<none>");
        add("no registered time: the invoice date", "{'invoice_date':'2024-03-05T09:00:00'}", "createdAt",
            "2024-03-05 09:00");
        // The invoice date becomes the paid time once the status is paid. With display status 1 it
        // is ignored for this purpose.
        add("paid time only when paid", "{'disp_status':'1','invoice_date':'2024-03-05 09:00:00'}", "paidAt", "<none>");
        // The customer hinges on a non-empty id. Without one there is no customer at all; with
        // one, a missing name gets the walk-in label and an empty phone counts as absent. The
        // expected text is id, name and phone joined by bars.
        add("empty customer id: walk-in", "{'customer_id':''}", "customer", "<none>");
        add("customer without a name", "{'customer_id':'C1'}", "customer", "C1|Khách lẻ|<none>");
        add("customer with an empty phone", "{'customer_id':'C1','customer_name':'Hồng','customer_phone':''}",
            "customer", "C1|Hồng|<none>");
        add("salesperson trimmed", "{'invoice_name':'  Lan  '}", "createdBy", "Lan");
        add("salesperson of blanks", "{'invoice_name':'   '}", "createdBy", "<none>");
        // The full name wins in either key style once trimmed, and a blank one gives way to the
        // invoice name. The invoice name may hold the sale's title instead of a person, so the
        // title is rejected even when nothing else is left.
        add("cashier's full name over the title",
            "{'invoice_name':'Hóa đơn bán hàng','invoice_full_name':' Nguyễn Lan '}", "createdBy", "Nguyễn Lan");
        add("cashier in camel case", "{'invoice_name':'Lan','invoiceFullname':'Minh'}", "createdBy", "Minh");
        add("blank full name: the invoice name", "{'invoice_name':'Lan','invoice_full_name':'  '}", "createdBy", "Lan");
        add("the sale's title is never a name", "{'invoice_name':'Hóa đơn bán hàng','invoiceFullname':''}", "createdBy",
            "<none>");
        add("account id as text", "{'account_id':'501'}", "accountId", "501");
    }
    void invoiceFields() {
        QFETCH(QByteArray, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The record is built for every row, including those that go on to check the DTO, so a row
        // here must survive the whole path to the domain without throwing.
        const Invoice invoice = readInvoice(row.constData());
        QString actual;
        if (field == "grandTotal") actual = QString::number(invoice.cart.grandTotal.dong());
        else if (field == "dtoAmount") actual = QString::number(dto(row.constData()).amount.dong());
        else if (field == "totalTax") actual = QString::number(invoice.cart.totalTax.dong());
        else if (field == "surcharge") actual = QString::number(invoiceDetailFigures(invoice).surcharge.dong());
        else if (field == "totalPaid") actual = QString::number(invoice.totalPaid.dong());
        else if (field == "locationId") actual = invoice.locationId ? QString::number(*invoice.locationId) : "<none>";
        else if (field == "accountId") actual = invoice.accountId ? QString::number(*invoice.accountId) : "<none>";
        else if (field == "status") actual = toString(invoice.status);
        else if (field == "createdAt")
            actual = invoice.createdAt ? invoice.createdAt->toLocalTime().toString("yyyy-MM-dd HH:mm") : "<none>";
        else if (field == "paidAt") actual = invoice.paidAt ? invoice.paidAt->toString() : "<none>";
        else if (field == "createdBy") actual = optionalText(invoice.createdBy);
        else if (field == "customer")
            actual = invoice.customer ? QStringList{invoice.customer->id, invoice.customer->name,
                                                    optionalText(invoice.customer->phone)}
                                            .join('|')
                                      : "<none>";
        // A field name that matches no branch leaves the actual text empty. No row expects an
        // empty text, so a misspelt or unhandled field fails here instead of passing unnoticed.
        QCOMPARE(actual, expected);
    }

    // Lines: the keys in either style, the fallbacks, the note with its toppings.
    void lines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected"); // id|productId|unitName|taxRate|note
        auto add = [](const char *name, const char *line, const char *expected) {
            QTest::newRow(name) << QByteArray(line) << QString::fromUtf8(expected);
        };
        // A null counts as not set, so the other key style is tried. The number 15 becomes text,
        // and with no line id of its own the line takes the product id, hence 15 twice.
        add("product id from the snake key when the camel one is null", "{'productId':null,'product_id':15}",
            "15|15|Unit|<none>|<none>");
        add("line id", "{'invoice_detail_id':'D1','product_id':'P'}", "D1|P|Unit|<none>|<none>");
        // A rate of 0 is stored as no rate, so callers cannot tell an explicit 0 from a missing
        // one. Neither id is given, which leaves both first places empty.
        add("no tax rate at 0", "{'tax_percent':0,'unit_name':'Ly'}", "||Ly|<none>|<none>");
        add("tax rate", "{'taxRate':8}", "||Unit|8|<none>");
        add("description trimmed", "{'description':'  ít đá  '}", "||Unit|<none>|ít đá");
        add("empty description", "{'description':''}", "||Unit|<none>|<none>");
        // With toppings the note stops being plain text and becomes a JSON object holding the
        // description and one text per topping. The amount is shown as sent, grouped by dots:
        // quantity 2 with 10000 prints +10.000, not +20.000.
        add("one topping",
            "{'description':'ít đá','toppings':[{'topping_name':'A','topping_option_name':'B','quantity':2,"
            "'topping_amount':10000}]}",
            "||Unit|<none>|{\"note\":\"ít đá\",\"toppingLines\":[\"A - B x2 (+10.000)\"]}");
        // The quantity keeps its fraction with a decimal comma, while the amount is rounded half
        // up to whole dong: 5000.5 becomes 5.001. Without a description the note member is still
        // written, as an empty text.
        add("fractional topping quantity",
            "{'toppings':[{'topping_name':'Trân châu','quantity':'1.5','topping_amount':5000.5}]}",
            "||Unit|<none>|{\"note\":\"\",\"toppingLines\":[\"Trân châu x1,5 (+5.001)\"]}");
        // A topping with neither a name nor an option, and an entry that is no object, are both
        // skipped. As no topping text remains, the note stays the plain description and is not
        // wrapped in JSON.
        add("toppings without names leave the description",
            "{'description':'nóng','toppings':[{'topping_name':' ','topping_option_name':null},5]}",
            "||Unit|<none>|nóng");
    }
    void lines() {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        // The line is wrapped as the sole entry of details and goes to fromJson without the
        // normalising pass, so both key styles and the fallbacks must work in the line reader
        // itself.
        const QJsonObject row{{"details", QJsonArray{obj(line.constData())}}};
        const CartItem item = InvoiceDto::fromJson(row).toDomain().cart.items.first();
        const QString actual = QStringList{item.id, item.product.id, item.unitName,
                                           item.product.taxRate ? QString::number(*item.product.taxRate) : "<none>",
                                           optionalText(item.note)}
                                   .join('|');
        QCOMPARE(actual, expected);
    }

    // Lines of one invoice with as many keys each, of the same names or of others, each read by its own.
    void linesOfSameSizeAndOtherKeys() {
        // The first four lines have two keys each, under differing names, so a reader that carried
        // key positions over from the previous line would pick up wrong values. The fifth has a
        // null amount and must go on to issue_amount, which gives 5.
        const Invoice invoice = readInvoiceRecord(
            obj("{'details':[{'productId':'A','amount':1},{'product_id':'B','amount':2},{'product_id':'C','amount':3},"
                "{'productName':'D','issue_amount':4},{'productName':'E','amount':null,'issue_amount':5}]}"));
        QStringList read;
        // Each line sets either an id or a name, so joining the two yields the one letter that
        // identifies it, as in "A:1" or "D:4".
        for (const CartItem &item : invoice.cart.items)
            read << QStringLiteral("%1%2:%3").arg(item.product.id, item.product.name).arg(item.lineTotal.dong());
        QCOMPARE(read, QStringList({"A:1", "B:2", "C:3", "D:4", "E:5"}));
    }

    // The domain has fewer ways to pay than the dashboard has buckets: voucher, point and prepaid
    // keep separate buckets but all become the prepaid method, and a code that is unknown or
    // missing falls in the other bucket yet reads as cash.
    void payments_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("method");
        QTest::newRow("snake code as text, camel null")
            << QByteArray("{'paymentType':null,'payment_type':'2'}") << "bank"
            << "card";
        // Blanks around a code sent as text are ignored, so " 3 " is the same as 3.
        QTest::newRow("voucher, as the sale screen writes it") << QByteArray("{'paymentType':' 3 '}") << "voucher"
                                                               << "prepaid";
        QTest::newRow("prepaid") << QByteArray("{'payment_type':4}") << "prepaid"
                                 << "prepaid";
        QTest::newRow("point") << QByteArray("{'paymentType':5}") << "point"
                               << "prepaid";
        QTest::newRow("unknown code") << QByteArray("{'payment_type':9}") << "other"
                                      << "cash";
        QTest::newRow("no code") << QByteArray("{}") << "other"
                                 << "cash";
        // A fractional code counts as unknown. This differs from the store id, where 12.7 is cut
        // down to 12.
        QTest::newRow("fractional code") << QByteArray("{'paymentType':1.5}") << "other"
                                         << "cash";
    }
    void payments() {
        QFETCH(QByteArray, line);
        QFETCH(QString, bucket);
        QFETCH(QString, method);
        // The bucket's enum value is used as an index, so this list must follow the enum's order;
        // a bucket added or moved there needs the same change here.
        static const QStringList buckets{"cash", "bank", "voucher", "point", "prepaid", "other"};
        QCOMPARE(buckets.at(int(invoicePaymentLineBucket(obj(line.constData())))), bucket);
        const QJsonObject row{{"payments", QJsonArray{obj(line.constData())}}};
        QCOMPARE(toString(InvoiceDto::fromJson(row).toDomain().payments.first().method), method);
    }

    // The codes the sale screen writes read back as the same way to pay on the dashboard's buckets,
    // the sales history's payments and the report lookup's marks.
    void oneMappingForTheSaleScreensCodes_data() {
        // The enum values travel as int, and the method is cast back before use. Three unrelated
        // enums can then share a table, with a mismatch printed as plain numbers.
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<int>("lookup");
        QTest::newRow("cash") << int(OrderPaymentMethod::cash) << int(InvoicePaymentLineBucket::cash)
                              << int(ReportLookupPaymentType::cash);
        QTest::newRow("card") << int(OrderPaymentMethod::card) << int(InvoicePaymentLineBucket::bank)
                              << int(ReportLookupPaymentType::card);
        QTest::newRow("voucher") << int(OrderPaymentMethod::voucher) << int(InvoicePaymentLineBucket::voucher)
                                 << int(ReportLookupPaymentType::voucher);
    }
    void oneMappingForTheSaleScreensCodes() {
        QFETCH(int, method);
        QFETCH(int, bucket);
        QFETCH(int, lookup);
        // The code comes from the function that supplies it for writing instead of being spelt
        // out, so a change to the codes on that side alone makes the readers below disagree.
        const int code = paymentTypeCode(OrderPaymentMethod(method));
        // The readers get the code in different forms on purpose: here as a number under the camel
        // key, next as text under the snake key.
        QCOMPARE(int(invoicePaymentLineBucket(QJsonObject{{"paymentType", code}})), bucket);
        QCOMPARE(int(reportLookupPaymentType(QJsonObject{{"payment_type", QString::number(code)}})), lookup);
    }

    // A paid invoice's payments carry its paid time; a draft's none. References fall back to the
    // note, and an amount sent as text is read.
    void paymentTimesAndReferences() {
        const Invoice paid = readInvoice("{'disp_status':'2','invoice_date':'2024-03-05 09:30:00','payments':["
                                         "{'invoice_payment_id':'P1','amount':'25000','note':'quầy 2'},"
                                         "{'id':'P2','amount':5000,'reference':'REF'}]}");
        QCOMPARE(paid.payments.size(), 2);
        // Payments have no time of their own in the row; each takes over the invoice's paid time.
        for (const Payment &p : paid.payments) QCOMPARE(p.paidAt, paid.paidAt);
        // Needed beside the loop above, which would also pass if the invoice and its payments all
        // lacked a paid time.
        QVERIFY(paid.paidAt.has_value());
        QCOMPARE(paid.payments[0].id, QString("P1"));
        QCOMPARE(paid.payments[0].amount, Money(25000));
        QCOMPARE(paid.payments[0].reference, std::optional<QString>("quầy 2"));
        QCOMPARE(paid.payments[1].reference, std::optional<QString>("REF"));
        // The fallback runs one way: a note can serve as the reference, but a reference does not
        // fill in a missing note.
        QCOMPARE(paid.payments[1].note, std::nullopt);

        // Same invoice date as the paid one, but display status 1, so the status alone accounts
        // for the missing paid time. The payment also has no id, which reads as an empty text.
        const Invoice draft = readInvoice(
            "{'disp_status':'1','invoice_date':'2024-03-05 09:30:00','payments':[{'amount':1}]}");
        QCOMPARE(draft.payments.first().paidAt, std::nullopt);
        QCOMPARE(draft.payments.first().id, QString());
    }

    // What the reader refuses: a value of the wrong kind where text or a list of objects belongs.
    void strictness_data() {
        // Numbers are read leniently, with text accepted and unreadable text giving 0, but texts
        // and lists are strict. A number for a code or note is not turned into text, and one bad
        // entry in details or payments fails the whole invoice.
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("code as a number") << QByteArray("{'invoice_code':12}");
        QTest::newRow("details not a list") << QByteArray("{'details':{}}");
        QTest::newRow("a detail that is no object") << QByteArray("{'details':[1]}");
        QTest::newRow("payments of texts") << QByteArray("{'payments':['x']}");
        QTest::newRow("payment id as a number") << QByteArray("{'payments':[{'invoice_payment_id':7}]}");
        QTest::newRow("payment note as a number") << QByteArray("{'payments':[{'note':7}]}");
    }
    void strictness() {
        QFETCH(QByteArray, row);
        // The exception must be JsonReadError; another type, or none, fails the check. It may come
        // from any step of readInvoice.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, readInvoice(row.constData()));
    }

    // Records built from the same row are equal and hash alike; one quantity apart they are not.
    // The writer gives the cart's unfilled members and the absent customer and paid time as null.
    void recordsEqualityAndJson() {
        const char *row = "{'invoice_id':'9','details':[{'product_id':'P','quantity':2,'amount':'50000'}]}";
        const Invoice a = readInvoice(row);
        const Invoice b = readInvoice(row);
        QCOMPARE(a, b);
        // Equal records must hash alike, or lookups keyed by an invoice would miss.
        QCOMPARE(qHash(a), qHash(b));
        Invoice c = b;
        c.cart.items[0].quantity = 3;
        QVERIFY(a != c);
        // Equality rules do not demand differing hashes in general. This shows that a quantity
        // deep inside the cart's items takes part in the hash.
        QVERIFY(qHash(a) != qHash(c));

        const QJsonObject json = a.toJson();
        // A default QJsonValue is null, whereas a missing key yields an undefined value, and the
        // two are not equal. The writer must therefore keep the key and set it to null; leaving it
        // out would fail.
        QCOMPARE(json.value("customer"), QJsonValue());
        QCOMPARE(json.value("paidAt"), QJsonValue());
        QCOMPARE(json.value("status").toString(), QString("draft"));
        const QJsonObject cart = json.value("cart").toObject();
        // Lists without content are written as empty arrays, not as null like the unset times
        // below.
        QCOMPARE(cart.value("appliedPromotions"), QJsonValue(QJsonArray()));
        QCOMPARE(cart.value("taxBreakdown"), QJsonValue(QJsonArray()));
        QCOMPARE(cart.value("rounding").toInt(), 0);
        QCOMPARE(cart.value("createdAt"), QJsonValue());
        QCOMPARE(cart.value("updatedAt"), QJsonValue());
        // The amount arrived as the text "50000" and must leave as a number, since toInt gives 0
        // for a text.
        QCOMPARE(cart.value("items").toArray().first().toObject().value("lineTotal").toInt(), 50000);
        QCOMPARE(cart.value("items").toArray().first().toObject().value("unitName").toString(), QString("Unit"));
    }

    // The search's rows are read straight into records: each record is the one the row reader and
    // its record give, whatever shape the row comes in, and a row either refuses fails alike.
    void directRecordsMatchTheRowReader_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("fromBytes"); // read from the reply's bytes too, when it reads at all
        // Rows added this way should be read straight from bytes if they read at all. Those added
        // with addLeft are ones the byte reader must decline, though the parsed object still gives
        // a record or failure to compare.
        const auto add = [](const char *name, const char *row) { QTest::newRow(name) << QByteArray(row) << true; };
        const auto addLeft = [](const char *name, const char *row) { QTest::newRow(name) << QByteArray(row) << false; };
        add("a paid sale of two lines",
            "{'invoice_id':'7','invoice_code':'HD7','invoice_name':'Hóa đơn bán hàng','invoice_full_name':'Thu ngân',"
            "'disp_status':'2','payment_status':'2','location_id':12,'amount':75000,'pay_amount':80000,"
            "'change_amount':5000,'product_amount':75000,'total_amount':75000,'reduction_amount':0,"
            "'invoice_date':'2024-03-05 09:30:00','reg_dttm':'2024-03-05 09:30:00','customer_id':'C1',"
            "'customer_name':'Hồng','customer_phone':'0901','details':[{'invoice_detail_id':'7-1','productId':'P1',"
            "'productName':'Bạc xỉu','quantity':2,'price':25000,'amount':50000,'unitName':'Ly'},{'product_id':15,"
            "'product_name':'Trà','base_quantity':'1','product_price':'25000','issue_amount':'25000','unit_name':'Ly',"
            "'tax_percent':'8','include_tax_amount':2000,'category_name':'Trà','product_unit_id':3,"
            "'description':' ít đá ','toppings':[{'topping_name':'Thạch','quantity':1,'topping_amount':5000}]}],"
            "'payments':[{'invoice_payment_id':'P7','paymentType':1,'amount':80000}]}");
        add("numbers as text",
            "{'amount':' 150000.4 ','pay_amount':'1,5','change_amount':'12.000','product_amount':'1e5',"
            "'total_amount':'abc','reduction_amount':'-2000','product_reduction_amount':'','tax_amount':'6880',"
            "'payment_by_cash':'100','payment_by_bank':'200.5','payment_by_prepaid':'x','payment_by_voucher':'3',"
            "'payment_by_point':'4','location_id':' 12 ','account_id':' 501 ',"
            "'payments':[{'amount':'25000','paymentType':'2'},{'amount':'1,5'},{'amount':'abc','id':'P2'}]}");
        // The store id comes as a fraction in text, as text in hexadecimal form and as a
        // fractional number. No result is written down here: what counts is that both readers
        // agree on each.
        add("store id as a fraction in text", "{'location_id':'12.7'}");
        add("store id as text that is no number", "{'location_id':'0x10'}");
        add("store id as a fraction", "{'location_id':12.7}");
        add("an empty row", "{}");
        add("nulls everywhere",
            "{'invoice_id':null,'amount':null,'location_id':null,'details':null,'payments':null,'tax_amount':null,"
            "'taxAmount':7000,'customer_id':null,'invoice_full_name':null,'invoiceFullname':' Minh '}");
        // Each value is null under one key and set under another, so the direct reader must treat
        // null as absent and try its alternatives just as the row reader does.
        add("line keys null in one style, set in the other",
            "{'details':[{'productId':null,'product_id':'P9','price':null,'wholesale_price':'9000','quantity':null,"
            "'baseQuantity':3,'amount':null,'issueAmount':27000,'reductionAmount':null,'reduction_price':'1000',"
            "'taxAmount':null,'tax_amount':'500','unitName':null,'taxRate':null,'tax_rate':10}]}");
        add("a draft with unread times",
            "{'disp_status':'1','payment_status':'2','reg_dttm':'yesterday','invoice_date':'2024-03-05 09:00:00'}");
        add("times with zones", "{'disp_status':'2','reg_dttm':'2024-03-05T02:30:00Z',"
                                "'invoice_date':'2024-03-05T09:30:00+07:00'}");
        // Around the changes of the clocks where they change.
        add("a local time in an hour the clocks skip",
            "{'disp_status':'2','invoice_date':'2024-03-31 02:30:00','reg_dttm':'2024-03-31 02:30:00'}");
        // Where clocks go back that night, 02:30 occurs twice, and both readers must settle on the
        // same instant. In a zone without that change the times are ordinary and the rows still
        // hold.
        add("a local time in an hour the clocks repeat",
            "{'disp_status':'2','invoice_date':'2024-10-27 02:30:00','reg_dttm':'2024-10-27 02:15:00'}");
        add("a walk-in with an empty customer id", "{'customer_id':'','customer_name':'Ai đó'}");
        add("code as a number", "{'invoice_code':12}");
        add("details not a list", "{'details':{}}");
        add("a detail that is no object", "{'details':[{},1]}");
        add("payments of texts", "{'payments':['x']}");
        add("full name as a number", "{'invoice_full_name':5}");
        // Text the reader of a reply's bytes leaves to the decoder, or reads as the decoder does.
        add("escapes in texts", "{'invoice_code':'HD\\u00e1\\n\\t\\/\\\\x','customer_id':'C\\u1ec7',"
                                "'customer_name':'A \\\\ B'}");
        addLeft("an escaped surrogate pair", "{'invoice_code':'\\ud83d\\ude00'}");
        // Once decoded, the key is invoice_code. A comparison on the raw bytes would miss it, so
        // the list is left to the decoder.
        addLeft("an escaped key", "{'invoice\\u005fcode':'HD1'}");
        // Which of the two values wins is the decoder's choice, so the byte reader does not make
        // one of its own.
        addLeft("a repeated key", "{'invoice_code':'HD1','invoice_code':'HD2'}");
        add("unknown keys of every kind",
            "{'extra':{'a':[1,2,{'b':null}],'c':'x'},'flags':[true,false],'n':-0.5e-3,'invoice_code':'HD1'}");
        // Exponents come in both cases: 1.5e3 is 1500 and 2E-1 is 0.2. The product amount is the
        // largest double below one half; adding 0.5 to it in double arithmetic already gives 1, so
        // a reader that rounds in a different way could part from the other by one dong.
        add("numbers of every form", "{'amount':-0,'pay_amount':1.5e3,'change_amount':2E-1,'total_amount':123456789012,"
                                     "'product_amount':0.49999999999999994,'location_id':900719925474099}");
        // This is 2 to the power 53, plus 1, the first whole number a double cannot hold. Reading
        // it as an integer and reading it through a double would give different ids.
        addLeft("a whole number beyond a double's exact range", "{'location_id':9007199254740993}");
        // 1e400 is beyond the range of a double, so its meaning is left to the decoder.
        addLeft("a huge number", "{'amount':1e400}");
        add("a toppings list and a note",
            "{'details':[{'productName':'Trà','description':'ít đá','toppings':[{'topping_name':'Thạch',"
            "'quantity':2,'topping_amount':5000}],'unknown':{}}]}");
        add("a customer name as an object", "{'customer_name':{'first':'A'}}");
        add("payment id as a number", "{'payments':[{'invoice_payment_id':7}]}");
        add("payment code as text with blanks", "{'payments':[{'payment_type':' 4 ','amount':'100'}]}");
    }
    void directRecordsMatchTheRowReader() {
        QFETCH(QByteArray, row);
        QFETCH(bool, fromBytes);
        const QJsonObject json = obj(row.constData());
        std::optional<Invoice> expected;
        QString expectedFailure;
        // The reference result is either a record or a failure text made of key and message.
        // Catching it here lets rows that must fail share the table with rows that read.
        try {
            expected = InvoiceDto::fromJson(normalizeInvoiceResponse(json)).toDomain();
        } catch (const JsonReadError &e) {
            expectedFailure = e.key() + ": " + e.message();
        }
        std::optional<Invoice> actual;
        QString failure;
        try {
            actual = readInvoiceRecord(json);
        } catch (const JsonReadError &e) {
            failure = e.key() + ": " + e.message();
        }
        // Both texts are empty when neither reader threw, so this one comparison covers success as
        // well as failing on the same key with the same message.
        QCOMPARE(failure, expectedFailure);
        QCOMPARE(actual.has_value(), expected.has_value());
        // Read from the reply's bytes, inside a list with blanks and junk around: the same record,
        // or nothing (the list is then decoded and read as above). A row that does not read is
        // left to the decoded list, which fails it.
        const QByteArray list = "[ 7, " + QByteArray(row).replace('\'', '"') + " ,\n\"x\" ]";
        const std::optional<QList<Invoice>> direct = readInvoiceRecordList(list);
        // A row that fails makes the whole list come back empty, not shorter and not as an
        // exception.
        QCOMPARE(direct.has_value(), fromBytes && expectedFailure.isEmpty());
        // The dashboard's rows the same way: the row reader's own, line and payment objects too.
        std::optional<InvoiceDto> expectedRow;
        try {
            expectedRow = InvoiceDto::fromJson(normalizeInvoiceResponse(json));
        } catch (const JsonReadError &) {}
        const std::optional<QList<InvoiceDto>> directRows = readInvoiceDtoList(list);
        QCOMPARE(directRows.has_value(), fromBytes && expectedRow.has_value());
        if (directRows) {
            QCOMPARE(directRows->size(), 1);
            QCOMPARE(directRows->first().toJson(), expectedRow->toJson());
            QVERIFY(directRows->first() == *expectedRow);
        }
        // A row that failed has no record to compare. The list checks stand above this return so
        // that they run for failing rows too.
        if (!actual) return;
        // Field by field first, so a difference names itself.
        QCOMPARE(actual->toJson(), expected->toJson());
        QCOMPARE(actual->createdAt, expected->createdAt);
        QCOMPARE(actual->paidAt, expected->paidAt);
        QVERIFY(*actual == *expected);
        // Rows meant for the decoder end here: their parsed record has been checked, and there is
        // no record from bytes.
        if (!direct) return;
        QCOMPARE(direct->size(), 1);
        QCOMPARE(direct->first().toJson(), expected->toJson());
        QVERIFY(direct->first() == *expected);
    }

    // The rows of a busy shop's replies are read from the bytes, not left to the decoder; text
    // that is no JSON, or that the decoder might read otherwise, is.
    void rowListsReadFromBytes_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("records"); // -1: left to the decoder
        // An empty list is a successful read with 0 records and must stay distinct from -1, which
        // sends the text to the decoder.
        QTest::newRow("empty") << QByteArray(" [ ] ") << 0;
        // The null and the inner list are skipped, but the empty object is a valid row, so two
        // records are expected.
        QTest::newRow("rows and junk") << QByteArray("[{\"invoice_code\":\"A\"},null,[],{}]") << 2;
        QTest::newRow("escapes and accents")
            << QByteArray("[{\"invoice_code\":\"H\\u00d0 \\\"1\\\"\",\"customer_name\":\"Nguy\xe1\xbb\x85n\"}]") << 1;
        QTest::newRow("a trailing comma") << QByteArray("[{},]") << -1;
        // The first row is complete, yet nothing is returned: a partial list would pass for the
        // whole reply.
        QTest::newRow("cut off") << QByteArray("[{\"invoice_code\":\"A\"},{\"invoice_") << -1;
        QTest::newRow("garbage after") << QByteArray("[{}] x") << -1;
        // The byte c3 opens a two-byte sequence, and 28 cannot continue one.
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"invoice_code\":\"\xc3\x28\"}]") << -1;
        // The C++ escape puts a real tab inside the text, which JSON allows there only in escaped
        // form.
        QTest::newRow("a control character") << QByteArray("[{\"invoice_code\":\"a\tb\"}]") << -1;
        QTest::newRow("a leading zero") << QByteArray("[{\"amount\":012}]") << -1;
        QTest::newRow("a repeated key") << QByteArray("[{\"amount\":1,\"amount\":2}]") << -1;
        QTest::newRow("not a list") << QByteArray("{}") << -1;
        QTest::newRow("a row that does not read") << QByteArray("[{\"invoice_code\":5}]") << -1;
    }
    void rowListsReadFromBytes() {
        QFETCH(QByteArray, list);
        QFETCH(int, records);
        const std::optional<QList<Invoice>> direct = readInvoiceRecordList(list);
        QCOMPARE(direct ? int(direct->size()) : -1, records);
        if (!direct) return;
        // The ordinary decoder provides the reference. Entries that are no objects are skipped
        // here as well, so both lists line up row by row.
        const QJsonArray decoded = QJsonDocument::fromJson(list).array();
        QList<Invoice> expected;
        for (const QJsonValue &row : decoded)
            if (row.isObject()) expected.append(readInvoiceRecord(row.toObject()));
        QVERIFY(*direct == expected);
    }

    // The row's writer gives back what was read: written and read again, a row is the same record
    // and the same invoice, its amounts rounded once (half up) and written as whole dong, its
    // lines and payments as they came, a fractional quantity included.
    void dtoRoundTrip_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<double>("firstQuantity"); // -1: no lines
        // Half a dong rounds up: 150000.5 gives 150001 and 49999.5 gives 50000, while 11111.4
        // gives 11111. As whole dong are written, a second reading finds nothing left to round.
        // The quantity 0.5 must not be rounded in the same way.
        QTest::newRow("every field, amounts as text")
            << QByteArray("{'invoice_id':'HD-1','invoice_code':'HD000123','invoice_name':'Hóa đơn bán hàng',"
                          "'invoiceFullname':' Nguyễn Lan ','disp_status':'2','payment_status':'2',"
                          "'details':[{'product_id':'P1','product_name':'Hạt cà phê','quantity':'0.5',"
                          "'price':240000,'amount':120000,'description':'Xay mịn'},"
                          "{'product_id':'P2','product_name':'Bạc xỉu','quantity':1,'amount':'30000'}],"
                          "'payments':[{'paymentType':1,'amount':'150000'}],'customer_id':'C1',"
                          "'customer_name':'Lê Hoa','customer_phone':'0912385273','customer_address':'12 Lý Tự Trọng',"
                          "'customer_code':'KH001','amount':'150000.5','pay_amount':200000,'change_amount':'49999.5',"
                          "'product_amount':138889,'total_amount':150000,'reduction_amount':'0',"
                          "'product_reduction_amount':1000,'taxAmount':'11111.4','payment_by_cash':150000,"
                          "'payment_by_bank':'0','payment_by_prepaid':0,'payment_by_voucher':0,'payment_by_point':0,"
                          "'description':'Giao trước 10 giờ','invoice_date':'2024-03-05 09:00:00',"
                          "'reg_dttm':'2024-03-05 08:59:00','account_id':'501','location_id':'7'}")
            << qint64(150001) << 0.5;
        QTest::newRow("nothing but nulls")
            << QByteArray("{'invoice_id':null,'amount':null,'details':null,'location_id':null}") << qint64(0) << -1.0;
        QTest::newRow("an empty row") << QByteArray("{}") << qint64(0) << -1.0;
    }
    void dtoRoundTrip() {
        QFETCH(QByteArray, row);
        QFETCH(qint64, amount);
        QFETCH(double, firstQuantity);
        const InvoiceDto once = dto(row.constData());
        const QJsonObject json = once.toJson();
        // What was written passes through the normalising step again, as a fresh reply would, so
        // the writer's keys must be ones that step and fromJson accept.
        const InvoiceDto again = InvoiceDto::fromJson(normalizeInvoiceResponse(json));
        QCOMPARE(again, once);
        QCOMPARE(again.toDomain(), once.toDomain());
        // The default of -1 is returned for a missing key, a text or a number with a fraction, so
        // this also proves that the amount was written as a whole number.
        QCOMPARE(json.value("amount").toInteger(-1), amount);
        // Without lines, value gives a default item, whose quantity is expected to be 0, so no
        // access runs past the end of the list.
        QCOMPARE(again.toDomain().cart.items.value(0, {}).quantity, firstQuantity < 0 ? 0 : firstQuantity);
        // The 2 is the line count of the one row here that has lines; a new row with a different
        // number of lines needs its own count.
        QCOMPARE(again.toDomain().cart.items.size(), firstQuantity < 0 ? 0 : 2);
    }
};

// Because the class is defined in a .cpp file, the generated moc source has to be included after
// it; without that its meta-object, through which the slots are found, would not be defined.
QEV_TEST_CLASS(InvoiceReaderTest)
#include "test_invoice_reader.moc"
