#include "core/utils/safe_key.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

class SafeKeyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sanitises_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain id") << "user_42-a"
                                  << "user_42-a";
        QTest::newRow("empty") << ""
                               << "default";
        QTest::newRow("path escape") << "../x"
                                     << "___x";
        QTest::newRow("mail") << "an@shop.vn"
                              << "an_shop_vn";
        QTest::newRow("vietnamese letters") << "Đức"
                                            << "__c";
    }
    void sanitises() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(safeKeyPart(raw), expected);
    }
    void uniqueFormKeepsKeysApart() {
        QVERIFY(uniqueSafeKeyPart(QStringLiteral("a/b")) != uniqueSafeKeyPart(QStringLiteral("a_b")));
        QVERIFY(uniqueSafeKeyPart(QStringLiteral("a/b")).startsWith(QStringLiteral("a_b_")));
        QCOMPARE(uniqueSafeKeyPart(QStringLiteral("x")), uniqueSafeKeyPart(QStringLiteral("x")));
    }
};

QEV_TEST_CLASS(SafeKeyTest)
#include "test_safe_key.moc"
