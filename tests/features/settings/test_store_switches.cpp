#include "../pos/pos_fixture.h"
#include "core/account/pos_store_scope.h"
#include "features/pos/data/store_sales_interface_storage.h"
#include "features/pos/data/table_management_storage.h"
#include "features/pos/presentation/providers/store_sales_interface_provider.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace postest;
using testsupport::runTask;

namespace {

using Type = StoreSalesInterfaceType;

// The switches as the sale screen and the settings pages read them now.
struct Switches {
    bool tables;
    Type interface;
    bool operator==(const Switches &) const = default;
};

Switches read(PosFixture &f) { return {readTableManagementEnabled(*f.container), f.load(storeSalesInterfaceProvider)}; }

void saveParameters(PosFixture &f, const QString &accountKey, std::optional<qint64> locationId,
                    const QJsonObject &parameters) {
    AccountConfigChanges changes;
    changes.locationId = locationId;
    changes.systemParameters = parameters;
    runTask(f.sessions()->saveAccountConfig(accountKey, changes));
}

void saveLocal(PosFixture &f, const std::optional<QString> &accountKey, bool tables, Type interface) {
    runTask(TableManagementStorage::saveEnabled(f.storage.prefs, accountKey, tables));
    runTask(StoreSalesInterfaceStorage::save(f.storage.prefs, accountKey, interface));
}

} // namespace

Q_DECLARE_METATYPE(Switches)

namespace QTest {
template<>
char *toString(const Switches &s) {
    return qstrdup(
        QStringLiteral("tables %1, %2")
            .arg(s.tables ? "on" : "off", s.interface == Type::fashionRetail ? "fashionRetail" : "restaurantCafe")
            .toUtf8());
}
} // namespace QTest

class StoreSwitchesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The store's parameters decide where set; only the interface falls back to the account's
    // local choice, the table switch never does.
    void parametersAgainstLocalChoices_data() {
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<bool>("localTables");
        QTest::addColumn<int>("localInterface");
        QTest::addColumn<Switches>("expected");
        const auto both = [](QJsonValue tables, QJsonValue interface) {
            return QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", tables}, {"SP_POS_SALES_INTERFACE", interface}};
        };
        QTest::newRow("tables \"1\", local off") << QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}} << false
                                                 << int(Type::restaurantCafe) << Switches{true, Type::restaurantCafe};
        QTest::newRow("tables \"0\", local on") << QJsonObject{{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}} << true
                                                << int(Type::restaurantCafe) << Switches{false, Type::restaurantCafe};
        QTest::newRow("nothing set, local off and fashion")
            << QJsonObject() << false << int(Type::fashionRetail) << Switches{true, Type::fashionRetail};
        QTest::newRow("interface set over the local choice")
            << both("1", "fashionRetail") << true << int(Type::restaurantCafe) << Switches{true, Type::fashionRetail};
        QTest::newRow("maps without param_value: unset")
            << both(obj("{'param_name':'a'}"), obj("{'param_name':'b'}")) << false << int(Type::fashionRetail)
            << Switches{true, Type::fashionRetail};
        QTest::newRow("maps with values") << both(obj("{'param_value':1}"), obj("{'param_value':'restaurantCafe'}"))
                                          << false << int(Type::fashionRetail) << Switches{true, Type::restaurantCafe};
    }
    void parametersAgainstLocalChoices() {
        QFETCH(QJsonObject, parameters);
        QFETCH(bool, localTables);
        QFETCH(int, localInterface);
        QFETCH(Switches, expected);
        PosFixture f;
        f.signIn();
        saveLocal(f, f.accountKey, localTables, Type(localInterface));
        saveParameters(f, f.accountKey, democafe::firstStoreId, parameters);
        QCOMPARE(read(f), expected);
    }

    void withoutSessionTheDefaultChoiceAndTables() {
        PosFixture f;
        saveLocal(f, std::nullopt, false, Type::fashionRetail);
        QCOMPARE(read(f), (Switches{true, Type::fashionRetail}));
    }

    // The sales interface page saves the local choice, then rebuilds the switch.
    void localSaveReadAfterRebuild() {
        PosFixture f;
        f.signIn();
        saveLocal(f, f.accountKey, true, Type::fashionRetail);
        QCOMPARE(f.load(storeSalesInterfaceProvider), Type::fashionRetail);
        runTask(StoreSalesInterfaceStorage::save(f.storage.prefs, f.accountKey, Type::restaurantCafe));
        f.container->invalidate(storeSalesInterfaceProvider);
        QCOMPARE(f.load(storeSalesInterfaceProvider), Type::restaurantCafe);
        QCOMPARE(readStoreSalesInterface(*f.container), Type::restaurantCafe);
    }

    // A change of store, and a switch of account, give both switches of the store now in use.
    void followsStoreAndAccount() {
        PosFixture f;
        f.signIn();
        saveParameters(f, f.accountKey, democafe::firstStoreId,
                       {{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", "restaurantCafe"}});
        QCOMPARE(read(f), (Switches{true, Type::restaurantCafe}));

        saveParameters(f, f.accountKey, democafe::secondStoreId,
                       {{"SP_POS_TABLE_MANAGEMENT_OPTION", "0"}, {"SP_POS_SALES_INTERFACE", "fashionRetail"}});
        QVERIFY(syncPosStoreScope(*f.container));
        QCOMPARE(read(f), (Switches{false, Type::fashionRetail}));

        // A second account signs in (and becomes the active one) with a store of its own.
        const QString other = QStringLiteral("other-owner");
        runTask(f.sessions()->saveAccountDomainEnv(other, QStringLiteral("app"), QStringLiteral("production")));
        saveParameters(f, other, 9, {{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}});
        saveLocal(f, other, false, Type::restaurantCafe);
        runTask(f.sessions()->addAccount(testsupport::StorageFixture::account(other)));
        f.container->invalidate(activeAccountProvider);
        QTRY_COMPARE(read(f), (Switches{true, Type::restaurantCafe}));

        // Back to the first account, as account management switches.
        runTask(f.sessions()->setActiveAccount(f.accountKey));
        f.container->invalidate(activeAccountProvider);
        QTRY_COMPARE(read(f), (Switches{false, Type::fashionRetail}));
    }

    // A new session manager (after a sign-in or sign-out) holds no session until it has loaded
    // them: the interface waits for that rather than answering for the "default" account.
    void interfaceWaitsForTheSessions() {
        PosFixture f;
        f.signIn();
        saveParameters(f, f.accountKey, democafe::firstStoreId, {{"SP_POS_SALES_INTERFACE", "fashionRetail"}});
        QCOMPARE(f.load(storeSalesInterfaceProvider), Type::fashionRetail);
        f.container->invalidate(sessionManagerProvider);
        QVERIFY(!f.container->read(sessionManagerProvider)->currentSession());
        QCOMPARE(f.load(storeSalesInterfaceProvider), Type::fashionRetail);
        // While it loads, and had it failed, the till works as a restaurant or café.
        QCOMPARE(storeSalesInterfaceOf(AsyncValue<Type>::loading()), Type::restaurantCafe);
        QCOMPARE(
            storeSalesInterfaceOf(
                AsyncValue<Type>::data(Type::fashionRetail).failed(std::make_exception_ptr(std::runtime_error("x")))),
            Type::restaurantCafe);
    }
};

QEV_TEST_CLASS(StoreSwitchesTest)

#include "test_store_switches.moc"
