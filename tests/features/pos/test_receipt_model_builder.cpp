/*
 * Checks how an order, the system parameters, the store record and the session become a printable
 * receipt. The tests up to the API values call the builder's functions directly, with a hand-made
 * context and no server. Two fixed inputs feed those that compose a whole receipt: openOrder()
 * gives the order, and context() gives the settings and the time. The last two tests run the
 * asynchronous build() with a fake back office. There the order of steps matters: sign in, save
 * parameters, set the record or the failure, then build.
 */
#include "backoffice/store_location_fake_data.h"
#include "core/utils/clock.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"
#include "features/printing/data/print_logo_loader.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

// Test columns travel through QVariant, which needs a metatype for these two types. The macro
// belongs outside any namespace and before the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(InvoicePaperSize)
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

// Has no slash at the end; the rows add one or two themselves to check how base and path are
// joined.
const QString kBase = QStringLiteral("https://api.x.com");

// The discount is for the whole line, and the price is for one unit without toppings. The lines
// share one product id and unit name, so tests tell them apart by name or position.
PosOrderItem orderLine(const QString &name, double price, int quantity, double discount = 0,
                       QList<PosToppingOption> toppings = {}) {
    PosOrderItem item;
    item.productId = QStringLiteral("1");
    item.productName = name;
    item.unitName = QStringLiteral("Ly");
    item.unitPrice = Money::fromAmount(price);
    item.quantity = quantity;
    item.discountAmount = Money::fromAmount(discount);
    item.toppings = std::move(toppings);
    return item;
}

// An open order on table "Bàn 3" of "Tầng 1": a latte with a topping and 10 % off, and a cake.
ReceiptRequest openOrder() {
    ReceiptRequest request;
    request.order.table = PosTable{QStringLiteral("101103"), QStringLiteral("Bàn 3"), 3};
    request.order.areaName = QStringLiteral("Tầng 1");
    // The blanks are there on purpose: the receipt must show the code trimmed.
    request.order.orderCode = QStringLiteral(" DH.000042 ");
    // The latte is (20000 + 5000) * 2 = 50000, less 5000, so 45000; the cake adds 15000. That
    // makes 65000 before the discount and 60000 after it.
    request.order.items = {orderLine("Latte", 20000, 2, 5000, {PosToppingOption{"5", "Topping", "Thêm shot", 5000}}),
                           orderLine("Bánh flan", 15000, 1)};
    // Needs the items above to be set already. The 8 percent tax on 60000 is 4800, which brings
    // the grand total to 64800. Later tests rely on these figures, so a change to the items
    // changes their expected amounts too.
    request.totals = OrderTotals::of(request.order.items, 0, 0, true, 8);
    return request;
}

// With no arguments this is a store without settings and without a record, so compose() falls back
// to its defaults. The fixed time makes the printed date predictable when no paid invoice brings
// one.
ReceiptContext context(QJsonObject parameters = {}, std::optional<QJsonObject> record = std::nullopt) {
    ReceiptContext c;
    c.systemParameters = parameters;
    c.storeRecord = std::move(record);
    c.apiBaseUrl = kBase;
    c.token = QStringLiteral("secret-token");
    c.now = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    return c;
}

// Amounts as plain numbers, to compare with a list of figures.
QList<double> dong(std::initializer_list<Money> amounts) {
    QList<double> out;
    for (const Money amount : amounts) out << amount.toDouble();
    return out;
}

// Joins name and amount, as in "Size: Lớn=6000", so that one comparison covers the text, the
// amount and the order of the lines.
QStringList lineNames(const QList<PrintableInvoiceToppingLine> &lines) {
    QStringList out;
    for (const PrintableInvoiceToppingLine &line : lines) out << line.name + '=' + QString::number(line.amount.dong());
    return out;
}

} // namespace

class ReceiptModelBuilderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A parameter may be a bare value or a row with the value in param_value; both are read. The
    // size must match exactly, and an unset or unknown value means K80.
    void paperSize_data() {
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<InvoicePaperSize>("expected");
        QTest::newRow("unset") << QJsonObject{} << InvoicePaperSize::k80;
        QTest::newRow("K58 in a row's param_value")
            << obj("{'SP_SELL_PAPER_SIZE':{'param_value':'K58'}}") << InvoicePaperSize::k58;
        // Neither letter case nor blanks are forgiven: 'k58' and 'K58 ' both end as K80. The
        // number 58 does too, since it is not a known name.
        QTest::newRow("lower case") << obj("{'SP_SELL_PAPER_SIZE':'k58'}") << InvoicePaperSize::k80;
        QTest::newRow("trailing blank") << obj("{'SP_SELL_PAPER_SIZE':'K58 '}") << InvoicePaperSize::k80;
        QTest::newRow("A4") << obj("{'SP_SELL_PAPER_SIZE':'A4'}") << InvoicePaperSize::a4;
        QTest::newRow("A5") << obj("{'SP_SELL_PAPER_SIZE':'A5'}") << InvoicePaperSize::a5;
        QTest::newRow("A5 portrait") << obj("{'SP_SELL_PAPER_SIZE':'A5_PORTRAIT'}") << InvoicePaperSize::a5Portrait;
        QTest::newRow("a number") << obj("{'SP_SELL_PAPER_SIZE':58}") << InvoicePaperSize::k80;
    }
    void paperSize() {
        QFETCH(QJsonObject, parameters);
        QFETCH(InvoicePaperSize, expected);
        // Compared through toString(), so a failed comparison shows the sizes as text.
        QCOMPARE(toString(ReceiptModelBuilder::paperSize(parameters)), toString(expected));
    }

    // The name is the first non-blank one of five sources: the LOCATION parameter, the STORE
    // parameter, the store record, the session's name and the chosen store's name. The rows take
    // the sources away one after another, from the top.
    void storeName_data() {
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<std::optional<QJsonObject>>("record");
        QTest::addColumn<QString>("sessionName");
        QTest::addColumn<QString>("expected");
        // Passed even where a parameter should win, to show that the parameters come before it.
        // Its outer blanks must not reach the receipt.
        const std::optional<QJsonObject> record = obj("{'location_name':' Hạt Mộc (hồ sơ) '}");
        QTest::newRow("LOCATION code first")
            << obj("{'SP_SELL_LOCATION_NAME':' Hạt Mộc 1 ','SP_SELL_STORE_NAME':'Hạt Mộc'}") << record << "Phiên"
            << "Hạt Mộc 1";
        QTest::newRow("blank LOCATION: the STORE code, before the record")
            << obj("{'SP_SELL_LOCATION_NAME':'  ','SP_SELL_STORE_NAME':'Hạt Mộc'}") << record << "Phiên"
            << "Hạt Mộc";
        QTest::newRow("no codes: the record") << QJsonObject{} << record << "Phiên"
                                              << "Hạt Mộc (hồ sơ)";
        QTest::newRow("no record: the session's name") << QJsonObject{} << std::optional<QJsonObject>{} << " Phiên "
                                                       << "Phiên";
        QTest::newRow("nothing: the chosen store's name") << QJsonObject{} << std::optional<QJsonObject>{} << ""
                                                          << "Cửa hàng 101";
    }
    void storeName() {
        QFETCH(QJsonObject, parameters);
        QFETCH(std::optional<QJsonObject>, record);
        QFETCH(QString, sessionName);
        QFETCH(QString, expected);
        ReceiptContext c = context(parameters, record);
        c.locationName = sessionName;
        // Set in each row, because it is the last source for the name. It also supplies the
        // address, which stays the same whichever source gives the name.
        c.location = Location{
            101, QStringLiteral("Cửa hàng 101"), std::nullopt, QStringLiteral("12 Lê Lợi"), std::nullopt, true};
        const ReceiptModel model = ReceiptModelBuilder::compose(c, openOrder());
        QCOMPARE(model.invoice.storeName, expected);
        QCOMPARE(model.invoice.storeAddress, QStringLiteral("12 Lê Lợi"));
    }

    // The footer joins the non-blank parts with line breaks, the parameters before the record.
    void footer_data() {
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<std::optional<QJsonObject>>("record");
        QTest::addColumn<QString>("expected");
        // Parts are compared after trimming, so the record's thanks, with its blank at the end,
        // repeats the parameter's and is printed once.
        QTest::newRow("the same thanks once")
            << obj("{'SP_SELL_THANK_MESSAGE':'Cảm ơn quý khách'}")
            << std::optional<QJsonObject>(obj("{'thank_message':'Cảm ơn quý khách '}")) << "Cảm ơn quý khách";
        // The parameters give the Wi-Fi line, the thanks and the note; their blank supply message
        // is dropped. From the record the null thanks is dropped and the supply message is added.
        // Its note 'Cảm ơn' is dropped as well, since repeats are found across different fields,
        // not just between the two thanks.
        QTest::newRow("every part in order, blanks dropped")
            << obj("{'SP_SELL_INVOICE_FOOTER':' Wifi: HatMoc ','SP_SELL_THANK_MESSAGE':'Cảm ơn','SP_SELL_SUPPLY_MESSAGE':'  ',"
                   "'SP_SELL_NOTE':{'param_value':'Giữ hóa đơn'}}")
            << std::optional<QJsonObject>(
                   obj("{'thank_message':null,'supply_message':'Cung cấp bởi Hạt Mộc','note':'Cảm ơn'}"))
            << "Wifi: HatMoc\nCảm ơn\nGiữ hóa đơn\nCung cấp bởi Hạt Mộc";
        QTest::newRow("nothing") << QJsonObject{} << std::optional<QJsonObject>{} << "";
    }
    void footer() {
        QFETCH(QJsonObject, parameters);
        QFETCH(std::optional<QJsonObject>, record);
        QFETCH(QString, expected);
        QCOMPARE(ReceiptModelBuilder::composeInvoiceFooter(parameters, record), expected);
    }

    // The record's logo comes first, then the parameters. The two are treated differently: an http
    // address from the record is moved onto the base, one from a parameter keeps its own host.
    void logoUrl_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QJsonValue>("recordLogo");
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<QString>("expected");
        const QJsonObject none;
        // Just the path of the old address is kept. The scheme is recognised in capitals too, and
        // the slash at the end of the base is not doubled.
        QTest::newRow("record's absolute logo moves onto the base")
            << kBase + "/" << QJsonValue("HTTPS://old.example.com/uploads/logo.png") << none
            << kBase + "/uploads/logo.png";
        QTest::newRow("record's relative path")
            << kBase << QJsonValue("//uploads/logo.png") << none << kBase + "/uploads/logo.png";
        // A data: or blob: address has no host to replace, so it is passed on unchanged apart from
        // the trimming.
        QTest::newRow("record's data: address as it is")
            << kBase << QJsonValue(" data:image/png;base64,AAA ") << none << "data:image/png;base64,AAA";
        QTest::newRow("record's blob: address as it is") << kBase << QJsonValue("BLOB:abc") << none << "BLOB:abc";
        QTest::newRow("record wins over the parameters")
            << kBase << QJsonValue("/a.png") << obj("{'SP_SELL_LOCATION_LOGO':'https://cdn.x.com/b.png'}")
            << kBase + "/a.png";
        // With no base to join, the path alone is returned instead of an empty result.
        QTest::newRow("no base: the record's path") << "" << QJsonValue("/a.png") << none << "/a.png";
        // The blank LOCATION logo is passed over for the STORE logo, whose host is kept.
        QTest::newRow("parameter absolute as it is")
            << kBase << QJsonValue()
            << obj("{'SP_SELL_LOCATION_LOGO':' ','SP_SELL_STORE_LOGO':'http://cdn.x.com/b.png'}")
            << "http://cdn.x.com/b.png";
        // An empty logo in the record counts as none, so the parameter is used. Two slashes after
        // the base and three before the path become one.
        QTest::newRow("parameter relative joined with one slash")
            << kBase + "//" << QJsonValue("") << obj("{'SP_SELL_LOGO_IMAGE_PATH':'///uploads/c.png'}")
            << kBase + "/uploads/c.png";
        QTest::newRow("nothing: no logo") << kBase << QJsonValue() << none << "";
    }
    void logoUrl() {
        QFETCH(QString, base);
        QFETCH(QJsonValue, recordLogo);
        QFETCH(QJsonObject, parameters);
        QFETCH(QString, expected);
        // A default QJsonValue is null, not undefined, so the rows that use it pass a record whose
        // logo is null. That must count as no logo, just like an empty text.
        const std::optional<QJsonObject> record = recordLogo.isUndefined() ? std::nullopt
                                                                           : std::optional<QJsonObject>(QJsonObject{
                                                                                 {"logo_image_path", recordLogo}});
        QCOMPARE(ReceiptModelBuilder::resolveLogoUrl(base, record, parameters), expected);
    }

    // The session's token goes with the logo only to the back office itself.
    void logoToken_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("below the base path") << "https://api.x.com/api"
                                             << "https://api.x.com/api/uploads/l.png" << true;
        // The same server written differently: host names ignore letter case, and 443 is what
        // https uses when no port is given. A plain text comparison would wrongly withhold the
        // token here.
        QTest::newRow("host in other letter case, default port written")
            << "https://api.x.com/api/"
            << "https://API.X.com:443/api/uploads/l.png" << true;
        QTest::newRow("no base path") << "http://127.0.0.1:8080"
                                      << "http://127.0.0.1:8080/uploads/l.png" << true;
        // The port is part of the server's identity, so the same host on another port gets no
        // token.
        QTest::newRow("other port") << "http://127.0.0.1:8080"
                                    << "http://127.0.0.1:8081/uploads/l.png" << false;
        // The whole host must be equal. A test for a common beginning would accept this address
        // and send the token to another server.
        QTest::newRow("host that only starts alike") << "https://api.x.com"
                                                     << "https://api.x.com.evil.net/l.png" << false;
        // What stands before the @ is a user part; the real host comes after it. The addresses
        // must therefore be compared by their parsed parts.
        QTest::newRow("user part naming the host") << "https://api.x.com"
                                                   << "https://api.x.com@evil.net/l.png" << false;
        // Here the host does match, yet a user part alone is enough to withhold the token.
        QTest::newRow("user part before the host") << "https://api.x.com"
                                                   << "https://user@api.x.com/l.png" << false;
        // The base path must end at a path segment: /api covers /api/uploads but not /api2.
        QTest::newRow("path that only starts alike") << "https://api.x.com/api"
                                                     << "https://api.x.com/api2/l.png" << false;
        // The text begins with the base path, but ".." leads out of it, to /admin. The path has to
        // be judged by where it ends up.
        QTest::newRow("path climbing out") << "https://api.x.com/api"
                                           << "https://api.x.com/api/../admin/l.png" << false;
        // The token must not travel over plain http when the back office is reached by https.
        QTest::newRow("http against https") << "https://api.x.com"
                                            << "http://api.x.com/l.png" << false;
        QTest::newRow("data: address") << "https://api.x.com"
                                       << "data:image/png;base64,AAA" << false;
        // Without a scheme and host there is nothing to compare with the base, so no token is
        // given. A relative logo has to go through resolveLogoUrl() first to get one.
        QTest::newRow("relative address") << "https://api.x.com"
                                          << "/uploads/l.png" << false;
    }
    void logoToken() {
        QFETCH(QString, base);
        QFETCH(QString, logo);
        QFETCH(bool, withToken);
        const std::optional<QString> token = ReceiptModelBuilder::logoAuthToken(logo, base,
                                                                                QStringLiteral("secret-token"));
        QCOMPARE(token.has_value(), withToken);
        // With no session token there is nothing to hand out, even for the addresses that match.
        QVERIFY(!ReceiptModelBuilder::logoAuthToken(logo, base, std::nullopt));
    }

    // Options are gathered by group. A default option adds nothing worth reading, so it is named
    // by its group alone or left out, depending on what stands beside it.
    void toppingLines_data() {
        QTest::addColumn<QList<PosToppingOption>>("options");
        QTest::addColumn<QStringList>("expected");
        // The two names differ, but both mean the default, and the trimmed group names are equal.
        // One line remains with the prices added up: 0 + 2000.
        QTest::newRow("only the default option: the group with its prices")
            << QList<PosToppingOption>{{"1", "Đường", "Mặc định", 0}, {"2", " Đường ", " default ", 2000}}
            << QStringList{"Đường=2000"};
        // As soon as the group has an ordinary option, the default one gets no line of its own.
        QTest::newRow("an ordinary option beside the default")
            << QList<PosToppingOption>{{"1", "Size", "Mặc định", 0}, {"2", "Size", " Lớn ", 6000}}
            << QStringList{"Size: Lớn=6000"};
        // The second "Topping" option moves up beside the first, ahead of "Đá", which came between
        // them in the input.
        QTest::newRow("groups in first-seen order")
            << QList<PosToppingOption>{{"1", "Topping", "Thạch", 5000},
                                       {"2", "Đá", "Ít", 0},
                                       {"3", "Topping", "Trân châu", 5000}}
            << QStringList{"Topping: Thạch=5000", "Topping: Trân châu=5000", "Đá: Ít=0"};
        // Without a group the option's name stands alone. The second option has neither name and
        // gets no line, so its 1000 is not shown.
        QTest::newRow("no group name") << QList<PosToppingOption>{{"1", "", "Thạch", 5000}, {"2", " ", "", 1000}}
                                       << QStringList{"Thạch=5000"};
        QTest::newRow("none") << QList<PosToppingOption>{} << QStringList{};
    }
    void toppingLines() {
        QFETCH(QList<PosToppingOption>, options);
        QFETCH(QStringList, expected);
        QCOMPARE(lineNames(ReceiptModelBuilder::composeInvoiceToppingLines(options)), expected);
    }

    // The open order's receipt, field by field.
    void openOrderReceipt() {
        // The VAT option '0' turns the tax display off; with no such parameter it is on, as the
        // last check of this test shows.
        const QJsonObject parameters = obj(
            "{'SP_SELL_VAT_OPTION':'0','SP_SELL_INVOICE_TITLE':' HÓA ĐƠN ','SP_SELL_CURRENCY_UNIT':'đ'}");
        const ReceiptModel model = ReceiptModelBuilder::compose(context(parameters), openOrder());
        // The title keeps its blanks in the config, unlike the trimmed order code below. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(model.config, (InvoicePrintConfig{" HÓA ĐƠN ", "", "đ", false}));
        const PrintableInvoice &invoice = model.invoice;
        QCOMPARE(invoice.invoiceCode, QStringLiteral("DH.000042"));
        QCOMPARE(invoice.invoiceDate, QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
        QCOMPARE(invoice.tableLabel, QStringLiteral("Bàn 3 - Tầng 1"));
        // An order without a customer prints this label. A customer without a name prints
        // displayName() instead, which is spelt without accents, as checked further down.
        QCOMPARE(invoice.customerName, QStringLiteral("Khách lẻ"));
        QVERIFY(!invoice.staffName);
        QCOMPARE(invoice.details.size(), 2);
        const PrintableInvoiceDetail &latte = invoice.details.at(0);
        QCOMPARE(latte.unitPrice, Money(20000));
        QCOMPARE(latte.amount, Money(45000));
        QCOMPARE(latte.discountAmount, Money(5000));
        // The percentage is taken of the line before its discount: 5000 of 50000 is 10, although
        // the printed amount is 45000.
        QCOMPARE(latte.discountPercent, std::optional<double>(10));
        QCOMPARE(lineNames(*latte.toppingLines), QStringList{"Topping: Thêm shot=5000"});
        // A line without toppings has no list at all, rather than an empty one, and a line without
        // a discount has no percentage.
        QVERIFY(!invoice.details.at(1).toppingLines);
        QVERIFY(!invoice.details.at(1).discountPercent);
        QCOMPARE(invoice.totalQuantity, 3.0);
        // 8 % of 60000, as the panel shows it
        QCOMPARE((dong({invoice.subtotal, invoice.discountAmount, invoice.taxAmount, invoice.totalAmount,
                        invoice.paidAmount, invoice.changeAmount})),
                 (QList<double>{65000, 5000, 4800, 64800, 64800, 0}));

        // Another code replaces the order's; a customer without a name prints the walk-in label.
        ReceiptRequest request = openOrder();
        // The request's own code wins over the one inside the order.
        request.orderCode = QStringLiteral("DH.000099");
        request.order.customer = PosCustomer{QStringLiteral("7"), QString(), QString()};
        const ReceiptModel other = ReceiptModelBuilder::compose(context(), request);
        QCOMPARE(other.invoice.invoiceCode, QStringLiteral("DH.000099"));
        QCOMPARE(other.invoice.customerName, QStringLiteral("Khach le"));
        QVERIFY(other.config.showTax);
    }

    // A paid invoice with details prints its own lines and amounts.
    void paidInvoiceReceipt() {
        ReceiptRequest request = openOrder();
        // Amounts come as text, as numbers or not at all, and one entry of the list is not an
        // object. The figures agree with each other: 100000 - 5000 - 1000 + 7600 + 2000 = 103600,
        // and 200000 - 103600 = 96400.
        request.paidInvoice = obj(
            "{'invoice_code':'HD.0007','ref_transaction_code':'DH.000042','payment_status':'1','invoice_date':'2025-03-06 20:15:00',"
            "'table_name':'Bàn 3','area_name':'','customer_name':'Trần Văn Minh','invoice_full_name':'Nguyễn Thị Lan',"
            "'description':'Giao nhanh','total_amount':'100000','product_reduction_amount':'5000','reduction_amount':'1000',"
            "'tax_amount':'7600','surcharge_value':'2000','amount':'103600','pay_amount':'200000','change_amount':'96400',"
            "'details':[{'product_name':'Latte','base_unit_name':'Ly','quantity':'2.00','price':'20000','amount':'45000',"
            "'reduction_amount':'5000','description':null,'toppings':[{'topping_name':'Topping','topping_option_name':'Thêm shot',"
            "'topping_amount':'5000'},{'topping_name':'Đá','topping_option_name':''}]},'skip',"
            "{'product_name':'Bánh','unit_name':'Cái','quantity':1,'product_price':55000,'price':1,'amount':55000,'description':'ít ngọt'}]}");
        const PrintableInvoice invoice = ReceiptModelBuilder::compose(context(), request).invoice;
        QCOMPARE(invoice.invoiceCode, QStringLiteral("HD.0007"));
        // The invoice's own date is printed, not the time in the context, so a later reprint keeps
        // the date of the sale.
        QCOMPARE(invoice.invoiceDate, QDateTime(QDate(2025, 3, 6), QTime(20, 15)));
        // The empty area name leaves out the " - " as well.
        QCOMPARE(invoice.tableLabel, QStringLiteral("Bàn 3"));
        QCOMPARE(invoice.customerName, QStringLiteral("Trần Văn Minh"));
        // The staff name comes from invoice_full_name, while customer_name names the buyer; the
        // two must not be swapped.
        QCOMPARE(invoice.staffName, std::optional<QString>(QStringLiteral("Nguyễn Thị Lan")));
        QCOMPARE(invoice.description, QStringLiteral("Giao nhanh"));
        QCOMPARE(invoice.details.size(), 2);
        const PrintableInvoiceDetail &latte = invoice.details.at(0);
        QCOMPARE(latte.unitName, QStringLiteral("Ly"));
        QVERIFY(!latte.note);
        // The second topping has an empty option name and no amount, so its group is printed alone
        // with 0.
        QCOMPARE(lineNames(*latte.toppingLines), (QStringList{"Topping: Thêm shot=5000", "Đá=0"}));
        // For a paid line the base is the row's amount, 45000, not the 50000 used for an open
        // order.
        QCOMPARE(latte.discountPercent, std::optional<double>(11.111111111111111)); // 5000 of 45000
        // product_price wins over price, which is 1 here so that a wrong choice would show.
        QCOMPARE(invoice.details.at(1).unitPrice, Money(55000));
        QCOMPARE(invoice.details.at(1).note, std::optional<QString>(QStringLiteral("ít ngọt")));
        QCOMPARE(invoice.totalQuantity, 3.0);
        // The printed discount adds the product reductions and the invoice's own: 5000 + 1000 =
        // 6000.
        QCOMPARE((dong({invoice.subtotal, invoice.discountAmount, invoice.taxAmount, invoice.surchargeAmount,
                        invoice.totalAmount, invoice.paidAmount, invoice.changeAmount})),
                 (QList<double>{100000, 6000, 7600, 2000, 103600, 200000, 96400}));
    }

    // A paid invoice without details prints the open order's lines and totals, its header from
    // the invoice; what the invoice does not name (table, customer) is the order's.
    void paidInvoiceWithoutDetails_data() {
        QTest::addColumn<QJsonObject>("paid");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("table");
        QTest::newRow("only a reference code and a status")
            << obj("{'ref_transaction_code':'DH.000042','payment_status':'1'}") << "Khách lẻ"
            << "Bàn 3 - Tầng 1";
        // An empty customer name is taken as given and printed empty; the order's label is used
        // just when the key is missing. The table comes from the invoice, without the order's
        // area, as the invoice names none.
        QTest::newRow("empty customer name, empty details")
            << obj("{'ref_transaction_code':'DH.1','customer_name':'','table_name':'Bàn 9','details':[]}") << ""
            << "Bàn 9";
        // An object in place of the list is treated like missing details, and the receipt is still
        // printed. The order reader, in contrast, throws on such a value.
        QTest::newRow("details not a list") << obj("{'ref_transaction_code':'DH.1','details':{'a':1}}") << "Khách lẻ"
                                            << "Bàn 3 - Tầng 1";
    }
    void paidInvoiceWithoutDetails() {
        QFETCH(QJsonObject, paid);
        QFETCH(QString, customer);
        QFETCH(QString, table);
        ReceiptRequest request = openOrder();
        request.paidInvoice = paid;
        const PrintableInvoice invoice = ReceiptModelBuilder::compose(context(), request).invoice;
        QCOMPARE(invoice.customerName, customer);
        QCOMPARE(invoice.tableLabel, table);
        // The invoice brings no date, so the context's time is used.
        QCOMPARE(invoice.invoiceDate, QDateTime(QDate(2025, 3, 5), QTime(9, 7)));
        QCOMPARE(invoice.details.size(), 2);
        QCOMPARE(invoice.totalAmount, request.totals.grandTotal);
        // Until a tendered amount is given, the receipt assumes the exact total was paid, with no
        // change.
        QCOMPARE(invoice.paidAmount, request.totals.grandTotal);
        QCOMPARE(invoice.changeAmount, Money(0));

        // The payment says what it took: a queued invoice's receipt shows the real cash and change.
        request.tendered = request.totals.grandTotal + 35200;
        request.change = 35200;
        const PrintableInvoice paidInCash = ReceiptModelBuilder::compose(context(), request).invoice;
        QCOMPARE(paidInCash.paidAmount, request.totals.grandTotal + 35200);
        QCOMPARE(paidInCash.changeAmount, Money(35200));
    }

    // An amount that cannot be read is 0, whereas a date that cannot be read has no value. The
    // caller must test the date before using it.
    void apiValues() {
        QCOMPARE(ReceiptModelBuilder::parseApiAmount(QJsonValue(" 12.5 ")), 12.5);
        QCOMPARE(ReceiptModelBuilder::parseApiAmount(QJsonValue("n/a")), 0.0);
        QCOMPARE(ReceiptModelBuilder::parseApiAmount(QJsonValue(true)), 0.0);
        QCOMPARE(ReceiptModelBuilder::parseApiAmount(QJsonValue()), 0.0);
        // A date without a time means the start of that day in local time.
        QCOMPARE(ReceiptModelBuilder::parseApiDateTime(QJsonValue("2025-03-06")), QDate(2025, 3, 6).startOfDay());
        // Compared in UTC, so the result does not depend on the time zone of the machine that runs
        // the test.
        QCOMPARE(ReceiptModelBuilder::parseApiDateTime(QJsonValue("2025-03-06T20:15:00Z"))->toUTC(),
                 QDateTime(QDate(2025, 3, 6), QTime(20, 15), Qt::UTC));
        // A day-first date is refused rather than guessed at, since its day and month could be
        // mistaken for each other.
        QVERIFY(!ReceiptModelBuilder::parseApiDateTime(QJsonValue("06/03/2025")));
        QVERIFY(!ReceiptModelBuilder::parseApiDateTime(QJsonValue(QJsonValue::Null)));
    }

    // Against the back office: the store record fills what the parameters leave blank, its logo
    // is fetched from the back office with the token, and a logo elsewhere gets no token.
    void buildsWithTheStoreRecord() {
        PosFixture f;
        // Has to come first: the parameters are saved under the account's key, and the token
        // checked below belongs to this session.
        f.signIn();
        AccountConfigChanges changes;
        changes.systemParameters = obj("{'SP_SELL_PAPER_SIZE':{'param_value':'K58'},'SP_SELL_THANK_MESSAGE':'Cảm ơn'}");
        testsupport::runTask(f.sessions()->saveAccountConfig(f.accountKey, changes));
        // The phone is a number here and must be printed as text. The logo names an old host, so
        // the test can see it moved to the fake server.
        f.fake.state().feature<FakeStoreLocations>().records.insert(
            democafe::firstStoreId,
            obj("{'location_name':'Hạt Mộc Quận 1','phone':2838221234,'thank_message':'Cảm ơn ',"
                "'note':'Hẹn gặp lại','logo_image_path':'https://old.example.com/uploads/logos/101.png'}"));
        const auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 5), QTime(9, 7)));

        const ReceiptModel model = runTask(ReceiptModelBuilder::build(*f.container, openOrder(), clock));
        // One build reads the store record once.
        QCOMPARE(f.fake.requestsTo("GET", "/api/location/*").size(), 1);
        QCOMPARE(toString(model.paperSize), toString(InvoicePaperSize::k58));
        QCOMPARE(model.invoice.storeName, QStringLiteral("Hạt Mộc Quận 1"));
        QCOMPARE(model.invoice.storePhone, QStringLiteral("2838221234"));
        // The record's thanks equals the parameter's after trimming and is dropped; its note
        // follows on a new line.
        QCOMPARE(model.config.footerText, QStringLiteral("Cảm ơn\nHẹn gặp lại"));
        QCOMPARE(model.invoice.invoiceDate, clock->now());
        const QString logo = f.fake.url("/uploads/logos/101.png").toString();
        QCOMPARE(model.invoice.logoUrl, logo);
        const QString token = f.sessions()->currentSession()->token();
        QCOMPARE(model.invoice.logoAuthToken, std::optional<QString>(token));
        const PrintLogoOptions options{f.fake.baseUrl(), std::chrono::seconds(10)};
        // Loads the logo for real, because the model alone does not prove that the token reaches
        // the server in the request.
        QVERIFY(runTask(loadPrintLogo(options, model.invoice.logoUrl, model.invoice.logoAuthToken)));
        QCOMPARE(f.fake.lastRequest().bearerToken(), token);

        // A logo on another server (another port of the same host) gets no token.
        FakeBackOffice other;
        // Listening gives this second server a port of its own, and its address is known from then
        // on.
        QVERIFY(other.listen());
        AccountConfigChanges logoElsewhere;
        logoElsewhere.systemParameters = QJsonObject{{"SP_SELL_LOCATION_LOGO", other.url("/uploads/l.png").toString()}};
        testsupport::runTask(f.sessions()->saveAccountConfig(f.accountKey, logoElsewhere));
        // The record's logo would win over the parameter, so it has to go before the second build.
        f.fake.state().feature<FakeStoreLocations>().records.remove(democafe::firstStoreId);
        const ReceiptModel elsewhere = runTask(ReceiptModelBuilder::build(*f.container, openOrder(), clock));
        QCOMPARE(elsewhere.invoice.logoUrl, other.url("/uploads/l.png").toString());
        QVERIFY(!elsewhere.invoice.logoAuthToken);
        // The loaded picture is not looked at; what counts is the request that arrives at the
        // other server.
        runTask(loadPrintLogo(options, elsewhere.invoice.logoUrl, elsewhere.invoice.logoAuthToken));
        // Makes sure a request did arrive. Without it, the missing header checked next would prove
        // nothing.
        QCOMPARE(other.requests().size(), 1);
        QVERIFY(other.lastRequest().header("Authorization").isEmpty());
    }

    // A record that cannot be read leaves the parameters and defaults; no session leaves the
    // defaults alone.
    void recordFailureAndNoSession() {
        PosFixture f;
        f.signIn();
        // Set before build(), so that its request for the store record is the one that fails.
        f.fake.failNext("GET", "/api/location/*", FakeFault::status(500, R"({"success":false})"));
        const ReceiptModel model = runTask(ReceiptModelBuilder::build(*f.container, openOrder()));
        // No parameter, record or store name is left to print, yet the order's lines are still
        // there: a failed record must not stop the receipt.
        QCOMPARE(model.invoice.storeName, QString());
        QCOMPARE(model.invoice.details.size(), 2);

        // A second fixture that never signs in, so nothing from the first one's session can reach
        // this build.
        PosFixture signedOut;
        const ReceiptModel defaults = runTask(ReceiptModelBuilder::build(*signedOut.container, openOrder()));
        QCOMPARE(defaults.config, (InvoicePrintConfig{"HÓA ĐƠN BÁN HÀNG", "", "VND", true}));
        QCOMPARE(toString(defaults.paperSize), toString(InvoicePaperSize::k80));
        QCOMPARE(defaults.invoice.storeName, QString());
        QCOMPARE(defaults.invoice.logoUrl, QString());
        QVERIFY(!defaults.invoice.logoAuthToken);
        // Without a session the builder does not even try to fetch the record; the defaults come
        // from the code alone.
        QVERIFY(signedOut.fake.requests().isEmpty());
    }
};

// The moc include that follows has to stay below the class, because the generated code needs its
// full definition.
QEV_TEST_CLASS(ReceiptModelBuilderTest)

#include "test_receipt_model_builder.moc"
