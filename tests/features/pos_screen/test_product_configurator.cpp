/*
 * Tests the product configurator at two levels: its state object on its own, then the widget
 * inside a shown window. The state tests build a ProductConfiguratorState from a product and an
 * optional saved line, change it through its methods and check the figures and the line that
 * buildItem() gives. The widget tests open the dialog as a detached coroutine, drive it by mouse
 * and keyboard, and wait until the coroutine has stored its result on closing. Both levels share
 * the products of tea() and priced(); discounts() serves the state tests, while the widget tests
 * get theirs from the fixture's store or an overridden provider.
 */
#include "../pos/pos_fixture.h"
#include "common_widgets/modal_overlay.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/product_configurator.h"
#include "features/pos/presentation/widgets/product_configurator_state.h"
#include "run_task.h"
#include "test_registry.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace qev;

namespace {

PosProductUnit unit(const QString &id, const QString &name, double price, bool isDefault = false) {
    PosProductUnit u;
    u.productUnitId = id;
    u.unitName = name;
    u.price = Money::fromAmount(price);
    u.isDefault = isDefault;
    return u;
}

// A tea in two sizes (50000 default, 45000 and 55000) with ice and pearl groups and an empty
// group.
PosProduct tea() {
    PosProduct p;
    p.productId = "7";
    p.productCode = "TS01";
    p.productName = "Trà sữa";
    // The default stands second, so a state that simply took the first unit would give u1 and fail
    // the tests that expect u2 or "Vừa".
    p.units = {unit("u1", "Nhỏ", 45000), unit("u2", "Vừa", 50000, true), unit("u3", "Lớn", 55000)};
    // The empty group sits between the two filled ones, so a group's index in the product and its
    // place on screen differ: the pearls are group 2 but shown second. The last group has no
    // title, which makes the state supply one.
    p.toppings = {PosTopping{"Đá", {{"o1", "Đá", "Ít", 0}, {"o2", "Đá", "Nhiều", 0}}}, PosTopping{"Rỗng", {}},
                  PosTopping{"", {{"o3", "", "Trân châu", 5000}, {"o4", "", "Thạch", 7000}}}};
    return p;
}

// Two ids share 60% so that their sum passes 100%. The type of "p10" is in lower case while the
// others are in capitals: if case mattered and it were read as an amount, it would take 10 off
// instead of 10%, and the rows that use it would fail.
QList<PosDiscount> discounts() {
    return {{"p60", "60%", 60, "PERCENT"},   {"p60b", "60% khác", 60, "PERCENT"}, {"p10", "10%", 10, "percent"},
            {"a70", "70k", 70000, "AMOUNT"}, {"neg", "âm", -5000, "AMOUNT"},      {"p150", "150%", 150, "PERCENT"}};
}

// With a single default unit and no toppings the base of a discount is just price times quantity,
// which keeps the expected figures easy to work out.
PosProduct priced(double price) {
    PosProduct p;
    p.productId = "9";
    p.productName = "Nước";
    p.units = {unit("u", "Ly", price, true)};
    return p;
}

} // namespace

