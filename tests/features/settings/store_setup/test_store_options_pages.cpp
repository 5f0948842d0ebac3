/*
 * Checks the tax, topping and table management pages, whose choices are kept in the preferences
 * store rather than sent to the back office. The tests and the pages share the store given by
 * sharedPreferencesProvider. The tax and table management tests put values in through the storage
 * classes under the account's key, work the page, and read the result back the same way. Stored
 * values must be in place before the page opens, since it loads them then. The topping test
 * instead blocks the preferences file itself, to see how the page copes with a failed save.
 */
#include "core/storage/preferences_store.h"
#include "core/storage/storage_providers.h"
#include "features/pos/data/table_management_storage.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/data/tax_settings_storage.h"
#include "features/settings/presentation/screens/table_management_screen.h"
#include "features/settings/presentation/screens/tax_management_screen.h"
#include "features/settings/presentation/screens/topping_settings_screen.h"
#include "features/settings/presentation/shared/store_config_form_page.h"
#include "store_setup_fixture.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {

// Dereferences the current session, so it may be called only once app.start has run.
QString accountKey(StoreSetupApp &app) { return app.s.f.sessions()->currentSession()->config().accountKey; }

// Waits up to ten seconds for the page to finish loading and returns null if it does not, which
// the caller must check. The QTRY macros do not fit here: on failure they return without a value,
// and this function has to return a pointer.
TaxManagementScreen *openTax(StoreSetupApp &app) {
    app.go(QStringLiteral("/home/settings/tax-management"));
    if (!QTest::qWaitFor(
            [&] { return app.shown<TaxManagementScreen>() && !app.shown<TaxManagementScreen>()->isLoading(); }, 10000))
        return nullptr;
    return app.shown<TaxManagementScreen>();
}

} // namespace

