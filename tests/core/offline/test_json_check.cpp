/*
 * Runs the JSON acceptance check and the parser-free value readers over hand-written texts and
 * compares their answers with those of QJsonDocument. Qt Test calls each test that has a matching
 * _data method once per row of its table. The check is held to the parser for every accepted text,
 * and in both directions for the rows whose tag begins with "number". The readers are asked for
 * one path alone, for the same path beside another, and for several paths at once. An empty
 * optional means that the text has to be parsed, while an Undefined value means that the member is
 * known to be missing.
 */
#include "core/offline/database_query.h"
#include "core/offline/json_check.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace qev {

namespace {
// Test JSON is written with single quotes to keep it readable.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }
} // namespace

// The check that lets the database open without parsing every record: it must accept exactly
// the objects the parser reads later (a line it lets through and the parser refuses would fail
// a read long after the open), and refuse damaged text.
class JsonCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void objects_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("every kind of value")
            << j("{'a':1,'b':-0.5e+3,'c':'x','d':true,'e':false,'f':null,'g':[1,[],{}],'h':{'i':{'j':0}}}") << true;
        QTest::newRow("white space") << QByteArray(" {\t\"a\" : [ 1 , 2 ] }\r\n") << true;
        // The helper turns the escaped single quote into an escaped double quote, so that escape
        // is covered too. The last two escapes are a surrogate pair, which together make one
        // character.
        QTest::newRow("escapes") << j("{'a':'\\'\\\\\\/\\b\\f\\n\\r\\t\\u00e0\\uD83D\\uDE00'}") << true;
        QTest::newRow("Vietnamese and emoji text") << QByteArray("{\"a\":\"Cà phê sữa đá 😀\"}") << true;
        // The last number has 30 digits, too many for a 64-bit integer but well inside the range
        // of a double, so it is valid.
        QTest::newRow("numbers") << j("{'a':0,'b':-0,'c':10.25,'d':1E9,'e':123456789012345678901234567890}") << true;

        QTest::newRow("an array") << QByteArray("[1]") << false;
        QTest::newRow("text after the object") << QByteArray("{} x") << false;
        QTest::newRow("two objects") << QByteArray("{}{}") << false;
        QTest::newRow("unterminated object") << j("{'a':1") << false;
        QTest::newRow("unterminated string") << j("{'a':'x}") << false;
        QTest::newRow("trailing comma") << j("{'a':1,}") << false;
        QTest::newRow("missing comma") << j("{'a':1 'b':2}") << false;
        QTest::newRow("key not text") << j("{1:2}") << false;
        QTest::newRow("bad escape") << j("{'a':'\\x'}") << false;
        QTest::newRow("short unicode escape") << j("{'a':'\\u00e'}") << false;
        // A tab counts as white space between tokens, as in the "white space" row, but inside a
        // string it must be written as an escape.
        QTest::newRow("control character in text") << QByteArray("{\"a\":\"x\ty\"}") << false;
        // The length of 11 is needed: without it the QByteArray would end at the zero byte and the
        // row would test an unterminated string instead.
        QTest::newRow("zero byte") << QByteArray("{\"a\":\"x\0y\"}", 11) << false;
        QTest::newRow("zeros") << QByteArray(16, '\0') << false;
        QTest::newRow("leading zero") << j("{'a':01}") << false;
        QTest::newRow("bare point") << j("{'a':1.}") << false;
        QTest::newRow("plus sign") << j("{'a':+1}") << false;
        QTest::newRow("empty exponent") << j("{'a':1e}") << false;
        QTest::newRow("misspelt literal") << j("{'a':tru}") << false;
        // 0xC3 opens a two-byte sequence, but the closing quote follows where the second byte
        // belongs.
        QTest::newRow("cut UTF-8") << QByteArray("{\"a\":\"\xC3\"}") << false;
        // These two bytes spell U+002F, a slash, which fits in one byte; UTF-8 allows only the
        // shortest form.
        QTest::newRow("overlong UTF-8") << QByteArray("{\"a\":\"\xC0\xAF\"}") << false;
        // The three bytes spell U+D800, half of a surrogate pair, which may not be encoded in
        // UTF-8.
        QTest::newRow("UTF-8 surrogate") << QByteArray("{\"a\":\"\xED\xA0\x80\"}") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("{\"a\":\"\xF4\x90\x80\x80\"}") << false;
        // Numbers at the edge of a double's range: the check and the parser must agree both ways.
        QTest::newRow("number 1e400") << j("{'a':1e400}") << false;
        QTest::newRow("number -1E+400") << j("{'a':-1E+400}") << false;
        QTest::newRow("number 1e-400") << j("{'a':1e-400}") << false;
        QTest::newRow("number of 400 digits") << QByteArray("{\"a\":") + QByteArray(400, '9') + "}" << false;
        // The value is 1e-351, below the smallest double above zero (about 4.9e-324), so a number
        // that would shrink to zero is refused like one that is too large.
        QTest::newRow("number 0.(350 zeros)1") << QByteArray("{\"a\":0.") + QByteArray(350, '0') + "1}" << false;
        QTest::newRow("number 176499E9900") << j("{'total':176499E9900}") << false;
        QTest::newRow("number 1e308") << j("{'a':1e308}") << true;
        // This rounds to the smallest double above zero, so it is still held as a number other
        // than zero.
        QTest::newRow("number 4e-324") << j("{'a':4e-324}") << true;
        // Zero stays zero whatever its exponent, so a limit on the exponent alone would be wrong
        // here.
        QTest::newRow("number 0e99999") << j("{'a':0e99999}") << true;
        QTest::newRow("number of 299 digits") << QByteArray("{\"a\":") + QByteArray(299, '9') + "}" << true;
        // The brackets balance and the text is otherwise well formed, so the depth is the only
        // ground for refusing it.
        QTest::newRow("nested too deep") << QByteArray("{\"a\":") + QByteArray(300, '[') + QByteArray(300, ']') + "}"
                                         << false;
    }

    void objects() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(isJsonObject(text), valid);
        if (valid) QVERIFY(QJsonDocument::fromJson(text).isObject()); // what the check passes, the parser reads
        // The tag chooses the stricter comparison, so a new row on number range must have a tag
        // that begins with "number" to be compared with the parser when it is invalid.
        if (QByteArrayView(QTest::currentDataTag()).startsWith("number"))
            QCOMPARE(QJsonDocument::fromJson(text).isObject(), valid);
    }

    // A value read out of a record's text for an index must be the one the parsed record holds;
    // where only a parse can tell, the reader says so rather than guess.
    void valuesReadWithoutAParse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readable");
        QTest::newRow("text") << j("{'id':'P1','entity':'product'}") << "entity" << true;
        QTest::newRow("nested boolean") << j("{'meta':{'x':[1,{}],'deleted':true},'y':2}") << "meta.deleted" << true;
        QTest::newRow("false and null") << j("{'a':false,'b':null}") << "b" << true;
        QTest::newRow("missing member") << j("{'meta':{}}") << "meta.deleted" << true;
        QTest::newRow("member on the way is not an object") << j("{'meta':'x'}") << "meta.deleted" << true;
        QTest::newRow("member on the way is a list") << j("{'meta':[{'deleted':true}]}") << "meta.deleted" << true;
        // The second number is above 2^53, where a double cannot hold every integer, so a
        // conversion other than the parser's could give a different value.
        QTest::newRow("numbers") << j("{'a':-1.5e3,'b':12345678901234567}") << "b" << true;
        // The closing brace inside the string must not be counted as the end of the object.
        QTest::newRow("an object") << j("{'a':{'x':[1,'}']}}") << "a" << true;
        QTest::newRow("text with escapes") << j("{'a':'x\\\\\\'y\\u00e0'}") << "a" << true;
        QTest::newRow("after text holding braces and quotes") << j("{'s':'}{\\'],','a':'x'}") << "a" << true;
        // The path has one step, so the member inside "x" must be passed over and 2 returned, not
        // 1.
        QTest::newRow("the same name deeper first") << j("{'x':{'a':1},'a':2}") << "a" << true;
        QTest::newRow("Vietnamese and white space") << QByteArray("{ \"a\" :\t\"Cà phê\" }") << "a" << true;
        QTest::newRow("a name given twice") << j("{'a':1,'a':2}") << "a" << false;
        // The escape spells "a", so comparing raw bytes would wrongly report the member as
        // missing; the reader has to give no answer instead.
        QTest::newRow("a name with escapes") << j("{'\\u0061':1}") << "a" << false;
        QTest::newRow("damaged text") << j("{'a':{'b':") << "a.b" << false;
    }

    void valuesReadWithoutAParse() {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        QFETCH(bool, readable);
        const QStringList steps = path.split(QLatin1Char('.'));
        QList<QByteArray> utf8Steps;
        for (const QString &step : steps) utf8Steps.append(step.toUtf8());
        const std::optional<QJsonValue> read = jsonValueAt(text, utf8Steps);
        QCOMPARE(read.has_value(), readable);
        // Read beside another path, in one pass over the top object: the same answer.
        const auto both = jsonValuesAt(text, {QList<QByteArray>{"id"}, utf8Steps});
        QCOMPARE(both[1].has_value(), readable);
        // Both optionals are empty from here on for an unreadable row, and reading through an
        // empty optional is undefined behaviour.
        if (!readable) return;
        QCOMPARE(*both[1], *read);
        const QJsonValue parsed = databasevalues::valueAt(QJsonDocument::fromJson(text).object(), steps);
        // The type is compared first so that a mix-up such as Undefined for null shows plainly in
        // the failure.
        QCOMPARE(read->type(), parsed.type());
        QCOMPARE(*read, parsed);
    }

    // Read together, a path whose member is given twice cannot be read, the others still can.
    void severalValuesReadInOnePass() {
        const auto values = jsonValuesAt(j("{'a':1,'m':{'d':true},'a':2,'b':'x'}"),
                                         {{"a"}, {"b"}, {"m", "d"}, {"c"}, {"b", "z"}});
        QCOMPARE(values.size(), size_t(5));
        QVERIFY(!values[0]);
        for (size_t i = 1; i < values.size(); ++i) QVERIFY(values[i]);
        QCOMPARE(*values[1], QJsonValue("x"));
        QCOMPARE(*values[2], QJsonValue(true));
        // "c" does not exist and "b" is text with nothing below it; both are definite answers, so
        // the optional is filled and holds Undefined.
        QCOMPARE(values[3]->type(), QJsonValue::Undefined);
        QCOMPARE(values[4]->type(), QJsonValue::Undefined);
        // Damage leaves every path without an answer, even "c", since a member not seen before the
        // cut cannot be called missing.
        for (const auto &value : jsonValuesAt(j("{'a':{'b':"), {{"a", "b"}, {"c"}})) QVERIFY(!value);
    }
};

QEV_TEST_CLASS(JsonCheckTest)

} // namespace qev

#include "test_json_check.moc"
