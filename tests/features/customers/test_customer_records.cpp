/*
 * Runs the customers' reading and writing helpers on small hand-written records and compares the
 * outcome with literal text or JSON. The data-driven tests pass a record as text through obj(),
 * call CustomerDirectoryRow or the customerrecord functions, and compare the result in one step.
 * The cases centre on the borders between missing, null, blank and zero, which these helpers treat
 * differently from field to field. No app or window is started, and the tests share no state.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "features/customers/domain/models/customer_directory_row.h"
#include "features/customers/domain/models/customer_record_format.h"
#include "test_registry.h"

#include <QTest>
#include <QTimeZone>

using namespace qev;
using testsupport::obj;
using testsupport::val;

// How the customers pages read a back-office customer and write it back.
class CustomerRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The four parts are joined with bars, so an empty part still leaves its place: "7|Bình||" is
    // an id and a name with neither subtitle nor group.
    void readsADirectoryRow_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown"); // id | name | subtitle | group
        QTest::newRow("number id, phone and e-mail")
            << "{'customer_id':42,'customer_full_name':'An','contact_phone':' 0901 ','email':' a@b.vn ',"
               "'category_name':'VIP'}"
            << "42|An|0901 * a@b.vn|VIP";
        // A contact_phone that is present but empty ends the lookup, so the 0901 under phone must
        // not appear. The next row leaves the key out and does get 0901.
        QTest::newRow("empty contact_phone hides the phone")
            << "{'customer_id':'7','customer_full_name':'Bình','contact_phone':'','phone':'0901'}"
            << "7|Bình||";
        QTest::newRow("missing contact_phone falls back to phone")
            << "{'customer_id':'7','customer_full_name':'Bình','phone':'0901'}"
            << "7|Bình|0901|";
        // Null counts as missing here, so the lookup passes two nulls and ends at mobile. The
        // empty e-mail adds no " * " separator, and the missing name reads as "Khách lẻ".
        QTest::newRow("null phones fall back to mobile, e-mail alone")
            << "{'customer_id':'8','contact_phone':null,'phone':null,'mobile':'0902','email':''}"
            << "8|Khách lẻ|0902|";
        // A name of one space is shown as it is; it is not replaced by "Khách lẻ".
        QTest::newRow("only an e-mail") << "{'customer_id':'9','customer_full_name':' ','email':'c@d.vn'}"
                                        << "9| |c@d.vn|";
    }
    void readsADirectoryRow() {
        QFETCH(QString, row);
        QFETCH(QString, shown);
        const CustomerDirectoryRow read = CustomerDirectoryRow::fromJson(obj(row.toUtf8().constData()));
        QCOMPARE(QStringList({read.id, read.displayName(), read.contactSubtitle(), read.categoryName}).join('|'),
                 shown);
    }

    // Dots group the thousands and a comma starts the decimals. An amount that can't be read must
    // become a dash, since a zero would pass for a real total.
    void formatsMoney_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "{'total_balance_amount':1500000}"
                               << "1.500.000";
        QTest::newRow("fraction") << "{'total_balance_amount':1234.5}"
                                  << "1.234,5";
        QTest::newRow("text") << "{'total_balance_amount':'2500000.5'}"
                              << "2.500.000,5";
        QTest::newRow("not a number") << "{'total_balance_amount':'x'}"
                                      << "—";
        // Zero is a value, so the 500000 under balance_amount is not used. The fallback needs a
        // null or missing total, as in the next row.
        QTest::newRow("zero beside a balance") << "{'total_balance_amount':0,'balance_amount':500000}"
                                               << "0";
        QTest::newRow("null total takes the balance") << "{'total_balance_amount':null,'balance_amount':500000}"
                                                      << "500.000";
        QTest::newRow("neither") << "{}"
                                 << "—";
        QTest::newRow("text nan") << "{'total_balance_amount':'nan'}"
                                  << "—";
        QTest::newRow("text inf") << "{'total_balance_amount':'inf'}"
                                  << "—";
        QTest::newRow("text -infinity") << "{'total_balance_amount':'-infinity'}"
                                        << "—";
    }
    void formatsMoney() {
        QFETCH(QString, record);
        QFETCH(QString, shown);
        QCOMPARE(customerrecord::formatMoney(customerrecord::totalPurchases(obj(record.toUtf8().constData()))), shown);
    }

    // A time without a zone is shown with its digits unshifted, empty text becomes a dash, and
    // text in another format is handed back unchanged.
    void formatsTheLastPurchase() {
        QCOMPARE(customerrecord::formatDateTime("2024-03-05 14:07:09"), QString("05/03/2024 14:07:09"));
        QCOMPARE(customerrecord::formatDateTime(""), QString("—"));
        QCOMPARE(customerrecord::formatDateTime("05/03/2024"), QString("05/03/2024"));
        // The expected text is worked out through local time because it depends on the machine's
        // zone: 14:07:09 UTC reads 21:07:09 at UTC+7.
        const QDateTime utc(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
        QCOMPARE(customerrecord::formatDateTime("2024-03-05T14:07:09Z"),
                 utc.toLocalTime().toString("dd/MM/yyyy HH:mm:ss"));
    }

    // Unlike the directory row, where an empty contact_phone hides the phone, this line skips a
    // blank one and goes on to phone, then mobile, and trims what it finds.
    void readsThePhoneLine() {
        QCOMPARE(customerrecord::phoneLine(obj("{'contact_phone':'  ','phone':'0901','mobile':'0902'}")),
                 QString("0901"));
        QCOMPARE(customerrecord::phoneLine(obj("{'mobile':' 0902 '}")), QString("0902"));
    }

    // The form's fields are the same for all rows; just the stored record changes. A row expecting
    // {} therefore says that the record's value is replaced by the default or null in the base
    // body.
    void buildsTheUpdateBody_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected"); // the keys that differ from the record-less body
        QTest::newRow("birthday cut to the day") << "{'birthday':'1990-05-17 00:00:00'}"
                                                 << "{'birthday':'1990-05-17'}";
        // The text has 8 characters, fewer than the 10 of a yyyy-MM-dd day, so the cut must leave
        // it whole.
        QTest::newRow("short birthday whole") << "{'birthday':'17/05/90'}"
                                              << "{'birthday':'17/05/90'}";
        QTest::newRow("blank birthday null") << "{'birthday':'  '}"
                                             << "{}";
        QTest::newRow("type as text") << "{'customer_type':'2'}"
                                      << "{'customer_type':2}";
        QTest::newRow("type not numeric") << "{'customer_type':'x'}"
                                          << "{}";
        // A blank id becomes null, but a numeric 0 is a real value and must not be dropped as if
        // it were empty.
        QTest::newRow("blank state id null, 0 kept") << "{'state_id':' ','district_id':0}"
                                                     << "{'district_id':0}";
        QTest::newRow("flags as numbers go as text") << "{'disp_status':0,'is_default':1}"
                                                     << "{'disp_status':'0','is_default':'1'}";
        QTest::newRow("loan limit as text kept") << "{'loan_limit':'200000'}"
                                                 << "{'loan_limit':'200000'}";
        QTest::newRow("a mobile standing in for the phone kept") << "{'mobile':' 0901','contact_phone':''}"
                                                                 << "{'mobile':'0901'}";
        // The record has its own phone, 0902, so its mobile is a second number and the empty form
        // field clears it. That the phone typed in the form is also 0901 makes no difference: the
        // comparison is with the record's phone.
        QTest::newRow("a second mobile left empty is cleared") << "{'phone':'0902','mobile':'0901'}"
                                                               << "{}";
        // The null is_lead is left out altogether, and customer_id and category_name are not sent
        // back although they hold values.
        QTest::newRow("extras only when not null")
            << "{'is_lead':null,'level_depth':2,'channel_type':'web','customer_id':5,'category_name':'VIP',"
               "'customer_category_id':'g7'}"
            << "{'level_depth':2,'channel_type':'web','customer_category_id':'g7'}";
    }
    // The typed texts carry spaces to show that they are trimmed. The phone goes out under both
    // contact_phone and phone; a blank mobile or e-mail becomes null, while an empty description
    // stays an empty string.
    void buildsTheUpdateBody() {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const customerrecord::EditedFields fields{" An ", " 0901 ", " KH1 ", "", " ", " Q1 ", ""};
        QJsonObject base{{"account_id", "501"},
                         {"location_id", 101},
                         {"customer_full_name", "An"},
                         {"customer_code", "KH1"},
                         {"contact_phone", "0901"},
                         {"phone", "0901"},
                         {"mobile", QJsonValue::Null},
                         {"email", QJsonValue::Null},
                         {"address", "Q1"},
                         {"description", ""},
                         {"customer_type", 1},
                         {"customer_category_id", QJsonValue::Null},
                         {"state_id", QJsonValue::Null},
                         {"district_id", QJsonValue::Null},
                         {"disp_status", "1"},
                         {"is_default", "0"},
                         {"loan_limit", 0},
                         {"birthday", QJsonValue::Null}};
        const QJsonObject changes = obj(expected.toUtf8().constData());
        // insert() replaces a key that is already there and adds one that isn't, so a row can both
        // change a default and expect an extra key. The comparison also covers JSON types: 2 and
        // "2" are not equal.
        for (auto it = changes.begin(); it != changes.end(); ++it) base.insert(it.key(), it.value());
        QCOMPARE(customerrecord::updateBody(obj(record.toUtf8().constData()), fields, "501", 101), base);
    }
};

QEV_TEST_CLASS(CustomerRecordsTest)

#include "test_customer_records.moc"
