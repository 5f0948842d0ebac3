#include "features/products/presentation/utils/discount_values.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>

using namespace qev;

namespace {

QString describe(const std::optional<double> &value) {
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("none");
}

// What the forms' checks answer: the Vietnamese message, or what would be sent.
QString outcome(const QString &name, const QString &valueText, bool percent) {
    const auto checked = discountvalues::checkInput(name, discountvalues::parseValue(valueText), percent);
    if (const auto *message = std::get_if<LocalizedText>(&checked)) return QString::fromUtf8(message->vi);
    const auto &input = std::get<discountvalues::DiscountInput>(checked);
    return QStringLiteral("send %1 %2 %3").arg(input.name, QString::number(input.value, 'g', 17), input.type);
}

} // namespace

// How the discount forms read typed values, what they refuse, and how values are written back
// into a field and at the end of a list row.
class DiscountValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "." groups thousands and "," marks the decimals, so "1.5" is fifteen.
    void parseValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("grouped thousands") << "15.000"
                                           << "15000";
        QTest::newRow("decimal comma") << "12,5"
                                       << "12.5";
        QTest::newRow("a dot is a group mark") << "1.5"
                                               << "15";
        QTest::newRow("both") << " 1.234,5 "
                              << "1234.5";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("blanks") << "   "
                                << "none";
        QTest::newRow("dots only") << "..."
                                   << "none";
        QTest::newRow("negative") << "-1"
                                  << "-1";
        QTest::newRow("letters") << "abc"
                                 << "none";
        QTest::newRow("two commas") << "1,2,3"
                                    << "none";
        QTest::newRow("nan") << "nan"
                             << "none";
        QTest::newRow("inf") << "inf"
                             << "none";
        QTest::newRow("-inf") << "-inf"
                              << "none";
    }
    void parseValue() {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(describe(discountvalues::parseValue(text)), value);
    }

    // The checks before sending, in order: the name first (even when the value is bad too), then
    // the value, then the percentage's bound (100 itself passes; an amount has none).
    void submitChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("percent 100") << "Giờ vàng"
                                     << "100" << true << "send Giờ vàng 100 PERCENT";
        QTest::newRow("percent 100,5") << "Giờ vàng"
                                       << "100,5" << true << "Giảm theo % không được quá 100";
        QTest::newRow("amount 100,5") << "Giờ vàng"
                                      << "100,5" << false << "send Giờ vàng 100.5 AMOUNT";
        QTest::newRow("large amount") << "Khai trương"
                                      << "1.000.000.000" << false << "send Khai trương 1000000000 AMOUNT";
        QTest::newRow("zero") << "Không"
                              << "0" << true << "send Không 0 PERCENT";
        QTest::newRow("name trimmed") << "  Sinh nhật  "
                                      << "12,5" << true << "send Sinh nhật 12.5 PERCENT";
        QTest::newRow("negative") << "A"
                                  << "-1" << false << "Giá trị không hợp lệ";
        QTest::newRow("letters") << "A"
                                 << "abc" << true << "Giá trị không hợp lệ";
        QTest::newRow("empty value") << "A"
                                     << "" << true << "Giá trị không hợp lệ";
        QTest::newRow("blank name, bad value") << "   "
                                               << "abc" << true << "Vui lòng nhập tên giảm giá";
        QTest::newRow("blank name, too high") << ""
                                              << "500" << true << "Vui lòng nhập tên giảm giá";
    }
    void submitChecks() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, percent);
        QFETCH(QString, outcome);
        QCOMPARE(::outcome(name, value, percent), outcome);
    }

    // A row's value: money with "đ" and a percentage with "%", both without a space; any type
    // but "AMOUNT" is a percentage.
    void trailingValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amount") << 15000.0 << "AMOUNT"
                                << "15.000đ";
        QTest::newRow("amount with decimals") << 12.5 << "AMOUNT"
                                              << "12,5đ";
        QTest::newRow("amount of millions") << 1234567.891 << "AMOUNT"
                                            << "1.234.567,891đ";
        QTest::newRow("percent") << 10.0 << "PERCENT"
                                 << "10%";
        QTest::newRow("percent with decimals") << 12.5 << "PERCENT"
                                               << "12,5%";
        QTest::newRow("whole percent, not grouped") << 1000.0 << "PERCENT"
                                                    << "1000%";
        QTest::newRow("unknown type") << 5.0 << "FIXED"
                                      << "5%";
        QTest::newRow("no type") << 7.25 << ""
                                 << "7,25%";
    }
    void trailingValue() {
        QFETCH(double, value);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        QCOMPARE(discountvalues::trailingValue(value, type), shown);
    }

    // A value as its field shows it: whole percentages as bare digits, whole amounts grouped,
    // fractions of either with at most three decimals. What the field shows reads back as the
    // value again (up to that rounding).
    void formatValueForField_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole percent") << 10.0 << true << "10";
        QTest::newRow("large whole percent") << 1000.0 << true << "1000";
        QTest::newRow("whole amount") << 15000.0 << false << "15.000";
        QTest::newRow("small whole amount") << 500.0 << false << "500";
        QTest::newRow("fraction") << 12.5 << true << "12,5";
        QTest::newRow("rounded to three decimals") << 12.3456 << true << "12,346";
        QTest::newRow("amount fraction") << 1234.5 << false << "1.234,5";
        QTest::newRow("zero") << 0.0 << true << "0";
    }
    void formatValueForField() {
        QFETCH(double, value);
        QFETCH(bool, percent);
        QFETCH(QString, shown);
        QCOMPARE(discountvalues::formatValueForField(value, percent), shown);
        const std::optional<double> back = discountvalues::parseValue(shown);
        QVERIFY(back && std::abs(*back - value) < 0.0005);
    }
};

QEV_TEST_CLASS(DiscountValuesTest)
#include "test_discount_values.moc"