// The product configurator's state: units, toppings, discounts, quantity, note and the line it
// makes, for adding and for editing.
class ProductConfiguratorStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers both ways a quantity gets in: through changeQuantity() and through a saved line.
    // Either way it ends within 1 to 999.
    void quantityStaysWithinLimits_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("minus at 1") << 1 << -1 << 1;
        QTest::newRow("plus at 999") << 999 << 1 << 999;
        QTest::newRow("edited 0 opens at 1") << 0 << 0 << 1;
        QTest::newRow("edited 1500 opens at 999") << 1500 << 0 << 999;
    }
    void quantityStaysWithinLimits() {
        QFETCH(int, start);
        QFETCH(int, step);
        QFETCH(int, expected);
        PosOrderItem line;
        line.quantity = start;
        ProductConfiguratorState state(tea(), line);
        // Rows with step 0 skip the change, so they check that the constructor itself limits the
        // saved quantity: 1500 must already read 999 here.
        if (step != 0) state.changeQuantity(step);
        QCOMPARE(state.quantity(), expected);
    }

    void lineDiscount_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        // 60% twice of 100000 is 120000, cut back to the base of 100000, so the line's total stops
        // at 0 instead of going negative.
        QTest::newRow("two 60% discounts are clamped")
            << 100000.0 << QStringList{"p60", "p60b"} << 1 << 100000.0 << 0.0;
        QTest::newRow("an amount above the base") << 50000.0 << QStringList{"a70"} << 1 << 50000.0 << 0.0;
        // The amount is taken off the line and not off each piece: 2 x 50000 less one 70000 leaves
        // 30000. Against a single piece, as in the row above, the same discount is cut to 50000.
        QTest::newRow("an amount once per line") << 50000.0 << QStringList{"a70"} << 2 << 70000.0 << 30000.0;
        // A percentage works on the whole line, so 10% of 2 x 50000 is 10000.
        QTest::newRow("a percent follows the quantity") << 50000.0 << QStringList{"p10"} << 2 << 10000.0 << 90000.0;
        QTest::newRow("a base of 0") << 0.0 << QStringList{"p10", "a70"} << 1 << 0.0 << 0.0;
        // A negative discount counts as 0; applied as it stands it would raise the price to 55000.
        QTest::newRow("a negative value") << 50000.0 << QStringList{"neg"} << 1 << 0.0 << 50000.0;
        QTest::newRow("a percent above 100") << 50000.0 << QStringList{"p150"} << 1 << 50000.0 << 0.0;
        // An id missing from the list adds nothing and does not disturb the others: 10% of 50000
        // still gives 5000.
        QTest::newRow("an id no longer offered") << 50000.0 << QStringList{"gone", "p10"} << 1 << 5000.0 << 45000.0;
    }
    void lineDiscount() {
        QFETCH(double, price);
        QFETCH(QStringList, chosen);
        QFETCH(int, quantity);
        QFETCH(double, discount);
        QFETCH(double, total);
        ProductConfiguratorState state(priced(price), std::nullopt);
        state.setDiscounts(discounts());
        for (const QString &id : chosen) state.toggleDiscount(id);
        // A new line starts at quantity 1, so the step is one less than the quantity wanted.
        state.changeQuantity(quantity - 1);
        QCOMPARE(state.lineDiscountAmount(), Money::fromAmount(discount));
        QCOMPARE(state.finalTotal(), Money::fromAmount(total));
        // The built line must agree with the figures read from the state, since the first is what
        // gets saved and the second is what the state reports beforehand.
        QCOMPARE(state.buildItem().discountAmount, Money::fromAmount(discount));
        QCOMPARE(state.buildItem().lineTotal(), Money::fromAmount(total));
    }

    // The line is made from the figures of the moment: a change right before saving counts.
    void theLineCarriesTheDiscountOfTheLastChange() {
        ProductConfiguratorState state(priced(40000), std::nullopt);
        state.setDiscounts(discounts());
        state.toggleDiscount("p10");
        state.changeQuantity(2);
        // Same unit id with a new price. The discount has to be worked out again from the unit
        // passed in: 10% of 3 x 60000 is 18000, whereas the old price would give 12000.
        state.selectUnit(unit("u", "Ly", 60000, true));
        const PosOrderItem line = state.buildItem();
        QCOMPARE(line.discountAmount, Money(18000));
        QCOMPARE(line.discountIds, QStringList{"p10"});
        QCOMPARE(line.unitPrice, Money(60000));
        QCOMPARE(line.quantity, 3);
    }

    // A change while the list is still loading waits for it; a failed list counts nothing.
    void discountListArrivesLater() {
        PosOrderItem line;
        line.quantity = 1;
        line.productUnitId = QString("u");
        line.discountIds = {"p10"};
        // Agrees with 10% of one piece at 40000, so the figure kept from the saved line and the
        // recalculated one below can be followed in step.
        line.discountAmount = 4000;
        ProductConfiguratorState state(priced(40000), line);
        QCOMPARE(state.lineDiscountAmount(), Money(4000)); // as saved, until something changes
        QVERIFY(!state.waitsForDiscounts());
        // This is a step and not a new value: the quantity goes from 1 to 2. From here the saved
        // 4000 no longer fits the line, so the state has to wait for the list before it can work
        // out 10% of 80000.
        state.changeQuantity(1);
        QVERIFY(state.waitsForDiscounts());
        state.setDiscounts(discounts());
        QVERIFY(!state.waitsForDiscounts());
        QCOMPARE(state.lineDiscountAmount(), Money(8000));

        ProductConfiguratorState failed(priced(40000), line);
        failed.changeQuantity(1);
        // The second argument marks the load as failed. That also ends the wait, so a line can
        // still be saved, but without the 4000 it was opened with, because the discount can no
        // longer be worked out for the new quantity.
        failed.setDiscounts(std::nullopt, true);
        QVERIFY(!failed.waitsForDiscounts());
        QCOMPARE(failed.lineDiscountAmount(), Money(0));
    }

    void toppings() {
        ProductConfiguratorState state(tea(), std::nullopt);
        const QList<ProductConfiguratorState::ToppingGroup> groups = state.toppingGroups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).title, QString("Đá"));
        QCOMPARE(groups.at(1).title, QString("Topping 2")); // counted among the shown groups
        // The empty group is left out of the list, yet groupIndex still points into the product's
        // own toppings. selectToppingOption() takes that index, which is why the pearls are chosen
        // with 2 below and not with 1.
        QCOMPARE(groups.at(1).groupIndex, 2);
        state.selectToppingOption(0, 0);
        state.selectToppingOption(0, 1); // replaces the group's choice
        state.selectToppingOption(2, 0); // another group combines
        QCOMPARE(state.buildItem().toppings.size(), 2);
        QCOMPARE(state.buildItem().toppings.at(0).toppingOptionName, QString("Nhiều"));
        // The default unit at 50000, the free ice option and the pearls at 5000.
        QCOMPARE(state.currentTotal(), Money(55000));
        state.selectToppingOption(2, 0); // the chosen one again clears the group
        QCOMPARE(state.buildItem().toppings.size(), 1);
        // An option whose name is blank takes its group's name as title; a single space counts as
        // blank.
        QCOMPARE(ProductConfiguratorState::optionTitle({"x", "Đá", " ", 0}), QString("Đá"));

        PosProduct plain = tea();
        // A product whose groups are all empty gives no topping groups at all.
        plain.toppings = {PosTopping{"Rỗng", {}}};
        QVERIFY(ProductConfiguratorState(plain, std::nullopt).toppingGroups().isEmpty());
    }

    void unitCards() {
        ProductConfiguratorState state(tea(), std::nullopt);
        QCOMPARE(state.selectedUnit().productUnitId, QString("u2"));
        QCOMPARE(state.baseUnitPrice(), Money(50000));
        // The extra is measured against the base price of 50000. The small size, at 45000, is
        // cheaper than that and shows as free instead of as a negative extra; the large one shows
        // the 5000 above it.
        QCOMPARE(state.unitExtraText(tea().units.at(0)), QString("Miễn phí"));
        QCOMPARE(state.unitExtraText(tea().units.at(2)), QString("+5.000đ"));
        QCOMPARE(state.unitTitle(unit("x", " ", 0)), QString("Chưa chọn"));
        // The third argument picks the language. Left out, as in the line before, it gives the
        // Vietnamese text.
        QCOMPARE(ProductConfiguratorState(tea(), std::nullopt, false).unitTitle(unit("x", "", 0)),
                 QString("Not selected"));
    }

    void productWithoutUnits_data() {
        QTest::addColumn<bool>("vietnamese");
        QTest::addColumn<QString>("unitName");
        QTest::newRow("vi") << true << "Giá tùy chỉnh";
        QTest::newRow("en") << false << "Custom price";
    }
    void productWithoutUnits() {
        QFETCH(bool, vietnamese);
        QFETCH(QString, unitName);
        PosProduct p = tea();
        p.units.clear();
        ProductConfiguratorState state(p, std::nullopt, vietnamese);
        // Without units the state offers one made-up choice at price 0, so there is still a unit
        // to select and a line can be built.
        QCOMPARE(state.unitChoices().size(), 1);
        const PosOrderItem line = state.buildItem();
        QCOMPARE(line.unitName, unitName);
        QCOMPARE(line.unitPrice, Money(0));
        QCOMPARE(line.productUnitId, std::optional<QString>(QString()));
        QCOMPARE(line.productType, QString("1"));
    }

    // The three rows follow the order of the search: the unit id wins even when the name does not
    // match, then the name, then the product's default unit.
    void editingRestoresTheLine_data() {
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QString>("selected");
        QTest::newRow("by id") << "u3"
                               << "Khác"
                               << "u3";
        QTest::newRow("by name when the id is gone") << "gone"
                                                     << "Nhỏ"
                                                     << "u1";
        QTest::newRow("else the default") << "gone"
                                          << "Khác"
                                          << "u2";
    }
    void editingRestoresTheLine() {
        QFETCH(QString, unitId);
        QFETCH(QString, unitName);
        QFETCH(QString, selected);
        PosOrderItem line;
        line.productUnitId = unitId;
        line.unitName = unitName;
        line.unitPrice = 30000; // what it cost when ordered
        line.quantity = 2;
        line.note = QString("  ");
        // One topping for each way of matching: the first has no id and is found by its group and
        // option names, the second has wrong names and is found by its id, and the third matches
        // neither and is dropped. Hence two selected toppings below, not three.
        line.toppings = {{"", "Đá", "Ít", 0}, {"o3", "x", "y", 5000}, {"gone", "Gone", "Gone", 1}};
        ProductConfiguratorState state(tea(), line);
        QVERIFY(state.isEditMode());
        QCOMPARE(state.selectedUnit().productUnitId, selected);
        QVERIFY(state.isOptionSelected("o1")); // by names
        QVERIFY(state.isOptionSelected("o3")); // by id
        QCOMPARE(state.selectedToppings().size(), 2);
        const PosOrderItem saved = state.buildItem();
        // The saved 30000 is replaced by the price of the selected unit, for example 55000 in the
        // "by id" row. Opening and saving an old line can therefore change its price.
        QCOMPARE(saved.unitPrice, state.selectedUnit().price); // today's price
        QCOMPARE(saved.note, std::nullopt);                    // blanks are no note
        // The saved line carries no name here, so this one comes from the product.
        QCOMPARE(saved.productName, QString("Trà sữa"));
    }
};

