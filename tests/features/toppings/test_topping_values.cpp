/*
 * Checks the topping price and input functions directly on values, with no app or server. Each
 * test reads its cases from the table in the _data function of the same name, which Qt Test runs
 * row by row. The two price functions are tied together by reading each formatted price back, and
 * the input check expects option prices to follow the same reading rules.
 */
#include "features/products/presentation/utils/topping_values.h"
#include "localization/texts/topping_texts.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Lets Qt's meta-type system hold OptionLine, and through it the QList<OptionLine> column of
// checkInput_data. The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(qev::toppingvalues::OptionLine)

using namespace qev;
using namespace qev::toppingvalues;

// How the topping screens read typed prices, show stored ones and check a topping before sending.
class ToppingValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseViPrice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("price");
        // Dots only group digits and the comma marks decimals, so "1.234,5" is 1234.5 and "1.5" is
        // 15. Text with nothing left once blanks and dots are gone counts as 0, not as an error.
        QTest::newRow("thousands grouped") << "12.000" << true << 12000.0;
        QTest::newRow("comma is the decimal point") << "12,5" << true << 12.5;
        QTest::newRow("empty is free") << "" << true << 0.0;
        QTest::newRow("blanks only") << "   " << true << 0.0;
        QTest::newRow("dots only") << " .. " << true << 0.0;
        QTest::newRow("grouped with decimals") << "1.234,5" << true << 1234.5;
        QTest::newRow("a dot is never a decimal point") << "1.5" << true << 15.0;
        QTest::newRow("negative passes") << "-5" << true << -5.0;
        QTest::newRow("sign") << "+7" << true << 7.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("trimmed") << " 2.500 " << true << 2500.0;
        // Qt's own number parsing accepts "nan" and "inf", so these two rows make sure neither
        // gets through as a price. For refused rows the price column is not looked at.
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("letters") << "12k" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        // Unlike an empty text, a lone comma is refused and does not mean 0.
        QTest::newRow("comma alone") << "," << false << 0.0;
    }
    void parseViPrice() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, price);
        const std::optional<double> read = toppingvalues::parseViPrice(text);
        // This must come before the value is read: a mismatch ends the test here, so an empty
        // optional is never dereferenced below.
        QCOMPARE(read.has_value(), valid);
        if (valid) QCOMPARE(*read, price);
    }

    // What a field shows reads back as the same number.
    void formatPriceForField_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 12000.0 << "12.000";
        QTest::newRow("decimal") << 12.5 << "12,5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("grouped decimal") << 1234.5 << "1.234,5";
        QTest::newRow("millions") << 1500000.0 << "1.500.000";
    }
    void formatPriceForField() {
        QFETCH(double, price);
        QFETCH(QString, shown);
        QCOMPARE(toppingvalues::formatPriceForField(price), shown);
        // Comparing optionals is exact, without the tolerance QCOMPARE gives plain doubles, and a
        // text that cannot be read back fails too.
        QCOMPARE(toppingvalues::parseViPrice(shown), std::optional<double>(price));
    }

    void checkInput_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<OptionLine>>("lines");
        QTest::addColumn<QString>("outcome"); // the message, or the options sent as JSON

        const auto line = [](const char *name, const char *price, std::optional<QString> id = std::nullopt) {
            return OptionLine{std::move(id), QString::fromUtf8(name), QString::fromUtf8(price)};
        };
        // The line's price "x" is bad as well, so the expected message shows that the name is
        // checked first.
        QTest::newRow("blank name before anything else")
            << "  " << QList<OptionLine>{line("Lớn", "x")} << "Vui lòng nhập tên topping";
        // One bad price refuses the whole topping, even though "5.000" on the line before is fine.
        QTest::newRow("a named line with a bad price")
            << "Trân châu" << QList<OptionLine>{line("Nhỏ", "5.000"), line("Lớn", "abc")} << "Giá không hợp lệ";
        // A line whose name is blank is left out before its price matters, so "abc" does no harm
        // and one option remains.
        QTest::newRow("a bad price on a blank line is ignored")
            << "Trân châu" << QList<OptionLine>{line("  ", "abc"), line("mặc định", "0")}
            << R"([{"price":0,"topping_option_name":"mặc định"}])";
        QTest::newRow("no named line") << "Trân châu" << QList<OptionLine>{line("", "5.000"), line(" ", "")}
                                       << "Cần ít nhất một tuỳ chọn có tên";
        // The id "7" is sent, while a blank id and a missing one both leave the key out. An empty
        // price becomes 0.
        QTest::newRow("names trimmed, ids only when not blank")
            << " Trân châu "
            << QList<OptionLine>{line(" Nhỏ ", "5.000", QString("7")), line("Lớn", "7,5", QString(" ")),
                                 line("Vừa", "", std::nullopt)}
            << R"([{"price":5000,"topping_option_id":"7","topping_option_name":"Nhỏ"},)"
               R"({"price":7.5,"topping_option_name":"Lớn"},{"price":0,"topping_option_name":"Vừa"}])";
    }
    void checkInput() {
        QFETCH(QString, name);
        QFETCH(QList<OptionLine>, lines);
        QFETCH(QString, outcome);
        const auto checked = toppingvalues::checkInput(name, lines);
        // A refusal where options were expected fails here too, because its message cannot equal
        // the JSON text.
        if (const auto *refusal = std::get_if<LocalizedText>(&checked)) {
            QCOMPARE(QString::fromUtf8(refusal->vi), outcome);
            return;
        }
        const ToppingInput input = std::get<ToppingInput>(checked);
        QCOMPARE(input.name, name.trimmed());
        // Comparing parsed documents ignores key order and spacing but keeps the order of the
        // options. If a refusal was expected, its message does not parse as JSON and the
        // comparison fails.
        QCOMPARE(QJsonDocument(input.options), QJsonDocument::fromJson(outcome.toUtf8()));
    }
};

QEV_TEST_CLASS(ToppingValuesTest)
#include "test_topping_values.moc"
