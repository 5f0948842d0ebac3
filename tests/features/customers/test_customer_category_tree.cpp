/*
 * Hands small lists of group rows, written as JSON text, to the customercategory functions and
 * compares what comes back; no app is started and nothing is requested. Each slot ending in _data
 * fills a table, and Qt Test runs the slot of the same name once per table row, so column names
 * and types must match the QFETCH lines. A tree goes from rowsOf through buildTree to flatText,
 * which turns it into one line of text to compare. Placement, the parent id for the API and the
 * subtree of a group are checked by direct calls.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "features/customers/domain/models/customer_category_tree.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace qev;
using testsupport::val;

namespace {

// Keeps the order and the JSON types of the text: the first of two rows with one id stays first,
// and 5 and '5' arrive as a number and a string. Both matter to the cases below.
QList<CustomerCategoryRow> rowsOf(const char *json) {
    QList<CustomerCategoryRow> rows;
    // An entry that is not an object would become an empty row here, not an error, so a slip in
    // the JSON shows up as a missing group.
    for (const QJsonValue &row : val(json).toArray()) rows << row.toObject();
    return rows;
}

// The flattened tree as "depth:name" entries.
QString flatText(const QList<CustomerCategoryNode> &tree) {
    QStringList out;
    for (const FlattenedCategoryRow &row : customercategory::flattenCategoryTree(tree))
        out << QStringLiteral("%1:%2").arg(row.depth).arg(customercategory::nameOf(row.raw));
    // An empty tree gives an empty text, which is what the loop case expects. The depth before
    // each name keeps names with spaces apart.
    return out.join(' ');
}

} // namespace

// The group tree as the lists and pickers show it, where a group sits when it is saved, and how its
// parent goes to the back office.
class CustomerCategoryTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildsTheTree_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QString>("expected");
        // Every way the back office marks a root; a blank or capitalised null is a parent id.
        QTest::newRow("root markers") << "[{'customer_category_id':1,'category_name':'a','parent_id':0},"
                                         "{'customer_category_id':2,'category_name':'b','parent_id':'0'},"
                                         "{'customer_category_id':3,'category_name':'c','parent_id':''},"
                                         "{'customer_category_id':4,'category_name':'d','parent_id':'null'},"
                                         "{'customer_category_id':5,'category_name':'e','parent_id':null},"
                                         "{'customer_category_id':6,'category_name':'f'},"
                                         "{'customer_category_id':7,'category_name':'g','parent_id':' '},"
                                         "{'customer_category_id':8,'category_name':'h','parent_id':'NULL'}]"
                                      << false << "0:a 0:b 0:c 0:d 0:e 0:f";
        // The references cross types both ways: '5' points at the number 5, and 6 points at the
        // text '6'. Comparing the JSON values as they are would match neither and leave just the
        // root.
        QTest::newRow("ids compared as text: 5 and '5'")
            << "[{'customer_category_id':5,'category_name':'root'},"
               "{'customer_category_id':'6','category_name':'child','parent_id':'5'},"
               "{'customer_category_id':7,'category_name':'grandchild','parent_id':6}]"
            << false << "0:root 1:child 2:grandchild";
        // In lower case 'an' comes before both others, and 'banh' before 'bánh' because a (U+0061)
        // is below á (U+00E1). Without the lower-casing, 'B' (U+0042) would put Bánh first.
        QTest::newRow("siblings by lower-cased code units")
            << "[{'customer_category_id':1,'category_name':'Bánh'},{'customer_category_id':2,'category_name':'banh'},"
               "{'customer_category_id':3,'category_name':'an'}]"
            << false << "0:an 0:banh 0:Bánh";
        // Parent 99 is in none of the rows, so the group hangs below nothing and is dropped. The
        // same rule drops g and h from the root markers.
        QTest::newRow("orphan left out without a search")
            << "[{'customer_category_id':1,'category_name':'root'},"
               "{'customer_category_id':2,'category_name':'orphan','parent_id':99}]"
            << false << "0:root";
        // A search can return a match without its parent. Group 2 then stands at depth 0, and
        // group 3, whose parent was returned, still goes below it at depth 1.
        QTest::newRow("orphan listed as a root while searching")
            << "[{'customer_category_id':2,'category_name':'matched child','parent_id':99},"
               "{'customer_category_id':3,'category_name':'its child','parent_id':2}]"
            << true << "0:matched child 1:its child";
        // Trees that would never end: each must come back, without a group below itself.
        QTest::newRow("a group whose id is 0")
            << "[{'customer_category_id':0,'category_name':'zero'},{'customer_category_id':1,'category_name':'one'}]"
            << false << "0:one 0:zero";
        // Its parent is in the list, so it is no orphan, but no root leads to it and it is left
        // out.
        QTest::newRow("a group that is its own parent")
            << "[{'customer_category_id':1,'category_name':'root'},"
               "{'customer_category_id':2,'category_name':'self','parent_id':2}]"
            << false << "0:root";
        // The first row puts group 2 below 1. Taking the second as well would put group 2 below
        // itself.
        QTest::newRow("a loop through a repeated id: the first row wins")
            << "[{'customer_category_id':1,'category_name':'root'},"
               "{'customer_category_id':2,'category_name':'first','parent_id':1},"
               "{'customer_category_id':2,'category_name':'again','parent_id':2}]"
            << false << "0:root 1:first";
        // Each parent is among the rows, so neither group counts as an orphan even while
        // searching; with no root to start from, the tree is empty.
        QTest::newRow("a loop while searching stays out")
            << "[{'customer_category_id':1,'category_name':'x','parent_id':2},"
               "{'customer_category_id':2,'category_name':'y','parent_id':1}]"
            << true << "";
    }
    void buildsTheTree() {
        QFETCH(QString, rows);
        QFETCH(bool, searching);
        QFETCH(QString, expected);
        // The repeated-id case is known by the name 'again' in its JSON. Qt Test fails a test
        // whose announced message never comes, so the warning is announced for that case alone,
        // and before buildTree runs.
        if (rows.contains("again"))
            QTest::ignoreMessage(QtWarningMsg, "Customer groups: rows repeat the ids 2; the first of each is kept");
        QCOMPARE(flatText(customercategory::buildTree(rowsOf(rows.toUtf8().constData()), searching)), expected);
    }

    // Replies no real back office sends, which must still come back at once: 48 rows where each
    // level's id comes twice (one node per id, not 2^24), and a parent chain 20,000 groups long
    // (no recursion per level; the tree stops at 64 levels, the subtree of its top has them all).
    void hostileGroupLists_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("deepest");
        QTest::addColumn<int>("subtreeOfTop");
        // Depth counts from 0, so 24 levels end at depth 23. The subtree counts ids, not rows: 24,
        // not 48.
        QTest::newRow("48 rows, each id twice") << "pairs" << 24 << 23 << 24;
        QTest::newRow("a chain of 20000") << "chain" << 64 << 63 << 20000;
    }
    void hostileGroupLists() {
        QFETCH(QString, shape);
        QFETCH(int, shown);
        QFETCH(int, deepest);
        QFETCH(int, subtreeOfTop);
        QList<CustomerCategoryRow> rows;
        const int levels = shape == "pairs" ? 24 : 20000;
        // Levels start at 1, so the first row has parent 0 and is the root; each later row hangs
        // below the id before it. Both copies in a pair have the same id and parent.
        for (int level = 1; level <= levels; ++level)
            for (int copy = 0; copy < (shape == "pairs" ? 2 : 1); ++copy)
                rows << CustomerCategoryRow{{"customer_category_id", level},
                                            {"parent_id", level - 1},
                                            {"category_name", QStringLiteral("g%1").arg(level)}};
        // The pattern is tied to the start of the message alone, as the list of ids goes on after
        // 3.
        if (shape == "pairs")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Customer groups: rows repeat the ids 1, 2, 3, "));
        else QTest::ignoreMessage(QtWarningMsg, "Customer groups: groups below level 64 are left out");
        const QList<FlattenedCategoryRow> flat =
            customercategory::flattenCategoryTree(customercategory::buildTree(rows));
        // Checked before last() is called: a failed comparison leaves the test, so an empty list
        // never gets there.
        QCOMPARE(flat.size(), shown);
        QCOMPARE(flat.last().depth, deepest);
        // Works on the raw rows, not on the tree cut at 64 levels, which is why the chain gives 64
        // shown groups but 20000 ids.
        QCOMPARE(customercategory::subtreeIds(rows, "1").size(), subtreeOfTop);
    }

    // The depth is the parent's plus one, and the path is the parent's path with the parent's own
    // id added: depth 2 and '12,20' under group 31 give 3 and '12,20,31'.
    void placesAGroupBelowItsParent_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<qint64>("depth");
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << "" << qint64(0) << "";
        // An empty parent path adds no leading comma: '12', not ',12'.
        QTest::newRow("below a root group")
            << "{'customer_category_id':12,'level_depth':0,'tree_path':''}" << qint64(1) << "12";
        QTest::newRow("third level") << "{'customer_category_id':31,'level_depth':2,'tree_path':'12,20'}"
                                     << qint64(3) << "12,20,31";
        QTest::newRow("depth as text") << "{'customer_category_id':'31','level_depth':'2','tree_path':'12,20'}"
                                       << qint64(3) << "12,20,31";
        QTest::newRow("a parent without its own path")
            << "{'customer_category_id':40,'level_depth':1}" << qint64(2) << "40";
        // Depths read as 64 bits: none wraps, none beyond 64 bits or below 0 is taken.
        QTest::newRow("largest int depth") << "{'customer_category_id':5,'level_depth':2147483647,'tree_path':'1'}"
                                           << qint64(2147483648) << "1,5";
        // Cut to 32 bits, this depth would be 0 and the group would land at 1.
        QTest::newRow("2^32 depth") << "{'customer_category_id':5,'level_depth':4294967296,'tree_path':'1'}"
                                    << qint64(4294967297) << "1,5";
        // One more would overflow, so the depth stays at the largest value.
        QTest::newRow("largest 64-bit depth")
            << "{'customer_category_id':5,'level_depth':'9223372036854775807','tree_path':'1'}"
            << std::numeric_limits<qint64>::max() << "1,5";
        // A depth that cannot be taken counts as 0, so the group lands at 1; the negative depth
        // below ends the same way.
        QTest::newRow("depth beyond 64 bits") << "{'customer_category_id':5,'level_depth':1e300}" << qint64(1) << "5";
        QTest::newRow("negative depth") << "{'customer_category_id':5,'level_depth':-3}" << qint64(1) << "5";
    }
    void placesAGroupBelowItsParent() {
        QFETCH(QString, parent);
        QFETCH(qint64, depth);
        QFETCH(QString, path);
        std::optional<CustomerCategoryRow> row;
        // Empty text leaves the optional unset, which means no parent at all and gives depth 0. A
        // parent object without usable fields is another case and still adds a level.
        if (!parent.isEmpty()) row = val(parent.toUtf8().constData()).toObject();
        const customercategory::Placement placement = customercategory::placementUnder(row);
        QCOMPARE(placement.levelDepth, depth);
        QCOMPARE(placement.treePath, path);
    }

    void sendsTheParentAsTheBackOfficeTakesIt_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("root") << "0" << QJsonValue(0);
        QTest::newRow("empty") << "" << QJsonValue(0);
        QTest::newRow("null text") << "null" << QJsonValue(0);
        // Digits go out as a JSON number once trimmed, while 'g-7' below is no number and stays
        // text.
        QTest::newRow("number") << " 12 " << QJsonValue(12);
        QTest::newRow("text id") << "g-7" << QJsonValue("g-7");
    }
    void sendsTheParentAsTheBackOfficeTakesIt() {
        QFETCH(QString, parent);
        QFETCH(QJsonValue, sent);
        // The comparison includes the JSON type, so the text '12' would fail where the number 12
        // is expected.
        QCOMPARE(customercategory::parentIdForApi(parent), sent);
    }

    void findsAGroupsWholeSubtree() {
        const QList<CustomerCategoryRow> rows = rowsOf("[{'customer_category_id':1,'category_name':'root'},"
                                                       "{'customer_category_id':2,'parent_id':1},"
                                                       "{'customer_category_id':3,'parent_id':'2'},"
                                                       "{'customer_category_id':4,'parent_id':1},"
                                                       "{'customer_category_id':5,'parent_id':3},"
                                                       "{'customer_category_id':6,'parent_id':6}]");
        // The group itself is included, then 3 below it and 5 below 3. Group 4 is a sibling and
        // stays out.
        QCOMPARE(customercategory::subtreeIds(rows, "2"), (QSet<QString>{"2", "3", "5"}));
        // A group that is its own parent is counted once and the walk ends.
        QCOMPARE(customercategory::subtreeIds(rows, "6"), (QSet<QString>{"6"}));
    }
};

QEV_TEST_CLASS(CustomerCategoryTreeTest)

#include "test_customer_category_tree.moc"