// The configurator on screen, over the demo café's discounts.
class ProductConfiguratorWidgetTest : public QObject {
    Q_OBJECT

    struct Shown {
        // Declared before the window because members are destroyed in reverse order: the window
        // and the configurator in it go first, while the container they are attached to still
        // exists.
        postest::PosFixture pos;
        QWidget window;
        // Two optionals for two questions. The outer one is empty until the dialog has closed; the
        // inner one is empty when it closed without a line. The shared pointer lets the detached
        // coroutine hold its own reference, so it can still write its result if it outlives this
        // struct.
        std::shared_ptr<std::optional<std::optional<PosOrderItem>>> added =
            std::make_shared<std::optional<std::optional<PosOrderItem>>>();

        Shown() {
            pos.signIn();
            pos.container->attachTo(&window);
            window.resize(1280, 800);
            window.show();
        }
        void open(PosProduct product) {
            // The dialog's task ends only when the dialog closes, so it runs detached and the test
            // goes on to click in it. Waiting for it here would block the very input that closes
            // it.
            startDetached(record(openProductConfigurator(&window, std::move(product)), added), "test");
            QTRY_VERIFY(configurator());
        }
        // Static and taking its arguments by value, so the coroutine's frame owns the task and the
        // pointer and depends on no Shown object across the suspension.
        static QCoro::Task<void> record(QCoro::Task<std::optional<PosOrderItem>> task,
                                        std::shared_ptr<std::optional<std::optional<PosOrderItem>>> out) {
            *out = co_await std::move(task);
        }
        ProductConfigurator *configurator() const { return window.findChild<ProductConfigurator *>(); }
        template<typename T = QWidget>
        T *child(const QString &name) const {
            // Gives null while no configurator is open, so a QTRY_VERIFY on a child can keep
            // polling instead of going through a null pointer.
            return configurator() ? configurator()->findChild<T *>(name) : nullptr;
        }
    };

private Q_SLOTS:
    // A discount chosen, the quantity raised and "Thêm vào đơn" pressed at once: the line carries
    // the discount of that quantity.
    void quickAddSavesTheCurrentDiscount() {
        Shown s;
        PosProduct p = priced(40000);
        s.open(p);
        // The cards appear once the discount list has loaded, which may be after the dialog opens;
        // clicking before that would find no card.
        QTRY_VERIFY(s.child<ChoiceCard>("discountCard_101011"));
        QCOMPARE(s.child<QLabel>("configuratorDiscountMessage"), nullptr);
        // Chosen at quantity 1 and followed by two presses of plus without waiting. The saved line
        // must carry 12000, the reduction on 3 x 40000 = 120000, and not a figure left over from
        // when the card was clicked.
        QTest::mouseClick(s.child<ChoiceCard>("discountCard_101011"), Qt::LeftButton);
        QTest::mouseClick(s.child<QToolButton>("quantityPlus"), Qt::LeftButton);
        QTest::mouseClick(s.child<QToolButton>("quantityPlus"), Qt::LeftButton);
        QCOMPARE(s.child<QLabel>("configuratorTotalBefore")->text(), QString("120.000đ"));
        QCOMPARE(s.child<QLabel>("configuratorTotal")->text(), QString("108.000đ"));
        QTest::mouseClick(s.child<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_VERIFY(s.added->has_value());
        const std::optional<PosOrderItem> line = **s.added;
        QVERIFY(line);
        QCOMPARE(line->quantity, 3);
        QCOMPARE(line->discountAmount, Money(12000));
        QCOMPARE(line->discountIds, QStringList{"101011"});
        QCOMPARE(line->unitName, QString("Ly"));
    }

    void closingGivesNoLine_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a click outside") << "outside";
        QTest::newRow("the close button") << "close";
    }
    void closingGivesNoLine() {
        QFETCH(QString, how);
        Shown s;
        s.open(tea());
        // Makes a change first, so the test shows that closing discards it and does not hand back
        // a half-configured line.
        QTest::mouseClick(s.child<ChoiceCard>("unitCard_2"), Qt::LeftButton);
        if (how == "escape") QTest::keyClick(s.configurator(), Qt::Key_Escape);
        if (how == "outside")
            QTest::mouseClick(ModalOverlay::containing(s.configurator()), Qt::LeftButton, {}, QPoint(5, 5));
        if (how == "close") QTest::mouseClick(s.child<QToolButton>("configuratorClose"), Qt::LeftButton);
        QTRY_VERIFY(s.added->has_value());
        // The outer optional is set, as the dialog has closed, and the inner one is empty.
        QCOMPARE(**s.added, std::nullopt);
    }