// The tax, topping and table management pages over the preferences store.
class StoreOptionsPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The stored rate and method show; VAT off still checks and stores the rate; the stored
    // per-product switch goes back unchanged; a wider window stays open after saving.
    void taxSaves() {
        StoreSetupApp app;
        app.start(900, 800);
        const auto prefs = app.s.f.container->read(sharedPreferencesProvider);
        TaxSettingsSnapshot stored;
        // vatEnabled keeps its default, which is on: a single click on the switch below turns it
        // off.
        stored.perProduct = false;
        stored.ratePercent = 12.345;
        stored.method = TaxCalculationMethod::inclusive;
        runTask(TaxSettingsStorage::save(prefs, accountKey(app), stored));
        TaxManagementScreen *page = openTax(app);
        QVERIFY(page);
        // The field shows one decimal, 12.3 for the stored 12.345, while the store keeps the full
        // value.
        QCOMPARE(page->rateField()->text(), QStringLiteral("12.3"));
        QVERIFY(page->methodChoice(TaxCalculationMethod::inclusive)->isChecked());

        QTest::mouseClick(page->form()->enabledSwitch(), Qt::LeftButton);
        QVERIFY(!page->rateField()->isEnabled());
        // setText works on the disabled field too. "100,5" is read with a decimal comma as 100.5,
        // just over the limit of 100, so the save is refused.
        page->rateField()->setText(QStringLiteral("100,5"));
        QTest::mouseClick(page->form()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Nhập giá trị thuế hợp lệ (0–100)."));
        // Comparing the whole snapshot shows that the refused save left everything alone,
        // including the 12.345 and the VAT switch already turned off on the page.
        QCOMPARE(TaxSettingsStorage::load(*prefs, accountKey(app)), stored);

        app.clearSnackBars();
        page->rateField()->setText(QStringLiteral("7,5"));
        QTest::mouseClick(page->form()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã lưu cài đặt thuế."));
        const TaxSettingsSnapshot saved = TaxSettingsStorage::load(*prefs, accountKey(app));
        QCOMPARE(saved.vatEnabled, false);
        QCOMPARE(saved.perProduct, false);
        // "7,5" typed with a comma is stored as the number 7.5.
        QCOMPARE(saved.ratePercent, 7.5);
        QCOMPARE(saved.method, TaxCalculationMethod::inclusive);
        QVERIFY(app.shown<TaxManagementScreen>());
        QVERIFY(!page->isSaving());
    }

    // On a phone-wide window a saved tax page closes; 768 px keeps it open.
    void taxClosesOnMobile_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("closes");
        QTest::newRow("767") << 767 << true;
        QTest::newRow("768") << 768 << false;
    }
    void taxClosesOnMobile() {
        QFETCH(int, width);
        QFETCH(bool, closes);
        StoreSetupApp app;
        app.start(width, 800);
        // The settings hub is opened first and the tax page pushed on top, so that closing it has
        // a page to return to.
        app.go(QStringLiteral("/home/settings"));
        QTRY_VERIFY(app.hub());
        app.router().push(QStringLiteral("/home/settings/tax-management"));
        QTRY_VERIFY(app.shown<TaxManagementScreen>() && !app.shown<TaxManagementScreen>()->isLoading());
        QTest::mouseClick(app.shown<TaxManagementScreen>()->form()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã lưu cài đặt thuế."));
        QTRY_COMPARE(app.shown<TaxManagementScreen>() == nullptr, closes);
    }

    // With the store's parameter "0" the switch shows off whatever the account chose; a change
    // writes the account's choice at once.
    void tableManagementSwitch() {
        StoreSetupApp app;
        app.start(900, 800);
        app.chooseStore(democafe::firstStoreId, QStringLiteral("0"));
        const auto prefs = app.s.f.container->read(sharedPreferencesProvider);
        // The account's own choice is on, so an off switch can come only from the store's "0".
        runTask(TableManagementStorage::saveEnabled(prefs, accountKey(app), true));
        app.go(QStringLiteral("/home/settings/table-management"));
        QTRY_VERIFY(app.shown<TableManagementScreen>() && !app.shown<TableManagementScreen>()->isLoading());
        ToggleSwitch *toggle = app.shown<TableManagementScreen>()->managementSwitch();
        QVERIFY(!toggle->isChecked());
        app.chooseStore(democafe::firstStoreId, QString());
        // The switch still shows off, so this click turns it on and the next one turns it off. No
        // save button is involved; the writes end later, hence the waits.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        QTRY_VERIFY(TableManagementStorage::loadEnabled(*prefs, accountKey(app), std::nullopt));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(!TableManagementStorage::loadEnabled(*prefs, accountKey(app), std::nullopt));
    }

    // A preferences folder that refuses writes: the failure shows and the page can save again.
    void refusedPreferenceWrite() {
        StoreSetupApp app;
        app.start(900, 800);
        const auto prefs = app.s.f.container->read(sharedPreferencesProvider);
        app.go(QStringLiteral("/home/settings/topping"));
        QTRY_VERIFY(app.shown<ToppingSettingsScreen>() && !app.shown<ToppingSettingsScreen>()->isLoading());
        // A folder where the file goes: the atomic replace cannot land.
        QFile::remove(prefs->filePath());
        // The file has to be removed first, because mkpath cannot create a folder where a file of
        // that name exists.
        QVERIFY(QDir().mkpath(prefs->filePath()));
        ToppingSettingsScreen *page = app.shown<ToppingSettingsScreen>();
        // Unlike the table management page, this one is saved through its confirm button.
        QTest::mouseClick(page->managementSwitch(), Qt::LeftButton);
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(app.snackBar().startsWith(QStringLiteral("Lỗi: ")));
        QVERIFY(app.shown<ToppingSettingsScreen>());
        // Both failures begin with "Lỗi: ", so without clearing, the wait after the second click
        // would be met by the first message.
        app.clearSnackBars();
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(app.snackBar().startsWith(QStringLiteral("Lỗi: ")));

        // With the folder gone the path is free again, and the same open page can save the change
        // it still holds.
        QVERIFY(QDir(prefs->filePath()).removeRecursively());
        app.clearSnackBars();
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(app.snackBar(), QStringLiteral("Đã lưu cài đặt topping."));
        // A successful save closes this page even at a width of 900, where the tax page stays
        // open.
        QTRY_VERIFY(!app.shown<ToppingSettingsScreen>());
    }
};

QEV_TEST_CLASS(StoreOptionsPagesTest)

#include "test_store_options_pages.moc"
