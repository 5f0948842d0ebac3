#include "features/products/data/datasources/catalog_reply_rules.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

// The discount list's `count` as the back office may send it: a number, numeric text, or a value
// no 64-bit count can hold, which reads as no count rather than being cast.
class CatalogReplyCountTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheCount_data() {
        QTest::addColumn<QByteArray>("count"); // the JSON value
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("42") << qint64(42);
        QTest::newRow("text") << QByteArray(R"(" 42 ")") << qint64(42);
        QTest::newRow("largest count") << QByteArray("9223372036854775807") << qint64(9223372036854775807LL);
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << qint64(0);
        QTest::newRow("2^63 as text") << QByteArray(R"("9223372036854775808")") << qint64(0);
        QTest::newRow("far beyond") << QByteArray("1e300") << qint64(0);
        QTest::newRow("infinite text") << QByteArray(R"("1e999")") << qint64(0);
        QTest::newRow("fraction") << QByteArray("4.5") << qint64(0);
        QTest::newRow("not a number") << QByteArray(R"("many")") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void readsTheCount() {
        QFETCH(QByteArray, count);
        QFETCH(qint64, expected);
        const QJsonObject reply = QJsonDocument::fromJson("{\"count\":" + count + "}").object();
        QCOMPARE(catalogreply::countOf(reply.value(QStringLiteral("count"))), expected);
    }
};

QEV_TEST_CLASS(CatalogReplyCountTest)
#include "test_catalog_reply_count.moc"
