/*
 * Checks how the table-management switch is read from an account's system parameters, first as a
 * plain function and then through a provider container. The data-driven half feeds
 * enabledFromConfig one stored entry at a time. The other half signs in, saves account
 * configurations and reads the switch back, calling syncPosStoreScope after each save and before
 * the read.
 */
#include "core/account/pos_store_scope.h"
#include "features/pos/data/table_management_storage.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

class TableManagementSwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enabledFromConfig_data() {
        QTest::addColumn<QJsonValue>("entry"); // undefined: the parameter is missing
        QTest::addColumn<bool>("expected");
        // No trimming or boolean parsing takes place: " 1" and "true" both read as off.
        QTest::newRow("\"1\"") << QJsonValue("1") << true;
        QTest::newRow("\"0\"") << QJsonValue("0") << false;
        QTest::newRow("\" 1\"") << QJsonValue(" 1") << false;
        QTest::newRow("\"true\"") << QJsonValue("true") << false;
        QTest::newRow("empty text") << QJsonValue("") << true;
        QTest::newRow("map with 1") << QJsonValue(obj("{'param_value':1}")) << true;
        QTest::newRow("map with \"0\"") << QJsonValue(obj("{'param_value':'0','param_name':'x'}")) << false;
        QTest::newRow("map without value") << QJsonValue(obj("{'param_name':'x'}")) << true;
        QTest::newRow("map with null") << QJsonValue(obj("{'param_value':null}")) << true;
        // A bare 0 does not switch the feature off; it ends at the same result as a null or
        // missing entry.
        QTest::newRow("plain number") << QJsonValue(0) << true;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true;
    }
    void enabledFromConfig() {
        QFETCH(QJsonValue, entry);
        QFETCH(bool, expected);
        QJsonObject parameters{{"SP_POS_SALES_INTERFACE", "restaurantCafe"}};
        // An undefined entry means the key is left out of the object, which keeps the missing case
        // apart from the row that stores an explicit null.
        if (!entry.isUndefined()) parameters.insert("SP_POS_TABLE_MANAGEMENT_OPTION", entry);
        QCOMPARE(TableManagementStorage::enabledFromConfig(parameters), expected);
    }

    void noParametersAtAll() { QVERIFY(TableManagementStorage::enabledFromConfig(std::nullopt)); }

    // The switch follows the account and store in use, not only a new sign-in.
    void providerFollowsTheStoreInUse() {
        PosFixture f;
        QVERIFY(readTableManagementEnabled(*f.container)); // no session
        f.signIn();
        AccountConfigChanges first;
        first.systemParameters = QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}};
        runTask(f.sessions()->saveAccountConfig(f.accountKey, first));
        QVERIFY(syncPosStoreScope(*f.container));
        QVERIFY(!readTableManagementEnabled(*f.container));

        // This save changes the store and the switch together, turning off into on, so a value
        // still held from the first store would fail the last check.
        AccountConfigChanges second;
        second.locationId = democafe::secondStoreId;
        second.systemParameters = QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", obj("{'param_value':1}")}};
        runTask(f.sessions()->saveAccountConfig(f.accountKey, second));
        QVERIFY(syncPosStoreScope(*f.container));
        QVERIFY(readTableManagementEnabled(*f.container));
    }
};

QEV_TEST_CLASS(TableManagementSwitchTest)

#include "test_table_management_switch.moc"
