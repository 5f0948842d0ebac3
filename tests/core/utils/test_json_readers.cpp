/*
 * Tests reading JSON values into plain ones and writing them back. The strict readers return a
 * value, nothing, or throw JsonReadError, while the lenient ones fall back to zero or nothing;
 * ResponseEnvelope gathers the parts of a reply from either of two layouts. The writer tests
 * compare exact bytes, because digits and member order must survive. Most tables turn a result
 * into text, so that one column can hold a value, its absence or a failure.
 */
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/lenient_json.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace qev;

namespace {
// Test JSON is written with single quotes to keep the tables readable.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }
// Text that does not parse gives an empty object, so a typo in a test row looks like an absent key
// rather than an error.
QJsonObject parse(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }
} // namespace

class JsonReadersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: reader, JSON object, expected text form of the result ("<none>" for nothing,
    // "<fail>" when the read must fail).
    void readers_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text present") << "text" << j("{'v':'abc'}") << "abc";
        // Null and an absent key both read as nothing; a value of the wrong type is an error
        // instead.
        QTest::newRow("text null") << "text" << j("{'v':null}") << "<none>";
        QTest::newRow("text absent") << "text" << j("{}") << "<none>";
        QTest::newRow("text given a number fails") << "text" << j("{'v':12}") << "<fail>";
        QTest::newRow("text given a bool fails") << "text" << j("{'v':true}") << "<fail>";

        // The fraction is cut off, not rounded: 12.9 gives 12 and -3.7 gives -3, where rounding
        // down would give -4.
        QTest::newRow("int truncates") << "int" << j("{'v':12.9}") << "12";
        QTest::newRow("int negative truncates toward zero") << "int" << j("{'v':-3.7}") << "-3";
        QTest::newRow("int null") << "int" << j("{'v':null}") << "<none>";
        // The integer reader refuses digits given as text, though the number reader below accepts
        // them.
        QTest::newRow("int given text fails") << "int" << j("{'v':'12'}") << "<fail>";

        QTest::newRow("number plain") << "number" << j("{'v':25000}") << "25000";
        QTest::newRow("number as text") << "number" << j("{'v':'25000.5'}") << "25000.5";
        // Spaces around the digits are ignored, and empty text counts as nothing. Text that is a
        // number only in its first part, such as 12abc, fails as a whole.
        QTest::newRow("number as padded text") << "number" << j("{'v':' 42 '}") << "42";
        QTest::newRow("number empty text") << "number" << j("{'v':''}") << "<none>";
        QTest::newRow("number bad text fails") << "number" << j("{'v':'12abc'}") << "<fail>";
        QTest::newRow("number given a list fails") << "number" << j("{'v':[1]}") << "<fail>";

        QTest::newRow("bool true") << "bool" << j("{'v':true}") << "true";
        QTest::newRow("bool text 1") << "bool" << j("{'v':'1'}") << "true";
        QTest::newRow("bool text 0") << "bool" << j("{'v':'0'}") << "false";
        QTest::newRow("bool number 1") << "bool" << j("{'v':1}") << "true";
        QTest::newRow("bool number 0") << "bool" << j("{'v':0}") << "false";
        // Besides true and false, just 1 and 0 are accepted, as numbers or as text. A 2 is refused
        // rather than taken as true.
        QTest::newRow("bool number 2 fails") << "bool" << j("{'v':2}") << "<fail>";
        QTest::newRow("bool text yes fails") << "bool" << j("{'v':'yes'}") << "<fail>";
        QTest::newRow("bool absent") << "bool" << j("{}") << "<none>";

        // The lenient reader gives 0 where the strict one throws, so its caller cannot tell junk
        // from a real zero.
        QTest::newRow("lenient number from junk") << "lenient" << j("{'v':'abc'}") << "0";
        QTest::newRow("lenient number from text") << "lenient" << j("{'v':'1.5'}") << "1.5";
        QTest::newRow("lenient number from object") << "lenient" << j("{'v':{}}") << "0";
    }

    void readers() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const QJsonObject o = parse(json);
        const QString key = QStringLiteral("v");
        QString actual;
        try {
            if (reader == QLatin1String("text")) {
                auto v = json::textOrNull(o, key);
                actual = v ? *v : QStringLiteral("<none>");
            } else if (reader == QLatin1String("int")) {
                auto v = json::intOrNull(o, key);
                actual = v ? QString::number(*v) : QStringLiteral("<none>");
            } else if (reader == QLatin1String("number")) {
                auto v = json::numberOrNull(o, key);
                // Fifteen significant digits keep binary rounding noise out of the text: with
                // seventeen, 12.7 would print as 12.699999999999999.
                actual = v ? QString::number(*v, 'g', 15) : QStringLiteral("<none>");
            } else if (reader == QLatin1String("bool")) {
                auto v = json::boolOrNull(o, key);
                actual = v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("<none>");
            } else if (reader == QLatin1String("lenient")) {
                // An unknown reader name matches no branch and leaves the text empty, which equals
                // none of the expected values, so a mistyped row fails.
                actual = QString::number(json::lenientNumber(o.value(key)), 'g', 15);
            }
        } catch (const JsonReadError &e) {
            // The error has to name the member that failed, not just report that reading failed.
            QVERIFY2(e.key() == key, qPrintable(e.message()));
            actual = QStringLiteral("<fail>");
        }
        QCOMPARE(actual, expected);
    }

    // The lenient readers over one value each: number | integer or none | whole dong | text form.
    void lenientReaders_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        auto add = [](const char *name, const char *value, const char *expected) {
            QTest::newRow(name) << QByteArray(value) << QString(expected);
        };
        add("integer", "42", "42|42|42|42");
        // The four results differ here: the number keeps 12.5, the integer is cut to 12, money
        // rounds the half up to 13, and the text stays as it was.
        add("fraction", "12.5", "12.5|12|13|12.5");
        // Money rounds to the nearest whole dong, so -3.7 becomes -4, while the integer reader
        // cuts it to -3.
        add("negative fraction", "-3.7", "-3.7|-3|-4|-3.7");
        add("integer text", "'150000'", "150000|150000|150000|150000");
        // The numeric readers ignore the spaces, but the text form keeps them, so " 7 " and "7"
        // differ as texts.
        add("padded text", "' 7 '", "7|7|7| 7 ");
        add("decimal comma", "'1,5'", "0|<none>|0|1,5");
        // The dot is a decimal point here: "12.000" reads as 12, not twelve thousand. Text made by
        // the number formatter must therefore not be fed back through these readers.
        add("dot of thousands is a fraction", "'12.000'", "12|12|12|12.000");
        // A second dot makes the text no number at all; the part before it is not used, so the
        // result is 0 and not 1.234.
        add("two dots", "'1.234.567'", "0|<none>|0|1.234.567");
        add("exponent", "'1e3'", "1000|1000|1000|1e3");
        add("fraction alone", "'.5'", "0.5|0|1|.5");
        add("text fraction truncated", "'12.7'", "12.7|12|13|12.7");
        add("words", "'abc'", "0|<none>|0|abc");
        // The word is refused, so no NaN can enter a later sum through this text.
        add("not a number", "'NaN'", "0|<none>|0|NaN");
        add("empty text", "''", "0|<none>|0|");
        // A bool is no number for the lenient readers: true gives 0, not 1. Its text form is still
        // "true".
        add("true", "true", "0|<none>|0|true");
        add("null", "null", "0|<none>|0|");
        // Objects and lists have compact JSON as their text form, while null gives empty text.
        add("object", "{'a':1}", "0|<none>|0|{\"a\":1}");
        add("list", "[1,2]", "0|<none>|0|[1,2]");
    }
    void lenientReaders() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // A JSON document has an object or a list at its top, so the bare value is wrapped in a
        // list and taken out again. first() needs an element, so each row must hold valid JSON.
        const QJsonValue v = QJsonDocument::fromJson("[" + j(value.constData()) + "]").array().first();
        const auto i = json::lenientIntOrNull(v);
        const QString actual = QStringList{QString::number(json::lenientNumber(v), 'g', 15),
                                           i ? QString::number(*i) : QStringLiteral("<none>"),
                                           QString::number(json::lenientMoney(v).dong()), json::textForm(v)}
                                   .join('|');
        QCOMPARE(actual, expected);
    }

    // Ids compare by their text form: 5 and "5" are one id.
    void idsByTextForm() {
        QCOMPARE(json::textForm(QJsonValue(5)), json::textForm(QJsonValue(QStringLiteral("5"))));
        QCOMPARE(json::textForm(QJsonValue(0.1)), QStringLiteral("0.1"));
        // A null value gives text that is empty but not a null QString, a difference that isEmpty
        // alone would not show.
        QVERIFY(json::textForm(QJsonValue()).isEmpty() && !json::textForm(QJsonValue()).isNull());
    }

    void envelope_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("subTotals");

        QTest::newRow("flat list") << j("{'success':true,'data':[{'a':1},{'a':2}],'count':2}") << true << 2 << 2 << "";
        // The list, the count and the sub totals may sit one level down, inside data. The count is
        // what the reply states, even as text: 7 here, with one row present.
        QTest::newRow("nested list, count as text")
            << j("{'success':true,'data':{'data':[{'a':1}],'count':'7'}}") << true << 1 << 7 << "";
        // Without a count in the reply the field stays unset, shown as -1 in this table; it is not
        // filled in from the number of rows.
        QTest::newRow("camel sub totals")
            << j("{'success':true,'data':[],'subTotals':{'total':'5'}}") << true << 0 << -1 << "total";
        QTest::newRow("snake sub totals nested")
            << j("{'success':true,'data':{'data':[],'sub_totals':{'sum':1}}}") << true << 0 << -1 << "sum";
        QTest::newRow("success false") << j("{'success':false,'message':'Nope'}") << false << 0 << -1 << "";
        // A missing success flag means false, yet the rows are still read.
        QTest::newRow("success missing") << j("{'data':[1]}") << false << 1 << -1 << "";
    }

    void envelope() {
        QFETCH(QByteArray, json);
        QFETCH(bool, success);
        QFETCH(int, items);
        QFETCH(int, count);
        QFETCH(QString, subTotals);
        const auto e = json::ResponseEnvelope::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(e.success, success);
        QCOMPARE(e.items.size(), items);
        QCOMPARE(e.count ? int(*e.count) : -1, count);
        // The first key is enough to identify the sub totals. value(0) gives an empty text for an
        // object without keys, where an index access would be out of range.
        QCOMPARE(e.subTotals.isObject() ? e.subTotals.toObject().keys().value(0) : QString(), subTotals);
    }

    void envelopeOfANonObjectFails() {
        // A body that is no object, such as the text of an HTML page or a bare list, throws
        // instead of giving an envelope without rows.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, json::ResponseEnvelope::fromJson(QJsonValue(QStringLiteral("<html>"))));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, json::ResponseEnvelope::fromJson(QJsonArray{1, 2}));
    }

    // The fast scalar path must write exactly what Qt's own writer writes.
    void writerScalarsMatchQt() {
        const QList<QJsonValue> values{true,
                                       false,
                                       QJsonValue::Null,
                                       0,
                                       -1,
                                       25000,
                                       0.1,
                                       -2.5,
                                       1e300,
                                       123456789012.75,
                                       9007199254740993.0,
                                       1e-7,
                                       qint64(9007199254740993),
                                       std::numeric_limits<qint64>::max(),
                                       std::numeric_limits<qint64>::min() + 1,
                                       QStringLiteral(""),
                                       QStringLiteral("Cà phê sữa đá"),
                                       QStringLiteral("tab\there \"q\" back\\slash\nnew\u0001\u001f\u007f"),
                                       QStringLiteral("😀 emoji")};
        for (const QJsonValue &v : values) {
            QByteArray viaQt = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            // Qt's output is produced inside a list, so the outer brackets are cut off: "[true]"
            // has six bytes, and the four from index 1 are "true".
            viaQt = viaQt.mid(1, viaQt.size() - 2);
            QCOMPARE(JsonWriter::compact(v), viaQt);
        }
    }

    // A whole number read from a reply or a file is written back with every digit, also beyond
    // 2^53 where its double would be rounded (an id must come back as the back office sent it).
    void wholeNumbersRoundTrip_data() {
        QTest::addColumn<QByteArray>("number");
        // The first whole number a double cannot hold: it would come back as 9007199254740992.
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993");
        QTest::newRow("-(2^53 + 1)") << QByteArray("-9007199254740993");
        QTest::newRow("2^63 - 1") << QByteArray("9223372036854775807");
        QTest::newRow("2^53") << QByteArray("9007199254740992");
        QTest::newRow("small") << QByteArray("25000");
        // Guards the other side: a number with a fraction must not be forced into an integer.
        QTest::newRow("with a fraction") << QByteArray("2.5");
    }
    void wholeNumbersRoundTrip() {
        QFETCH(QByteArray, number);
        const QByteArray line = "{\"id\":" + number + "}";
        const QJsonValue id = QJsonDocument::fromJson(line).object().value(QStringLiteral("id"));
        // The same value goes through the ordered object, the compact form and the indenting
        // writer, because each has to keep the digits.
        QCOMPARE(JsonWriter::orderedObject({{u"id", id}}), line);
        QCOMPARE(JsonWriter::compact(id), number);
        JsonWriter indented(2);
        indented.beginArray().value(id).endArray();
        QCOMPARE(indented.bytes(), "[\n  " + number + "\n]");
        // checkedInteger is compared for whole numbers; 2.5 has no integer to compare with.
        if (!number.contains('.')) QCOMPARE(json::checkedInteger(id), number.toLongLong());
    }

    void writerKeepsMemberOrder() {
        const QByteArray line = JsonWriter::orderedObject(
            {{u"key", QStringLiteral("p1")},
             {u"deleted", false},
             {u"store", QStringLiteral("docs")},
             {u"value", QJsonObject{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QStringLiteral("é\"")}}}});
        QCOMPARE(line, j("{'key':'p1','deleted':false,'store':'docs','value':{'a':'é\\'','b':1}}"));

        // The argument is the indent per level: two spaces for the members, four for the elements
        // of the nested list. The key call names the value that follows, here a list, while member
        // writes a name and its value in one step.
        JsonWriter w(2);
        w.beginObject()
            .member(u"z", 1)
            .key(u"list")
            .beginArray()
            .value(1)
            .value(QStringLiteral("x"))
            .endArray()
            .member(u"a", QJsonValue::Null)
            .endObject();
        QCOMPARE(w.bytes(), QByteArray("{\n  \"z\": 1,\n  \"list\": [\n    1,\n    \"x\"\n  ],\n  \"a\": null\n}"));
        // Parsing the result shows that the indented text is valid JSON, beyond matching the
        // expected layout.
        QCOMPARE(QJsonDocument::fromJson(w.bytes()).object().value(QStringLiteral("z")).toInt(), 1);
    }
};

QEV_TEST_CLASS(JsonReadersTest)
#include "test_json_readers.moc"
