/*
 * Checks that Money, a whole number of dong, stays right where it could drift: when a double
 * enters, when a percentage, product or quotient is taken, and when sums reach the limit. The
 * data-driven tests come in pairs: Qt Test runs the _data function first, then calls its partner
 * once per row. QFETCH finds a column by its name and type, so the two functions must agree on
 * both. The tests share no state and need no order among themselves.
 */
#include "core/utils/money.h"
#include "core/utils/number_formatter.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qev;

// Money rounds once, half up, where a fractional value enters; after that it is exact.
class MoneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entering_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("dong");
        QTest::newRow("below a half") << 987.4 << qint64(987);
        QTest::newRow("a half goes up") << 500.5 << qint64(501);
        QTest::newRow("a typed fraction") << 1500.6 << qint64(1501);
        // 0.7 % of 5500 is 38.5; in binary it comes out a hair below.
        QTest::newRow("binary noise below a half") << 5500 * 0.7 / 100 << qint64(39);
        // Half up means towards plus infinity, so -0.5 becomes 0; rounding halves away from zero,
        // as std::round does, would give -1.
        QTest::newRow("a negative half goes up too") << -0.5 << qint64(0);
        QTest::newRow("10^12 dong") << 1e12 << qint64(1'000'000'000'000);
        QTest::newRow("10^12 and a half") << 1e12 + 0.5 << qint64(1'000'000'000'001);
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        QTest::newRow("beyond the limit") << 1e300 << Money::limit;
        // Minus infinity reads as 0, like not a number, while the finite -1e300 in
        // sumsSaturate_data is held at minus the limit.
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << qint64(0);
    }
    void entering() {
        QFETCH(double, amount);
        QFETCH(qint64, dong);
        QCOMPARE(Money::fromAmount(amount).dong(), dong);
    }

    void derived_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("operand");
        QTest::addColumn<qint64>("dong");
        QTest::newRow("8 % of 12345 is 987.6") << qint64(12345) << "percent" << 8.0 << qint64(988);
        QTest::newRow("5 % of 10010 is 500.5") << qint64(10010) << "percent" << 5.0 << qint64(501);
        QTest::newRow("8.5 % of 10^12") << qint64(1'000'000'000'000) << "percent" << 8.5 << qint64(85'000'000'000);
        QTest::newRow("7 % of an odd 10^12 + 1")
            << qint64(1'000'000'000'001) << "percent" << 7.0 << qint64(70'000'000'000);
        QTest::newRow("0.5 kg of 45001") << qint64(45001) << "times" << 0.5 << qint64(22501);
        QTest::newRow("1.25 of 10^12") << qint64(1'000'000'000'000) << "times" << 1.25 << qint64(1'250'000'000'000);
        QTest::newRow("9000 over 3 (binary thirds)") << qint64(9000) << "dividedBy" << 3.0 << qint64(3000);
        QTest::newRow("10000 over 3") << qint64(10000) << "dividedBy" << 3.0 << qint64(3333);
        QTest::newRow("over 0") << qint64(10000) << "dividedBy" << 0.0 << qint64(0);
    }
    void derived() {
        QFETCH(qint64, amount);
        QFETCH(QString, operation);
        QFETCH(double, operand);
        QFETCH(qint64, dong);
        const Money m(amount);
        // Any operation text other than percent or times divides, so a misspelt row would run
        // dividedBy without a warning.
        const Money result = operation == "percent" ? m.percent(operand)
                             : operation == "times" ? m.times(operand)
                                                    : m.dividedBy(operand);
        QCOMPARE(result.dong(), dong);
    }

    // Sums and comparisons are exact at any size; JSON carries an integer; display is grouped.
    void exactness() {
        const Money total = Money(999'999'999'999) + Money(1);
        QCOMPARE(total, Money(1'000'000'000'000));
        QVERIFY(total - Money(1) < total);
        QVERIFY(Money(0) == Money());
        QCOMPARE(Money(5000).percentOf(Money(20000)), 25.0);
        // A share of a zero whole is 0.0 rather than the infinity that 5000 / 0.0 gives.
        QCOMPARE(Money(5000).percentOf(Money(0)), 0.0);
        const QByteArray json = QJsonDocument(QJsonObject{{"amount", total.toJson()}}).toJson(QJsonDocument::Compact);
        QCOMPARE(json, QByteArray("{\"amount\":1000000000000}"));
        QCOMPARE(NumberFormatter::formatNumber(total), QStringLiteral("1.000.000.000.000"));
    }

    // Sums of amounts read at the limit (a hostile or broken reply) saturate, never wrap: each
    // row adds `count` amounts of `each` and expects `dong`.
    void sumsSaturate_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("each");
        QTest::addColumn<qint64>("dong");
        // Each 1e300 already enters as the limit, so the total is full after the first addition
        // and the other 1024 must leave it there.
        QTest::newRow("1025 x 1e300") << 1025 << 1e300 << Money::limit;
        QTest::newRow("1025 x -1e300") << 1025 << -1e300 << -Money::limit;
        QTest::newRow("two at the limit") << 2 << double(Money::limit) << Money::limit;
        QTest::newRow("ordinary") << 1025 << 45000.0 << qint64(1025 * 45000);
    }
    void sumsSaturate() {
        QFETCH(int, count);
        QFETCH(double, each);
        QFETCH(qint64, dong);
        Money total, negated;
        for (int i = 0; i < count; ++i) {
            total += Money::fromAmount(each);
            // Subtracting the same amounts walks the mirror image, so a positive row also reaches
            // the lower end; this needs limits of equal size on both sides.
            negated = negated - Money::fromAmount(each);
        }
        QCOMPARE(total.dong(), dong);
        QCOMPARE(negated.dong(), -dong);
        // Doubling the limit stays at the limit; the ordinary row, 46,125,000, doubles to
        // 92,250,000. The half-limit tests pick the branch before 2 * dong is worked out.
        QCOMPARE((total + total).dong(), dong > Money::limit / 2 ? Money::limit : dong < -Money::limit / 2 ? -Money::limit : 2 * dong);
        QCOMPARE(Money(std::numeric_limits<qint64>::max()).dong(), Money::limit);
        QCOMPARE(Money(std::numeric_limits<qint64>::min()).dong(), -Money::limit);
        // Turned into a signed 64-bit number this value would be -1, so the range has to be judged
        // before the value is narrowed.
        QCOMPARE(Money(std::numeric_limits<quint64>::max()).dong(), Money::limit);
    }
};

QEV_TEST_CLASS(MoneyTest)
#include "test_money.moc"
