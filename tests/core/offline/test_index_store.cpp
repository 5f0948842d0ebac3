/*
 * Checks how names and barcodes become search keys, and how those keys are kept in the database.
 * Names are normalized, split into words and cut into prefixes, while barcodes are stripped of
 * separators and put in capitals. The first class tests these steps on plain strings. The second
 * indexes records through the store and reads the two index collections directly from the
 * database, where a prefix key holds a list of ids and a barcode key holds a single id.
 */
#include "core/offline/barcode_indexer.h"
#include "core/offline/document_database.h"
#include "core/offline/index_store.h"
#include "core/offline/name_indexer.h"
#include "core/offline/text_normalizer.h"
#include "core/utils/json_readers.h"
#include "offline_test_support.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

using namespace offlinetest;
using testsupport::runTask;

class SearchTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Accents are folded and capitals lowered. Other signs turn into spaces, and runs of space
        // shrink to one with none left at the ends.
        QTest::newRow("vietnamese name") << QStringLiteral("Nguyễn Văn A") << "nguyen van a";
        QTest::newRow("drink") << QStringLiteral("Cà phê sữa đá") << "ca phe sua da";
        QTest::newRow("punctuation") << QStringLiteral("Trà-sữa (L)") << "tra sua l";
        QTest::newRow("capitals") << QStringLiteral("ĐÀ NẴNG") << "da nang";
        // A letter the table does not know is not folded to its base letter but becomes a space,
        // so it cuts the word in two.
        QTest::newRow("letter outside the table") << QStringLiteral("Façade") << "fa ade";
        QTest::newRow("combining accent splits the word") << QStringLiteral("Cafe\u0301s") << "cafe s";
        QTest::newRow("white space runs") << QStringLiteral("  a\t\n b  ") << "a b";
        QTest::newRow("digits and underscore kept") << QStringLiteral("x_y 42") << "x_y 42";
        QTest::newRow("empty") << QString() << "";
    }
    void normalizeText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The leading :: is needed because the test slot of the same name hides the function under
        // test.
        QCOMPARE(::normalizeText(text), expected);
    }

    void buildPrefixes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // A word gives its prefixes from two letters upward, the whole word included, in the order
        // the words appear. The single "a" is too short to give one.
        QTest::newRow("person") << QStringLiteral("Nguyễn Văn A")
                                << QStringList{"ng", "ngu", "nguy", "nguye", "nguyen", "va", "van"};
        QTest::newRow("drink") << QStringLiteral("Cà phê sữa đá") << QStringList{"ca", "ph", "phe", "su", "sua", "da"};
        QTest::newRow("one-letter word gives nothing")
            << QStringLiteral("Trà-sữa (L)") << QStringList{"tr", "tra", "su", "sua"};
        // "bananas" stops at "banana", its first six letters. The other two words only repeat
        // prefixes already in the list.
        QTest::newRow("at most six letters, each prefix once")
            << QStringLiteral("bananas banana ba") << QStringList{"ba", "ban", "bana", "banan", "banana"};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void buildPrefixes() {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QCOMPARE(NameIndexer::buildPrefixes(tokenize(::normalizeText(name))), expected);
    }

    void barcodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Spaces, hyphens and underscores are dropped wherever they stand. The underscore is
        // treated differently from names, which keep it.
        QTest::newRow("mixed") << " ab-12_c 3 "
                               << "AB12C3";
        QTest::newRow("tab inside") << "x\ty"
                                    << "XY";
        QTest::newRow("only separators") << " - -_ "
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void barcodes() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(BarcodeIndexer::normalize(code), expected);
    }
};

class IndexStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<DocumentDatabase> m_db;
    std::unique_ptr<IndexStore> m_index;

    // A prefix with no record gives an empty list, so a missing key fails a comparison instead of
    // crashing the test.
    QStringList ids(const QString &key) const {
        QStringList out;
        for (const QJsonValue &v : m_db->get("name_prefix_index", key).value_or(QJsonObject()).value("ids").toArray())
            out << v.toString();
        return out;
    }
    // Gives an empty string when no record owns the barcode.
    QString barcodeOwner(const QString &key) const {
        return m_db->get("barcode_index", key).value_or(QJsonObject()).value("id").toString();
    }
    void index(const QJsonObject &data, const QString &id, const QString &entity = "product") {
        runTask(m_index->indexDocument(data, entity, id));
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = DocumentDatabase::open(m_dir->filePath("i.db"));
        m_index = std::make_unique<IndexStore>(m_db);
    }
    void cleanup() {
        m_index.reset();
        m_db.reset();
    }

    void indexesBarcodesAndNamePrefixes() {
        index({{"name", QStringLiteral("Cà phê")}, {"barcode", " ab-12_c 3 "}}, "P1");
        QCOMPARE(barcodeOwner("product:AB12C3"), "P1");
        QCOMPARE(ids("product:ca"), QStringList{"P1"});
        QCOMPARE(ids("product:phe"), QStringList{"P1"});

        // This barcode is written without separators but normalizes to the same key as P1's, so
        // the two records compete for it. The shared prefix "ca" has room for both ids.
        index({{"name", QStringLiteral("Cà phê sữa")}, {"barcode", "AB12C3"}}, "P2");
        QCOMPARE(ids("product:ca"), (QStringList{"P1", "P2"}));
        QCOMPARE(ids("product:sua"), QStringList{"P2"});
        QCOMPARE(barcodeOwner("product:AB12C3"), "P2"); // the last record indexed owns the barcode

        index({{"name", QStringLiteral("Cà phê")}}, "P1"); // again: nothing added
        QCOMPARE(ids("product:ca"), (QStringList{"P1", "P2"}));

        index({{"name", QStringLiteral("Trà")}}, "P1"); // renamed: old prefixes keep the id
        QCOMPARE(ids("product:ca"), (QStringList{"P1", "P2"}));
        QCOMPARE(ids("product:tra"), QStringList{"P1"});

        // The entity is part of the key, so C1 does not join the products under "ca". Its barcode
        // normalizes to nothing and must not be stored, which leaves AB12C3 as the only barcode
        // record.
        index({{"name", QStringLiteral("Cà")}, {"barcode", "--  -"}}, "C1", "customer");
        QCOMPARE(ids("customer:ca"), QStringList{"C1"});
        QCOMPARE(m_db->count("barcode_index"), 1);

        // Null and absent members are accepted as having nothing to index; an exception here would
        // fail the test.
        index({{"name", QJsonValue::Null}, {"barcode", QJsonValue::Null}}, "P9");
        index({}, "P9");
    }

    void theOldestIdLeavesAFullPrefix() {
        QJsonArray full;
        // Fills the list to its limit with I0 to I1999 and stores it in one write, without
        // indexing 2000 records.
        for (int i = 0; i < IndexStore::maxIdsPerPrefix; ++i) full.append(QStringLiteral("I%1").arg(i));
        m_db->put("name_prefix_index", "product:ca", {{"ids", full}});
        // Indexing a known id must not move it to the end or push another id out, so I0 is still
        // first.
        index({{"name", "ca"}}, "I5"); // already there: the list stays
        QCOMPARE(ids("product:ca").size(), 2000);
        QCOMPARE(ids("product:ca").first(), "I0");
        // A new id goes to the end and I0 drops off the front, which keeps the size at 2000.
        index({{"name", "ca"}}, "NEW");
        const QStringList after = ids("product:ca");
        QCOMPARE(after.size(), 2000);
        QCOMPARE(after.first(), "I1");
        QCOMPARE(after.last(), "NEW");
    }

    void aValueOfTheWrongTypeIndexesNothing_data() {
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("barcode a number") << QJsonObject{{"name", QStringLiteral("Cà phê")}, {"barcode", 123}};
        // The barcode is valid here, so this row fails if the barcode is stored before the name
        // has been checked.
        QTest::newRow("name a number after a good barcode") << QJsonObject{{"barcode", "X1"}, {"name", 5}};
    }
    void aValueOfTheWrongTypeIndexesNothing() {
        QFETCH(QJsonObject, data);
        // Comparing the file's bytes also catches a record that was written and then taken back,
        // which the counts alone would miss.
        const QByteArray before = readFile(m_db->path());
        QVERIFY_THROWS_EXCEPTION(JsonReadError, runTask(m_index->indexDocument(data, "product", "P1")));
        QCOMPARE(readFile(m_db->path()), before);
        QCOMPARE(m_db->count("barcode_index") + m_db->count("name_prefix_index"), 0);
    }
};

// Both classes rely on the one .moc below, since moc writes a single output per source file.
QEV_TEST_CLASS(SearchTextTest)
QEV_TEST_CLASS(IndexStoreTest)
#include "test_index_store.moc"
