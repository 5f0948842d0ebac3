/*
 * Checks how per-account settings (table management, sales interface, tax, toppings) are keyed,
 * defaulted, read and saved through a preferences store. Each test opens its own store in a
 * temporary folder, saves through the storage classes, then reads back through the same classes or
 * straight from the JSON file. Saves are coroutine tasks and are run to their end with runTask
 * before the next read, while loads are plain calls. Back-office parameters reach a load as an
 * optional JSON object, so a test can set them against a local choice. A second fixture whose
 * store cannot write covers the failure path.
 */
#include "../pos/pos_test_json.h"
#include "core/exceptions/app_exception.h"
#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"
#include "features/pos/data/store_sales_interface_storage.h"
#include "features/pos/data/table_management_storage.h"
#include "features/printing/data/printer_preferences.h"
#include "features/settings/data/tax_settings_storage.h"
#include "features/settings/data/topping_settings_storage.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using postest::obj;
using testsupport::runTask;

// QTest::addColumn and QFETCH need a metatype for the optional. The macro has to stand at global
// scope and ahead of the first use; the Key alias below is the same type, so it is covered too.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Key = std::optional<QString>;

// A preferences store in a temporary folder, as the app opens it.
struct Prefs {
    // Declared before the store because members are initialised in order and the store opens this
    // folder's path. Destruction runs the other way, so this reference to the store is dropped
    // before the folder is removed.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store = PreferencesStore::open(dir.path());

    // The value on disk under `key`.
    QJsonValue onDisk(const QString &key) const {
        // The file is read afresh on each call, so a check sees what was really written and not
        // what the store holds in memory. A file that will not open and a key that is missing both
        // give Undefined, which matches no expected value here.
        QFile file(store->filePath());
        if (!file.open(QIODevice::ReadOnly)) return QJsonValue::Undefined;
        return QJsonDocument::fromJson(file.readAll()).object().value(key);
    }
};

// A store whose folder cannot be made (a file stands where its parent folder should be): every
// write fails.
struct RefusingPrefs {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store;
    RefusingPrefs() {
        // A plain file cannot be the parent of a folder, so making "blocker/app" fails whatever
        // rights the test runs with. A read-only folder would not stop an administrator account.
        QFile blocker(QDir(dir.path()).filePath(QStringLiteral("blocker")));
        if (!blocker.open(QIODevice::WriteOnly) || blocker.write("x") != 1) qFatal("cannot write the blocker");
        blocker.close();
        // Opening is expected to give a usable store even here; the refusal has to surface later,
        // from the save.
        store = PreferencesStore::open(QDir(dir.path()).filePath(QStringLiteral("blocker/app")));
    }
};

// Runs a save to its end and tells whether it ended in a CacheException. Another kind of exception
// is not caught, so it breaks the test instead of counting as the expected failure.
template<typename T>
bool fails(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const CacheException &) {
        return true;
    }
    return false;
}

} // namespace

class SettingsStoragesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One account part for every per-account key, the printers' included.
    void accountPart_data() {
        QTest::addColumn<Key>("accountKey");
        QTest::addColumn<QString>("part");
        QTest::newRow("absent") << Key() << "default";
        // A set optional holding an empty string is a different input from an absent one, yet must
        // end in the same part.
        QTest::newRow("empty") << Key(QString()) << "default";
        QTest::newRow("dot") << Key("ab.cd") << "ab_cd";
        QTest::newRow("blank and slash") << Key("shop 01/x") << "shop_01_x";
        QTest::newRow("kept as is") << Key("A-7_z") << "A-7_z";
        // Blanks are replaced one for one, so " a " keeps its three characters and stays distinct
        // from "a".
        QTest::newRow("not trimmed") << Key(" a ") << "_a_";
        // Each UTF-16 unit that is not kept becomes one underscore: Đ and ứ take one unit each,
        // which gives two underscores before the c.
        QTest::newRow("Vietnamese letter") << Key(QStringLiteral("Đức")) << "__c";
        QTest::newRow("outside the BMP: two units") << Key(QStringLiteral("a😀")) << "a__";
    }
    void accountPart() {
        QFETCH(Key, accountKey);
        QFETCH(QString, part);
        QCOMPARE(accountprefs::accountPart(accountKey), part);
        // The printer keys must be built from the same part, or one account's printers and its
        // other settings would drift apart.
        QCOMPARE(PrinterPreferences::key(QStringLiteral("printer_x_"), accountKey),
                 QStringLiteral("printer_x_") + part);
    }

    // Keys that map to one part share their settings; absent and empty keys share "default".
    void keysWithOnePartShareSettings() {
        Prefs p;
        runTask(TableManagementStorage::saveEnabled(p.store, QStringLiteral("ab.cd"), false));
        runTask(StoreSalesInterfaceStorage::save(p.store, QString(), StoreSalesInterfaceType::fashionRetail));
        QCOMPARE(p.onDisk("table_mgmt_enabled_ab_cd"), QJsonValue(false));
        QCOMPARE(p.onDisk("store_sales_interface_default"), QJsonValue("fashionRetail"));
        // The value was saved for "ab.cd". "ab_cd" is kept as it is and lands on the same key, so
        // it reads the saved false.
        QVERIFY(!TableManagementStorage::loadEnabled(*p.store, QStringLiteral("ab_cd"), std::nullopt));
        QCOMPARE(StoreSalesInterfaceStorage::load(*p.store, std::nullopt), StoreSalesInterfaceType::fashionRetail);
        // "abxcd" has a part of its own, so it still reads the default, which is on.
        QVERIFY(TableManagementStorage::loadEnabled(*p.store, QStringLiteral("abxcd"), std::nullopt));
    }

    // The parameter, in each form the back office sends, against a local choice that says the
    // opposite: a set parameter hides the local choice, an unset one defers to it.
    void parameterForms_data() {
        QTest::addColumn<QJsonValue>("entry"); // undefined: missing
        QTest::addColumn<bool>("tablesOn");
        QTest::addColumn<bool>("fashion");
        // Local choices: tables off, fashionRetail.
        QTest::newRow("map with number 1") << QJsonValue(obj("{'param_value':1}")) << true << false;
        QTest::newRow("map with \"1\"") << QJsonValue(obj("{'param_value':'1'}")) << true << false;
        // Without a param_value the map counts as unset, so both loads fall back to the local
        // choices: tables off, fashionRetail.
        QTest::newRow("map without value: unset") << QJsonValue(obj("{'param_name':'x'}")) << false << true;
        QTest::newRow("map with null: unset") << QJsonValue(obj("{'param_value':null}")) << false << true;
        // "0" is a set parameter. Tables would be off either way, but the last column tells the
        // cases apart: the local fashionRetail is hidden and restaurantCafe comes out.
        QTest::newRow("\"0\"") << QJsonValue("0") << false << false;
        QTest::newRow("\"yes\"") << QJsonValue("yes") << false << false;
        // Only the exact text "1" turns tables on; the leading blank is not trimmed away.
        QTest::newRow("\" 1\"") << QJsonValue(" 1") << false << false;
        QTest::newRow("\"fashionRetail\"") << QJsonValue("fashionRetail") << false << true;
        QTest::newRow("map with fashionRetail") << QJsonValue(obj("{'param_value':'fashionRetail'}")) << false << true;
        QTest::newRow("\" fashionRetail\"") << QJsonValue(" fashionRetail") << false << false;
        // The interface name is matched with its case. Any other non-empty text counts as set and
        // gives restaurantCafe.
        QTest::newRow("\"FashionRetail\"") << QJsonValue("FashionRetail") << false << false;
        QTest::newRow("\"restaurantCafe\"") << QJsonValue("restaurantCafe") << false << false;
        QTest::newRow("empty text: unset") << QJsonValue("") << false << true;
        // A bare number is ignored, although the number 1 inside a map counts as "1" in the first
        // row.
        QTest::newRow("number: unset") << QJsonValue(1) << false << true;
        QTest::newRow("list: unset") << QJsonValue(QJsonArray{"1"}) << false << true;
        QTest::newRow("missing: unset") << QJsonValue(QJsonValue::Undefined) << false << true;
    }
    void parameterForms() {
        QFETCH(QJsonValue, entry);
        QFETCH(bool, tablesOn);
        QFETCH(bool, fashion);
        Prefs p;
        const Key key = QStringLiteral("owner-7");
        runTask(TableManagementStorage::saveEnabled(p.store, key, false));
        runTask(StoreSalesInterfaceStorage::save(p.store, key, StoreSalesInterfaceType::fashionRetail));
        // The unrelated entry keeps the object from being empty, so the "missing" row tests an
        // absent key among other parameters.
        QJsonObject tableParameters{{"SP_SELL_VAT_OPTION", "1"}};
        QJsonObject interfaceParameters = tableParameters;
        if (!entry.isUndefined()) {
            tableParameters.insert("SP_POS_TABLE_MANAGEMENT_OPTION", entry);
            interfaceParameters.insert("SP_POS_SALES_INTERFACE", entry);
        }
        QCOMPARE(TableManagementStorage::loadEnabled(*p.store, key, tableParameters), tablesOn);
        QCOMPARE(StoreSalesInterfaceStorage::load(*p.store, key, interfaceParameters),
                 fashion ? StoreSalesInterfaceType::fashionRetail : StoreSalesInterfaceType::restaurantCafe);
        // The page of the sales interface passes no parameters: it always shows the local choice.
        QCOMPARE(StoreSalesInterfaceStorage::load(*p.store, key), StoreSalesInterfaceType::fashionRetail);
    }

    void saveNeverChangesAParameter() {
        Prefs p;
        const QJsonObject parameters{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", "x"}};
        runTask(TableManagementStorage::saveEnabled(p.store, QStringLiteral("k"), false));
        // The parameter says "1" and the saved choice says off: the load with parameters stays on,
        // and the one without shows the saved value.
        QVERIFY(TableManagementStorage::loadEnabled(*p.store, QStringLiteral("k"), parameters));
        QVERIFY(!TableManagementStorage::loadEnabled(*p.store, QStringLiteral("k"), std::nullopt));
        // An absent configuration and an empty one must give the same route and type. The loop
        // variable hides the outer parameters.
        for (const auto &parameters : {std::optional<QJsonObject>(), std::optional<QJsonObject>(QJsonObject())}) {
            QCOMPARE(StoreSalesInterfaceStorage::routeFromConfig(parameters), QStringLiteral("/table-pos"));
            QCOMPARE(StoreSalesInterfaceStorage::typeFromConfig(parameters), StoreSalesInterfaceType::restaurantCafe);
        }
        // The route does not follow the interface type: fashionRetail still opens the table page.
        QCOMPARE(StoreSalesInterfaceStorage::routeFromConfig(QJsonObject{{"SP_POS_SALES_INTERFACE", "fashionRetail"}}),
                 QStringLiteral("/table-pos"));
    }

    void taxSettings() {
        Prefs p;
        const Key key = QStringLiteral("shop.1");
        QCOMPARE(TaxSettingsStorage::load(*p.store, key), TaxSettingsSnapshot{}); // on, on, 10.0, exclusive
        // The comparison above would pass with whatever defaults the struct has, so the method and
        // rate are pinned by value.
        QCOMPARE(TaxSettingsSnapshot{}.method, TaxCalculationMethod::exclusive);
        QCOMPARE(TaxSettingsSnapshot{}.ratePercent, 10.0);

        // The two switches differ on purpose of the check: had their keys been swapped, the values
        // on disk below would not match.
        const TaxSettingsSnapshot saved{false, true, 8.5, TaxCalculationMethod::inclusive};
        runTask(TaxSettingsStorage::save(p.store, key, saved));
        QCOMPARE(TaxSettingsStorage::load(*p.store, key), saved);
        QCOMPARE(p.onDisk("tax_vat_enabled_shop_1"), QJsonValue(false));
        QCOMPARE(p.onDisk("tax_per_product_shop_1"), QJsonValue(true));
        QCOMPARE(p.onDisk("tax_rate_percent_shop_1"), QJsonValue(8.5));
        QCOMPARE(p.onDisk("tax_calc_method_shop_1"), QJsonValue("inclusive"));

        // Written past TaxSettingsStorage to plant a text it does not know. The match is
        // case-sensitive, so the method falls back to exclusive.
        runTask(p.store->setString("tax_calc_method_shop_1", "Inclusive"));
        QCOMPARE(TaxSettingsStorage::load(*p.store, key).method, TaxCalculationMethod::exclusive);
    }

    void toppingSwitch() {
        Prefs p;
        QVERIFY(ToppingSettingsStorage::loadManagementEnabled(*p.store, std::nullopt));
        runTask(ToppingSettingsStorage::saveManagementEnabled(p.store, std::nullopt, false));
        QCOMPARE(p.onDisk("topping_management_enabled_default"), QJsonValue(false));
        // Saved with an absent key and read with an empty one; both use the "default" part.
        QVERIFY(!ToppingSettingsStorage::loadManagementEnabled(*p.store, QString()));
    }

    // A value of another kind than the key's reads as absent (the default), and the next save
    // replaces it.
    void wrongKindReadsAsDefaultUntilSaved_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        // The text "false" is not converted: the switch reads as on, its default.
        QTest::newRow("text under the table switch") << "table_mgmt_enabled_k" << QJsonValue("false");
        QTest::newRow("number under the topping switch") << "topping_management_enabled_k" << QJsonValue(0);
        QTest::newRow("bool under the interface") << "store_sales_interface_k" << QJsonValue(true);
        QTest::newRow("text under the VAT switch") << "tax_vat_enabled_k" << QJsonValue("no");
        QTest::newRow("text under per product") << "tax_per_product_k" << QJsonValue("no");
        // The text "5" is not parsed as a number, so the rate stays at 10.0.
        QTest::newRow("text under the rate") << "tax_rate_percent_k" << QJsonValue("5");
        QTest::newRow("number under the method") << "tax_calc_method_k" << QJsonValue(1);
    }
    void wrongKindReadsAsDefaultUntilSaved() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        Prefs p;
        const Key account = QStringLiteral("k");
        runTask(p.store->setValue(key, stored));

        // A row spoils one key, yet every setting is loaded, which also shows that the bad value
        // does not disturb its neighbours.
        QVERIFY(TableManagementStorage::loadEnabled(*p.store, account, std::nullopt));
        QVERIFY(ToppingSettingsStorage::loadManagementEnabled(*p.store, account));
        QCOMPARE(StoreSalesInterfaceStorage::load(*p.store, account), StoreSalesInterfaceType::restaurantCafe);
        QCOMPARE(TaxSettingsStorage::load(*p.store, account), TaxSettingsSnapshot{});

        // The values saved from here on all differ from the defaults, so the reads after them can
        // pass only if the save replaced the value of the wrong kind.
        runTask(TableManagementStorage::saveEnabled(p.store, account, false));
        runTask(ToppingSettingsStorage::saveManagementEnabled(p.store, account, false));
        runTask(StoreSalesInterfaceStorage::save(p.store, account, StoreSalesInterfaceType::fashionRetail));
        const TaxSettingsSnapshot tax{false, false, 5.0, TaxCalculationMethod::inclusive};
        runTask(TaxSettingsStorage::save(p.store, account, tax));
        QVERIFY(!TableManagementStorage::loadEnabled(*p.store, account, std::nullopt));
        QVERIFY(!ToppingSettingsStorage::loadManagementEnabled(*p.store, account));
        QCOMPARE(StoreSalesInterfaceStorage::load(*p.store, account), StoreSalesInterfaceType::fashionRetail);
        QCOMPARE(TaxSettingsStorage::load(*p.store, account), tax);
    }

    void refusedWriteFailsTheSave() {
        RefusingPrefs p;
        const Key key = QStringLiteral("k");
        QVERIFY(fails(TableManagementStorage::saveEnabled(p.store, key, false)));
        QVERIFY(fails(StoreSalesInterfaceStorage::save(p.store, key, StoreSalesInterfaceType::fashionRetail)));
        // The snapshot holds nothing but defaults, and the save must still try to write and fail;
        // skipping it as unchanged would hide the refusal.
        QVERIFY(fails(TaxSettingsStorage::save(p.store, key, TaxSettingsSnapshot{})));
        QVERIFY(fails(ToppingSettingsStorage::saveManagementEnabled(p.store, key, false)));
    }
};

QEV_TEST_CLASS(SettingsStoragesTest)

#include "test_settings_storages.moc"