    // Editing: the saved choices come back, the label says "Lưu thay đổi", and "Xóa món" deletes.
    void editingALine() {
        Shown s;
        PosOrderItem line;
        line.productId = "7";
        line.productUnitId = QString("u3");
        line.unitName = "Lớn";
        line.quantity = 2;
        line.note = QString("ít đá");
        auto result = std::make_shared<std::optional<std::optional<OrderItemEditResult>>>();
        const auto record =
            [](QCoro::Task<std::optional<OrderItemEditResult>> task,
               std::shared_ptr<std::optional<std::optional<OrderItemEditResult>>> out) -> QCoro::Task<void> {
            *out = co_await std::move(task);
        };
        startDetached(record(openProductConfiguratorForEdit(&s.window, line, tea()), result), "test");
        QTRY_VERIFY(s.configurator());
        QCOMPARE(s.child<QLabel>("configuratorActionLabel")->text(), QString("Lưu thay đổi"));
        QCOMPARE(s.child<QLabel>("quantityValue")->text(), QString("2"));
        QCOMPARE(s.child<QPlainTextEdit>("configuratorNote")->toPlainText(), QString("ít đá"));
        QVERIFY(s.child<ChoiceCard>("unitCard_2")->isSelected());
        QTest::mouseClick(s.child<QToolButton>("configuratorDelete"), Qt::LeftButton);
        QTRY_VERIFY(result->has_value());
        // Deleting returns a result that holds the deleted flag. An empty inner optional would
        // fail here, which keeps "delete the line" distinct from closing without a result.
        QVERIFY(**result);
        QVERIFY((**result)->deleted);
    }

