/*
 * Tests finding and shortening the row list of a JSON reply directly in its bytes. rowListSpan
 * yields the position of the list, or nothing when the layout is unclear, and withFirstRows uses
 * that position to keep the first rows within a size limit. Both must leave valid JSON behind,
 * which the tests check by comparing bytes or by parsing the result.
 */
#include "core/utils/json_bytes.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qev;

namespace {
// JSON text written with single quotes.
QByteArray quoted(const char *text) { return QByteArray(text).replace('\'', '"'); }
} // namespace

class JsonBytesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where a reply keeps its rows, found without reading them; a reply whose way to its rows is
    // unclear is left to the decoder.
    void rowListSpan_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("list"); // empty: none found
        QTest::newRow("rows at data") << quoted("{'success':true,'data':[{'a':1}],'count':1}") << quoted("[{'a':1}]");
        QTest::newRow("rows under data.data")
            << quoted(" { 'data' : { 'count':2, 'data' : [ 1 , 2 ] } } ") << QByteArray("[ 1 , 2 ]");
        // The backslash and quote become an escaped quote inside the text. Brackets within texts
        // must not count as nesting, or the list would seem to end at the first "]".
        QTest::newRow("brackets and quotes inside texts")
            << quoted("{'data':[{'n':'a]\\'}[{'},']'],'z':'[x'}") << quoted("[{'n':'a]\\'}[{'},']']");
        // An empty list is still a find: its span covers the two brackets, which keeps it apart
        // from the empty bytes that stand for no list.
        QTest::newRow("an empty list") << quoted("{'data':[]}") << QByteArray("[]");
        QTest::newRow("one invoice object") << quoted("{'data':{'invoice_code':'A'}}") << QByteArray();
        QTest::newRow("an object under data.data") << quoted("{'data':{'data':{'a':1}}}") << QByteArray();
        QTest::newRow("no data") << quoted("{'success':false,'message':'x'}") << QByteArray();
        // With the key given twice it is unclear which list counts, so neither is reported.
        QTest::newRow("data repeated") << quoted("{'data':[1],'data':[2]}") << QByteArray();
        QTest::newRow("data.data repeated") << quoted("{'data':{'data':[1],'data':[2]}}") << QByteArray();
        QTest::newRow("a list body") << QByteArray("[1]") << QByteArray();
        QTest::newRow("cut off in the rows") << quoted("{'data':[{'a':1},{'b'") << QByteArray();
        // The rows are complete here, yet the text after the closing brace makes the reply
        // invalid, so the search has to look beyond the list.
        QTest::newRow("garbage after") << quoted("{'data':[1]} x") << QByteArray();
        // The escaped key decodes to "data", but a match on raw bytes cannot see that, so such a
        // reply counts as unclear.
        QTest::newRow("a key with escapes") << quoted("{'d\\u0061ta':[1]}") << QByteArray();
    }
    void rowListSpan() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, list);
        const auto span = json::rowListSpan(text);
        // The span is a start offset and an offset one past the end. For {"data":[]} it is 8 and
        // 10, which gives the two bytes of the list.
        QCOMPARE(span ? text.mid(span->first, span->second - span->first) : QByteArray(), list);
    }

    // A log's head of a long reply: its first rows, the rest of the reply around them as it was.
    void firstRows() {
        QJsonArray rows;
        for (int i = 0; i < 100; ++i) rows.append(QJsonObject{{"code", QStringLiteral("HD%1").arg(i)}});
        // QJsonObject writes its keys sorted, so "success" follows the list and shows whether the
        // part after the rows survives the cut.
        const QByteArray text =
            QJsonDocument(QJsonObject{{"data", rows}, {"success", true}}).toJson(QJsonDocument::Compact);
        const auto span = json::rowListSpan(text);
        QVERIFY(span);
        const QJsonObject head = QJsonDocument::fromJson(json::withFirstRows(text, *span, 40)).object();
        QCOMPARE(head.value("success"), QJsonValue(true));
        const QJsonArray kept = head.value("data").toArray();
        // The limit of 40 is a size, not a number of rows. A row such as {"code":"HD0"} takes 14
        // bytes, so about three fit; the range leaves open how brackets and commas are counted.
        QVERIFY2(kept.size() >= 2 && kept.size() <= 4, qPrintable(QString::number(kept.size())));
        QCOMPARE(kept.first().toObject().value("code").toString(), QStringLiteral("HD0"));
        // A limit as large as the whole reply must drop nothing.
        const QJsonObject all = QJsonDocument::fromJson(json::withFirstRows(text, *span, text.size())).object();
        QCOMPARE(all.value("data").toArray(), rows);
    }
};

QEV_TEST_CLASS(JsonBytesTest)
#include "test_json_bytes.moc"
