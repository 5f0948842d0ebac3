#include "features/pos/domain/models/order_totals.h"
#include "features/pos/domain/models/pos_line_discount.h"
#include "features/pos/domain/models/sell_parameters.h"
#include "features/pos/presentation/controllers/order_item_edit.h"
#include "pos_test_json.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using postest::obj;

namespace {

// A line of `quantity` x `price` with one topping of `topping` per unit and `discount` off the line.
PosOrderItem line(double price, int quantity, double discount = 0, double topping = 0) {
    // The unit price leaves the topping out. With price 20000, quantity 2, discount 5000 and
    // topping 5000, the subtotal is (20000 + 5000) x 2 = 50000 and the line comes to 45000.
    PosOrderItem item;
    item.productId = QStringLiteral("1");
    item.productName = QStringLiteral("Cà phê");
    item.unitName = QStringLiteral("Ly");
    item.unitPrice = Money::fromAmount(price);
    item.quantity = quantity;
    item.discountAmount = Money::fromAmount(discount);
    // A topping of 0 leaves the list empty instead of adding one that is free.
    if (topping > 0) item.toppings = {PosToppingOption{"9", "Topping", "Trân châu", Money::fromAmount(topping)}};
    return item;
}

// The id fills the first two fields. The value is a percentage or an amount in dong, depending on
// the type.
PosDiscount discount(const QString &id, double value, const QString &type) { return PosDiscount{id, id, value, type}; }

} // namespace

class OrderTotalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totals_data() {
        QTest::addColumn<QList<PosOrderItem>>("lines");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        QTest::addColumn<bool>("vatOn");
        QTest::addColumn<double>("vatPercent");
        // subtotal, discount, net, tax, surcharge, grand total
        QTest::addColumn<QList<double>>("expected");
        // 100000 x 2 + 20000 = 220000 before discounts and 200000 after the 20000 off the first
        // line; 10 % VAT is taken from the 200000.
        const QList<PosOrderItem> two{line(100000, 2, 20000), line(20000, 1)};
        QTest::newRow("VAT on at 10 %") << two << 0.0 << 0.0 << true << 10.0
                                        << QList<double>{220000, 20000, 200000, 20000, 0, 220000};
        QTest::newRow("VAT off whatever its percent")
            << two << 0.0 << 0.0 << false << 10.0 << QList<double>{220000, 20000, 200000, 0, 0, 200000};
        // 10 % of 220000 is 22000; taken from the net amount it would be 20000, so the row tells
        // the two bases apart.
        QTest::newRow("surcharge percent of the subtotal before discounts")
            << two << 0.0 << 10.0 << false << 0.0 << QList<double>{220000, 20000, 200000, 0, 22000, 222000};
        QTest::newRow("surcharge amount wins over its percent")
            << two << 20000.0 << 10.0 << false << 0.0 << QList<double>{220000, 20000, 200000, 0, 20000, 220000};
        // 12345 x 0.08 = 987.6, rounded to 988 before it is added, so the grand total is whole as
        // well.
        QTest::newRow("8 % of 12345 is 988 whole dong") << QList<PosOrderItem>{line(12345, 1)} << 0.0 << 0.0 << true
                                                        << 8.0 << QList<double>{12345, 0, 12345, 988, 0, 13333};
        // 10010 x 0.05 = 500.5, the exact half.
        QTest::newRow("a half goes up: 5 % of 10010 is 501")
            << QList<PosOrderItem>{line(10010, 1)} << 0.0 << 0.0 << true << 5.0
            << QList<double>{10010, 0, 10010, 501, 0, 10511};
        QTest::newRow("percent surcharge rounded too") << QList<PosOrderItem>{line(10010, 1)} << 0.0 << 5.0 << false
                                                       << 0.0 << QList<double>{10010, 0, 10010, 0, 501, 10511};
        QTest::newRow("toppings count once per unit") << QList<PosOrderItem>{line(20000, 2, 5000, 5000)} << 0.0 << 0.0
                                                      << false << 0.0 << QList<double>{50000, 5000, 45000, 0, 0, 45000};
        // Percentages of nothing stay 0, even with VAT and surcharge both switched on.
        QTest::newRow("empty order: all 0")
            << QList<PosOrderItem>{} << 0.0 << 10.0 << true << 10.0 << QList<double>{0, 0, 0, 0, 0, 0};
    }
    void totals() {
        QFETCH(QList<PosOrderItem>, lines);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        QFETCH(bool, vatOn);
        QFETCH(double, vatPercent);
        QFETCH(QList<double>, expected);
        // The surcharge amount and its percent are both passed on; the percent takes effect in the
        // rows where the amount is 0.
        const OrderTotals t = OrderTotals::of(lines, Money::fromAmount(surchargeAmount), surchargePercent, vatOn,
                                              vatPercent);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the list would split it into several macro arguments.
        QCOMPARE((QList<double>{t.subtotal.toDouble(), t.discount.toDouble(), t.netSubtotal.toDouble(),
                                t.tax.toDouble(), t.surcharge.toDouble(), t.grandTotal.toDouble()}),
                 expected);
    }

    void formatVnd_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Dots separate groups of three digits, and the currency sign follows without a blank.
        QTest::newRow("grouped") << 45000.0 << "45.000đ";
        QTest::newRow("millions") << 1234567.0 << "1.234.567đ";
        QTest::newRow("zero") << 0.0 << "0đ";
    }
    void formatVnd() {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        // The slot has the same name and hides the function inside the class, so the namespace has
        // to be written out.
        QCOMPARE(qev::formatVnd(Money::fromAmount(amount)), expected);
    }

    void vatParameters_data() {
        QTest::addColumn<QJsonObject>("parameters");
        // The option is read once with each default. Two equal results mean the parameter decided;
        // false and true mean it counted as absent and the default came through.
        QTest::addColumn<bool>("optionWithDefaultOff");
        QTest::addColumn<bool>("optionWithDefaultOn");
        QTest::addColumn<double>("percent");
        QTest::newRow("boolean true, number 10")
            << obj("{'SP_SELL_VAT_OPTION':true,'SP_SELL_VAT_VALUE':10}") << true << true << 10.0;
        QTest::newRow("text 1, text 10") << obj("{'SP_SELL_VAT_OPTION':'1','SP_SELL_VAT_VALUE':'10'}") << true << true
                                         << 10.0;
        QTest::newRow("text TRUE, blanks around 10")
            << obj("{'SP_SELL_VAT_OPTION':'TRUE','SP_SELL_VAT_VALUE':' 10 '}") << true << true << 10.0;
        // A parameter may also be a whole row object, in which case its param_value is read by the
        // same rules as a plain value.
        QTest::newRow("rows holding param_value")
            << obj("{'SP_SELL_VAT_OPTION':{'param_name':'SP_SELL_VAT_OPTION','param_value':'true'},"
                   "'SP_SELL_VAT_VALUE':{'param_value':'10'}}")
            << true << true << 10.0;
        // "10%" is not read as a number, so the percent is 0 and not 10.
        QTest::newRow("text 0, percent sign")
            << obj("{'SP_SELL_VAT_OPTION':'0','SP_SELL_VAT_VALUE':'10%'}") << false << false << 0.0;
        // "yes" is present but does not mean on, so it gives false even where the default is true.
        QTest::newRow("text yes, fraction")
            << obj("{'SP_SELL_VAT_OPTION':'yes','SP_SELL_VAT_VALUE':8.5}") << false << false << 8.5;
        QTest::newRow("boolean false") << obj("{'SP_SELL_VAT_OPTION':false}") << false << false << 0.0;
        QTest::newRow("absent: the caller's default") << obj("{}") << false << true << 0.0;
        QTest::newRow("null and a row without value: absent")
            << obj("{'SP_SELL_VAT_OPTION':null,'SP_SELL_VAT_VALUE':{'param_value':null}}") << false << true << 0.0;
    }
    void vatParameters() {
        QFETCH(QJsonObject, parameters);
        QFETCH(bool, optionWithDefaultOff);
        QFETCH(bool, optionWithDefaultOn);
        QFETCH(double, percent);
        QCOMPARE(sellparam::vatOption(parameters, false), optionWithDefaultOff);
        QCOMPARE(sellparam::vatOption(parameters, true), optionWithDefaultOn);
        QCOMPARE(sellparam::vatPercent(parameters), percent);
        // Without parameters at all the result is as for an absent key: the caller's default and 0
        // percent.
        QCOMPARE(sellparam::vatOption(std::nullopt, true), true);
        QCOMPARE(sellparam::vatPercent(std::nullopt), 0.0);
    }

    void lineDiscountRule_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QList<PosDiscount>>("offered");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");
        // One list for all rows; the ids in the first column pick from it. "percent" in small
        // letters has to work like "PERCENT", and the last three are there for the limits at both
        // ends.
        const QList<PosDiscount> offered{discount("P10", 10, "PERCENT"),   discount("A5", 5000, "AMOUNT"),
                                         discount("p8", 8, "percent"),     discount("BIG", 90000, "AMOUNT"),
                                         discount("NEG", -5000, "AMOUNT"), discount("P150", 150, "PERCENT")};
        QTest::newRow("percent follows the base") << QStringList{"P10"} << offered << 45000.0 << 4500.0;
        // 12345 x 0.08 = 987.6, which becomes 988.
        QTest::newRow("percent rounded to whole dong") << QStringList{"p8"} << offered << 12345.0 << 988.0;
        QTest::newRow("amount once per line") << QStringList{"A5"} << offered << 90000.0 << 5000.0;
        QTest::newRow("amount above the base kept to it") << QStringList{"BIG"} << offered << 30000.0 << 30000.0;
        QTest::newRow("percent above 100 kept to the base") << QStringList{"P150"} << offered << 30000.0 << 30000.0;
        QTest::newRow("negative value gives nothing") << QStringList{"NEG"} << offered << 30000.0 << 0.0;
        // 10 % of 45000 is 4500, plus 5000 makes 9500; the id that is no longer offered is passed
        // over without a failure.
        QTest::newRow("several, in order, unknown id adds nothing")
            << QStringList{"P10", "GONE", "A5"} << offered << 45000.0 << 9500.0;
        // 90000 + 5000 would exceed the base of 60000, so the base is the result.
        QTest::newRow("sum kept to the base") << QStringList{"BIG", "A5"} << offered << 60000.0 << 60000.0;
        QTest::newRow("no base, no discount") << QStringList{"A5"} << offered << 0.0 << 0.0;
        QTest::newRow("nothing chosen") << QStringList{} << offered << 45000.0 << 0.0;
    }
    void lineDiscountRule() {
        QFETCH(QStringList, chosen);
        QFETCH(QList<PosDiscount>, offered);
        QFETCH(double, base);
        QFETCH(double, expected);
        QCOMPARE(tablePosLineDiscountFor(chosen, offered, Money::fromAmount(base)).toDouble(), expected);
    }

    // The panels' quantity steps: the quantity stays within 1..999 and the discount follows it per
    // unit, never above the line.
    void steps_data() {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("newQuantity");
        QTest::addColumn<int>("expectedQuantity");
        QTest::addColumn<double>("expectedDiscount");
        // 10000 over 2 units is 5000 each, times 3 is 15000.
        QTest::newRow("discount per unit: 2 -> 3") << 2 << 10000.0 << 3 << 3 << 15000.0;
        QTest::newRow("down: 3 -> 2") << 3 << 15000.0 << 2 << 2 << 10000.0;
        QTest::newRow("beyond 999 keeps 999") << 999 << 0.0 << 1000 << 999 << 0.0;
        // The discount follows the quantity that was kept, not the 0 asked for: 4000 / 2 x 1 =
        // 2000.
        QTest::newRow("below 1 keeps 1") << 2 << 4000.0 << 0 << 1 << 2000.0;
        // 1000 / 3 x 4 = 1333.33, rounded once at the end; rounding the share per unit first would
        // give 333 x 4 = 1332.
        QTest::newRow("uneven split rounded to whole dong") << 3 << 1000.0 << 4 << 4 << 1333.0;
        // There is no share per unit to work out from 0 units, so the discount is dropped instead
        // of divided by zero.
        QTest::newRow("old quantity 0: no discount per unit") << 0 << 5000.0 << 2 << 2 << 0.0;
        // 30000 per unit would make 60000, but two units at 20000 are worth 40000, which is the
        // limit.
        QTest::newRow("discount kept within the new line") << 1 << 30000.0 << 2 << 2 << 40000.0;
    }
    void steps() {
        QFETCH(int, quantity);
        QFETCH(double, discount);
        QFETCH(int, newQuantity);
        QFETCH(int, expectedQuantity);
        QFETCH(double, expectedDiscount);
        // The unit price is 20000 in every row, which sets the limit for the discount.
        const PosOrderItem stepped = copyOrderItemWithQuantity(line(20000, quantity, discount), newQuantity);
        QCOMPARE(stepped.quantity, double(expectedQuantity));
        QCOMPARE(stepped.discountAmount.toDouble(), expectedDiscount);
        QCOMPARE(stepped.unitPrice, Money(20000));
    }

    // The simple line editor: quantity from the line unclamped, then stepped within 1..999; the
    // note trimmed; the discount's amount kept unless the line became smaller than it.
    void lineEditor() {
        // The line is worth 20000 x 2 - 4000 = 36000. The toppings below are free, so they show up
        // in the text but not in the total.
        PosOrderItem item = line(20000, 2, 4000, 0);
        item.toppings = {PosToppingOption{"1", "Đường", "Ít đường", 0},
                         PosToppingOption{"2", "Topping", "Trân châu", 0}};
        item.note = QStringLiteral("ít đá");
        OrderItemEditDialogState editor(item);
        QCOMPARE(editor.title(), QStringLiteral("Cà phê"));
        QCOMPARE(editor.priceText(), QStringLiteral("Ly • 20.000"));
        QCOMPARE(editor.toppingsText(), QStringLiteral("Đường: Ít đường, Topping: Trân châu"));
        QCOMPARE(editor.noteText(), QStringLiteral("ít đá"));
        QCOMPARE(editor.totalText(), QStringLiteral("Thành tiền: 36.000"));
        // The discount stays at 4000 here, so the total is 60000 - 4000 = 56000.
        // copyOrderItemWithQuantity would raise it to 6000 and give 54000.
        editor.changeQty(1);
        QCOMPARE(editor.totalText(), QStringLiteral("Thành tiền: 56.000"));
        // Nothing but blanks is left empty by the trim, and an empty note is saved as no note at
        // all.
        editor.setNoteText(QStringLiteral("   "));
        const OrderItemEditResult saved = editor.save();
        // Checked before the item is read, as a result can also stand for a deletion.
        QVERIFY(!saved.deleted);
        QCOMPARE(saved.item->quantity, 3);
        QCOMPARE(saved.item->discountAmount, Money(4000));
        QCOMPARE(saved.item->lineTotal(), Money(56000));
        QVERIFY(!saved.item->note.has_value());
        QCOMPARE(saved.item->toppings, item.toppings);

        // Opening the editor does not alter a line of 1500. The first step applies the limit, so
        // -1 leads to 999 and not to 1499.
        OrderItemEditDialogState large(line(1000, 1500));
        QCOMPARE(large.quantity(), 1500);
        large.changeQty(-1);
        QCOMPARE(large.quantity(), 999);
        OrderItemEditDialogState one(line(5000, 1, 0));
        // Stepping down stops at 1; removing a line is a separate result, not a quantity of 0.
        one.changeQty(-1);
        QCOMPARE(one.quantity(), 1);

        // 50000 fits a line of 3 x 20000 = 60000. With one unit left the line is worth 20000, and
        // the discount is cut to that so the total does not fall below 0.
        OrderItemEditDialogState shrinking(line(20000, 3, 50000));
        shrinking.changeQty(-2);
        QCOMPARE(shrinking.buildUpdatedItem().discountAmount, Money(20000));
        QVERIFY(OrderItemEditResult::deletion().deleted);
    }
};

QEV_TEST_CLASS(OrderTotalsTest)

#include "test_order_totals.moc"