    // In the mobile width class the configurator is the compact sheet: two unit cards a row.
    void compactSheetOnNarrowWindows() {
        Shown s;
        // Resized before opening, so the sheet is laid out for the narrow width from the start.
        s.window.resize(600, 800);
        s.open(tea());
        QVERIFY(s.configurator()->isCompact());
        QVERIFY(s.configurator()->width() > 500); // the window less the sheet's margins
        auto *first = s.child<ChoiceCard>("unitCard_0");
        // Three unit cards show the wrap: the first two share a row and the third falls below
        // them.
        QCOMPARE(s.child<ChoiceCard>("unitCard_1")->y(), first->y());
        QVERIFY(s.child<ChoiceCard>("unitCard_2")->y() > first->y());
        QTest::mouseClick(s.child<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_VERIFY(s.added->has_value());
        // Nothing was chosen, so the line has the product's default unit.
        QCOMPARE((**s.added)->unitName, QString("Vừa"));
    }

    // The discount section follows its list: loading, failed, empty, cards.
    void discountSection_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("none active") << "empty"
                                     << "Chưa có mã giảm giá đang hoạt động.";
        QTest::newRow("failed") << "fail"
                                << "Không tải được danh sách giảm giá.";
    }
    void discountSection() {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        Shown s;
        // Has to happen before the configurator opens and loads its list.
        if (setUp == "empty") s.pos.store().discounts.clear();
        if (setUp == "fail") {
            // A reply the till cannot read is the list's failure (a failed request reads as empty).
            s.pos.container.reset();
            // The reset above ends the old container before this one is built. A plain assignment
            // would build the new one first and have both alive over the same storage for a
            // moment.
            s.pos.container = std::make_unique<ProviderContainer>(
                std::vector<Override>{sharedPreferencesProvider.overrideWithValue(s.pos.storage.prefs),
                                      secureStorageProvider.overrideWithValue(s.pos.storage.secure),
                                      posDiscountsProvider.overrideWith([](Ref &) -> QCoro::Task<QList<PosDiscount>> {
                                          throw std::runtime_error("unreadable");
                                          // Not reached, but the co_return makes the lambda a
                                          // coroutine. The exception is then kept in the task and
                                          // comes out when the task is awaited, like a failed
                                          // load; in an ordinary function it would escape from the
                                          // call itself.
                                          co_return QList<PosDiscount>{};
                                      })});
            // The window was attached to the container that is now gone, so it must be attached to
            // the new one before the dialog opens.
            s.pos.container->attachTo(&s.window);
        }
        s.open(priced(10000));
        QTRY_VERIFY(s.child<QLabel>("configuratorDiscountMessage"));
        QCOMPARE(s.child<QLabel>("configuratorDiscountMessage")->text(), message);
        QTest::mouseClick(s.child<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_VERIFY(s.added->has_value());
        // Neither an empty nor a failed list stops the sale: the line is added with no discount.
        QCOMPARE((**s.added)->discountAmount, Money(0));
    }

    // A topping group's options (the ice level: "Ít", "Nhiều") are one of a set: radio buttons of
    // one group, apart from the other groups and the units, each reached by Tab. What is chosen,
    // and the line it gives, are as before: another option of the group replaces the chosen one,
    // the chosen one pressed again clears the group.
    void toppingOptionsAreOneOfASet_data() {
        QTest::addColumn<QStringList>("presses"); // cards pressed, by "<group>_<option>"
        QTest::addColumn<QStringList>("chosen");  // the line's toppings
        QTest::newRow("one level") << QStringList{"0_0"} << QStringList{"Ít"};
        QTest::newRow("another level replaces it") << QStringList{"0_0", "0_1"} << QStringList{"Nhiều"};
        QTest::newRow("the chosen level again clears it") << QStringList{"0_1", "0_1"} << QStringList{};
        QTest::newRow("a level and a pearl") << QStringList{"0_0", "2_0"} << QStringList{"Ít", "Trân châu"};
    }
    void toppingOptionsAreOneOfASet() {
        QFETCH(QStringList, presses);
        QFETCH(QStringList, chosen);
        Shown s;
        s.open(tea());
        const auto card = [&](const QString &at) { return s.child<ChoiceCard>("toppingOption_" + at); };
        // Named by the group's index in the product, so there is no "1_x": group 1 is empty. The
        // order here is also the order in which the checked titles are collected for the
        // comparison with the expected list.
        const QStringList options{"0_0", "0_1", "2_0", "2_1"};
        for (const QString &at : options) {
            QVERIFY(qobject_cast<QRadioButton *>(card(at)));
            QCOMPARE(QAccessible::queryAccessibleInterface(card(at))->role(), QAccessible::RadioButton);
            QVERIFY(card(at)->focusPolicy() & Qt::TabFocus);
        }
        QButtonGroup *ice = card("0_0")->group();
        // An exclusive QButtonGroup does not let a click uncheck its checked button. The row where
        // the chosen level is pressed again therefore depends on the configurator clearing the
        // group itself, and plain radio button behaviour would break it.
        QVERIFY(ice && ice->exclusive());
        QCOMPARE(card("0_1")->group(), ice);
        QVERIFY(card("2_0")->group() && card("2_0")->group() != ice);
        QVERIFY(s.child<ChoiceCard>("unitCard_0")->group() != ice);

        // Pressed with the keyboard, as a cashier tabbing through the sheet does.
        for (const QString &at : std::as_const(presses)) {
            card(at)->setFocus();
            QTest::keyClick(card(at), Qt::Key_Space);
        }
        QStringList checked;
        for (const QString &at : options) {
            // The radio button's checked flag and the card's own selected flag have to move
            // together, also after a group has been cleared.
            QCOMPARE(card(at)->isChecked(), card(at)->isSelected());
            if (card(at)->isChecked()) checked << card(at)->title();
            // Asked again after the presses, because Qt takes Tab focus away from the other
            // buttons of an exclusive group once one is checked. The check before the presses
            // would not notice that.
            QVERIFY(card(at)->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(checked, chosen);
        QTest::mouseClick(s.child<QPushButton>("configuratorAddButton"), Qt::LeftButton);
        QTRY_VERIFY(s.added->has_value());
        QStringList toppings;
        for (const PosToppingOption &option : (**s.added)->toppings) toppings << option.toppingOptionName;
        // Compares what is saved with what the cards showed, so a card that looks right but leaves
        // the state behind would fail.
        QCOMPARE(toppings, chosen);
    }
};

// Q_OBJECT classes defined in a .cpp file need their moc output included after them, hence the
// .moc include that ends the file.
QEV_TEST_CLASS(ProductConfiguratorStateTest)
QEV_TEST_CLASS(ProductConfiguratorWidgetTest)
#include "test_product_configurator.moc"
