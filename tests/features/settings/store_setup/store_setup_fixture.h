#pragma once

// The whole app over the demo café's back office with the owner in the first store, for the
// store setup screens (favourite menus, table layout, sales interface) and the areas and tables
// screens: opening them, answering their dialogs and reading what reached the back office.

#include "../settings_app_fixture.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/controllers/store_menu_config_controller.h"
#include "features/settings/presentation/screens/all_tables_screen.h"
#include "features/settings/presentation/screens/areas_list_screen.h"
#include "features/settings/presentation/screens/edit_area_screen.h"
#include "features/settings/presentation/screens/edit_table_screen.h"
#include "features/settings/presentation/screens/store_menu_config_screen.h"
#include "features/settings/presentation/screens/store_sales_interface_screen.h"
#include "features/settings/presentation/screens/store_setup_screen.h"
#include "features/settings/presentation/screens/store_table_layout_config_screen.h"
#include "features/settings/presentation/widgets/menu_slot_picker.h"
#include "features/settings/presentation/widgets/settings_list_row.h"
#include "features/settings/presentation/widgets/settings_record_editor_page.h"
#include "features/settings/presentation/widgets/settings_search_list_page.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace qev {

namespace testsupport {

struct StoreSetupApp : SettingsApp {
    static constexpr int kStore = democafe::firstStoreId;

    FakePosData &pos() { return s.f.fake.state().feature<FakePosData>(); }

    // The store's menus replaced: groups (id, name, position) and each group's items.
    void setMenus(const QList<QJsonObject> &groups, const QHash<QString, QList<QJsonObject>> &items) {
        store().favourites = groups;
        store().favouriteItems = items;
    }
    // The store's areas replaced: (id, name) with the given number of tables each ("<area> <n>").
    void setAreas(const QList<std::tuple<QJsonValue, QString, int>> &areas) {
        store().areas.clear();
        store().tablesByArea.clear();
        int position = 0;
        for (const auto &[id, name, tables] : areas) {
            ++position;
            store().areas.append({{"area_id", id}, {"area_name", name}, {"position", position}, {"disp_status", "1"}});
            const QString key = id.isString() ? id.toString() : QString::number(id.toInteger());
            QList<QJsonObject> rows;
            for (int t = 1; t <= tables; ++t)
                rows.append({{"table_id", QStringLiteral("%1-%2").arg(key).arg(t)},
                             {"table_name", QStringLiteral("%1 %2").arg(name).arg(t)},
                             {"position", t},
                             {"area_id", key}});
            store().tablesByArea.insert(key, rows);
        }
    }
    QStringList tableNames(const QString &areaId) {
        QStringList names;
        for (const QJsonObject &row : store().tablesByArea.value(areaId)) names << row.value("table_name").toString();
        return names;
    }

    StoreMenuConfigScreen *menu() const { return shown<StoreMenuConfigScreen>(); }
    StoreTableLayoutConfigScreen *layout() const { return shown<StoreTableLayoutConfigScreen>(); }
    StoreSetupEditorFrame *editor() const { return shown<StoreSetupEditorFrame>(); }

    // Opens the menu editor and waits until its groups and the selected group's items are in.
    [[nodiscard]] bool openMenu() {
        go(QStringLiteral("/home/settings/store-setup/menu-config"));
        return QTest::qWaitFor([this] { return menu() && menuSettled(); }, 15000);
    }
    bool menuSettled() const {
        const auto &state = menu()->controller()->state();
        return !state.groupsLoading && !state.itemsLoading && !state.saving && !menu()->isPicking();
    }
    [[nodiscard]] bool openLayout() {
        go(QStringLiteral("/home/settings/store-setup/table-layout"));
        return QTest::qWaitFor([this] { return layout() && layoutSettled(); }, 15000);
    }
    bool layoutSettled() const {
        return editor() && editor()->gridStates()->shownState() == QLatin1String("content") && !layout()->isSaving();
    }

    // The tiles' texts in order: "" for an empty slot or a free cell.
    QStringList tileNames() const {
        QStringList names;
        for (SetupTile *tile : editor()->grid()->tiles()) names << tile->name();
        return names;
    }
    int enabledTiles() const {
        int enabled = 0;
        for (SetupTile *tile : editor()->grid()->tiles()) enabled += tile->isEnabled() ? 1 : 0;
        return enabled;
    }
    QStringList tabNames() const {
        QStringList names;
        for (SetupTab *tab : editor()->tabBar()->tabs()) names << tab->text() + (tab->isSelected() ? "*" : "");
        return names;
    }
    void tapTab(int index) { QTest::mouseClick(editor()->tabBar()->tabs().at(index), Qt::LeftButton); }
    void doubleTapTab(int index) { QTest::mouseDClick(editor()->tabBar()->tabs().at(index), Qt::LeftButton); }
    void tapTile(int index) { QTest::mouseClick(editor()->grid()->tile(index), Qt::LeftButton); }

    // Answers the name dialog now open: `text` typed over the field, then `button` ("Save",
    // "Delete", "Cancel").
    [[nodiscard]] bool answerName(const QString &text, const QString &button = QStringLiteral("Save")) {
        // Generous: under a loaded machine a rename first reads the group's items.
        if (!QTest::qWaitFor([this] { return shown<QWidget>(QStringLiteral("nameDialog")); }, 15000)) return false;
        auto *field = shown<QLineEdit>(QStringLiteral("nameDialogField"));
        field->setText(text);
        auto *press = shown<QPushButton>(QStringLiteral("nameDialog") + button);
        if (!press) return false;
        QTest::mouseClick(press, Qt::LeftButton);
        return QTest::qWaitFor([this] { return !shown<QWidget>(QStringLiteral("nameDialog")); }, 15000);
    }
    [[nodiscard]] bool pickerOpen() {
        return QTest::qWaitFor([this] { return shown<MenuSlotPicker>() != nullptr; }, 10000);
    }

    // No message on screen or waiting: the next one shows at once.
    void clearSnackBars() {
        if (auto *host = s.app->findChild<SnackBarHost *>()) host->clear();
    }

    QList<FakeRequest> writes(const QByteArray &method, const QString &path) const {
        return s.f.fake.requestsTo(method, path);
    }
    // The body of the last request to `path` (a prefix when it ends with "*").
    QJsonObject lastBody(const QByteArray &method, const QString &path) const {
        const QList<FakeRequest> sent = writes(method, path);
        return sent.isEmpty() ? QJsonObject() : sent.last().jsonObject();
    }
};

inline QJsonObject favourite(const QJsonValue &id, const QString &name, const QJsonValue &position) {
    return {{"favourite_id", id}, {"favourite_name", name}, {"position", position}, {"color", "#ff0000"}};
}

inline QJsonObject menuItem(const QString &name, const QJsonValue &position) {
    QJsonObject row{{"item_id", name}, {"item_type", "2"}, {"item_name", name}, {"extra", 7}};
    if (!position.isUndefined()) row.insert("position", position);
    return row;
}

} // namespace testsupport

} // namespace qev
