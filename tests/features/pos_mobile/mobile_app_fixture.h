/*
 * Drives the phone form of a running app: it opens the window at phone size, finds widgets by
 * object name, clicks them and waits for the effect. The widget lookups start from mobile(), which
 * asks for the form shown at that moment, so a test calls openMobile() or openAtTables() before
 * the action helpers. Accessors that test for the form give null or an empty value without it,
 * while the calculator helpers need the pane to exist already. State sits in the app and the
 * inherited fixture, since the struct adds only two constants.
 */
#pragma once

// The whole app over the demo café's back office at phone width, on the sale screen's phone form.

#include "../pos_screen/table_pos_app_fixture.h"
#include "core/account/account_storage.h"
#include "core/account/pos_store_scope.h"
#include "features/pos/data/table_management_storage.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/screens/table_pos_mobile_form.h"
#include "features/pos/presentation/widgets/calculator_pane.h"
#include "features/pos/presentation/widgets/mobile_filter_sheets.h"
#include "features/pos/presentation/widgets/mobile_product_list.h"
#include "features/pos/presentation/widgets/mobile_tables_pane.h"
#include "run_task.h"

#include <QToolButton>

namespace qev::testsupport {

struct MobilePosApp : TablePosApp {
    static inline const QString secondArea = QStringLiteral("101002");
    static inline const QString gardenArea = QStringLiteral("101003");

    void openMobile(int width = 400, int height = 800) {
        open(width, height);
        // The form can appear after open() returns, hence the polling for up to 15 seconds. A
        // failed QVERIFY leaves this function only, not the calling test.
        QVERIFY(QTest::qWaitFor([&] { return mobile() != nullptr; }, 15000));
    }
    // openMobile(), then the tables pane with its first area's tables.
    void openAtTables(int width = 400) {
        openMobile(width);
        // The pane can exist before its tiles do, so the wait asks for the pane, the first tile
        // and that tile's visibility together.
        QVERIFY(QTest::qWaitFor([&] { return mobile()->tablesPane() && tile(1) && tile(1)->isVisible(); }, 15000));
    }

    TablePosMobileForm *mobile() const { return shown<TablePosMobileForm>(); }
    MobileTablesPane *tablesPane() const { return mobile() ? mobile()->tablesPane() : nullptr; }
    CalculatorPane *calculator() const { return mobile() ? mobile()->calculatorPane() : nullptr; }
    template<typename T = QWidget>
    T *inForm(const QString &name) const {
        // Null when the form is not shown, and also when no descendant has both this name and type
        // T. The search covers the whole tree under the form.
        return mobile() ? mobile()->findChild<T *>(name) : nullptr;
    }
    QString title() const { return mobile() ? mobile()->titleText() : QString(); }
    QPushButton *payBar() const { return inForm<QPushButton>("mobilePayBar"); }
    QLineEdit *mobileSearch() const { return inForm<QLineEdit>("mobileSearchField"); }
    QToolButton *filterButton() const { return inForm<QToolButton>("mobileFilterButton"); }
    QToolButton *menuButton() const { return inForm<QToolButton>("orderActionMenuButton"); }
    bool barsShown() const { return inForm("mobileSearchRow") && inForm("mobileSearchRow")->isVisible(); }
    // A button without the property yields an invalid QVariant, which reads as false.
    bool filterLit() const { return filterButton() && filterButton()->property("highlighted").toBool(); }
    const MobileSaleView &view() const { return controller()->mobileView(); }

    void tapNav(int index) {
        auto *item = inForm<QAbstractButton>(QStringLiteral("mobileNavItem_%1").arg(index));
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton);
        // Nav items and panes share one numbering: tapNav(2) clicks mobileNavItem_2 and waits
        // until shownPane() is 2, so the next step starts on the right pane.
        QTRY_COMPARE(mobile()->shownPane(), index);
    }
    void key(const QString &name) {
        auto *button = calculator()->findChild<QPushButton *>(QStringLiteral("calculatorKey_") + name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void keys(const QString &digits) {
        // One click per character: keys("25") presses calculatorKey_2, then calculatorKey_5. A key
        // whose name is longer than one character has to go through key().
        for (const QChar d : digits) key(QString(d));
    }
    QString amount() const { return calculator()->findChild<QLabel *>("calculatorAmount")->text(); }
    QLineEdit *calculatorName() const { return calculator()->findChild<QLineEdit *>("calculatorName"); }

    // Opens the filter sheet of the pane shown and waits for its rows.
    QWidget *openFilter(const QString &sheetName) {
        QTest::mouseClick(filterButton(), Qt::LeftButton);
        QWidget *sheet = nullptr;
        // The assignment inside the condition keeps the pointer found by the last poll. On a
        // timeout the caller gets null.
        if (!QTest::qWaitFor([&] { return (sheet = shown<QWidget>(sheetName)) != nullptr; }, 10000)) return nullptr;
        // The sheet can show before its rows are built; the "all" row serves as the sign that they
        // are there.
        if (!QTest::qWaitFor([&] { return sheet->findChild<MobileFilterOptionTile *>("mobileFilterOption_all"); },
                             10000))
            return nullptr;
        settleLayout();
        return sheet;
    }
    // The sheet's rows as "label" or "label ✓" for the chosen one.
    static QStringList optionRows(QWidget *sheet) {
        QStringList rows;
        for (auto *tile : sheet->findChildren<MobileFilterOptionTile *>())
            rows << tile->text() + (tile->isSelected() ? QStringLiteral(" ✓") : QString());
        return rows;
    }
    void chooseOption(QWidget *sheet, const QString &id) {
        // Closing may delete the sheet. QPointer then turns null, so the wait below accepts a
        // deleted sheet as well as a hidden one without touching freed memory.
        QPointer<QWidget> open = sheet;
        QTest::mouseClick(sheet->findChild<MobileFilterOptionTile *>(QStringLiteral("mobileFilterOption_") + id),
                          Qt::LeftButton);
        QTRY_VERIFY(!open || !open->isVisible());
    }

    // The store's table management switch, as the settings screen changes it.
    void setTableManagement(bool on) {
        AccountConfigChanges changes;
        changes.systemParameters = QJsonObject{
            {TableManagementStorage::parameterCode(), on ? QStringLiteral("1") : QStringLiteral("0")}};
        runTask(s.f.container->read(sessionManagerProvider)->saveAccountConfig(democafe::ownerId, changes));
        syncPosStoreScope(*s.f.container);
        // Comes last, after the save has finished, so that the provider's next read is computed
        // from the new value and not from a cached one.
        s.f.container->invalidate(tableManagementEnabledProvider);
    }

    // The table tiles the pane shows, by name, in order.
    QStringList tileNames() const {
        QStringList names;
        // Without a pane the list is empty, just as for a pane without tiles.
        if (MobileTablesPane *pane = tablesPane())
            for (TableTile *t : pane->tiles()) names << t->table().tableName;
        return names;
    }
};

} // namespace qev::testsupport
