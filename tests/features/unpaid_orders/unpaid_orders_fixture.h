#pragma once

// The whole app over the demo café's back office, its owner signed in and working in the first
// store, with four pending orders seeded on the back office.

#include "../home/home_app_fixture.h"
#include "common_widgets/icon_line_edit.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pending_orders_store.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_lookup_tab.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_order_hierarchy_list.h"
#include "localization/app_locale.h"
#include "localization/localization_notifier.h"
#include "backoffice/fake_fault.h"
#include "run_task.h"

#include <QListView>

namespace qev::testsupport {

inline const QString pendingPath = QStringLiteral("/api/order/search-pending");

struct UnpaidApp : HomeApp {
    // What the sale screen was handed, in order.
    QList<PendingOpenOrder> handedOver;
    QObject listener;

    QString table(int n) const { return QString::number(democafe::firstStoreId * 1000 + 100 + n); }
    QString area(int n) const { return QString::number(democafe::firstStoreId * 1000 + n); }

    // Four pending orders of the first store, as the back office lists them:
    // 901 at Bàn 2 of Tầng 1, names in the row, 120.000;
    // 902 at Sân 1, only the table's id (the area and names come from the store's tables), 45.000,
    //     its time a moment in UTC;
    // 903 a walk-in order of Chị Mai without table or area, 30.000;
    // one at Bàn 7 of Tầng 2 without an order id and without a date, 5.000.
    void seedOrders() {
        PosStoreData &s = store();
        s.orders.insert(901, QJsonObject{{"order_id", 901},
                                         {"order_code", "DH.000901"},
                                         {"order_name", "Bàn 2 - trưa"},
                                         {"ref_transaction_code", QJsonValue::Null},
                                         {"area_id", area(1).toLongLong()},
                                         {"area_name", "Tầng 1"},
                                         {"table_id", table(2).toLongLong()},
                                         {"table_name", "Bàn 2"},
                                         {"amount", 120000},
                                         {"order_date", "2024-03-05 09:15:00"}});
        s.orders.insert(902, QJsonObject{{"order_id", 902},
                                         {"order_code", "DH.000902"},
                                         {"ref_transaction_code", QJsonValue::Null},
                                         {"table_id", table(11).toLongLong()},
                                         {"amount", 45000},
                                         {"order_date", "2024-03-04T12:00:00Z"}});
        s.orders.insert(903, QJsonObject{{"order_id", 903},
                                         {"order_code", "DH.000903"},
                                         {"customer_name", "Chị Mai"},
                                         {"ref_transaction_code", QJsonValue::Null},
                                         {"amount", 30000},
                                         {"order_date", "2024-03-05 10:00:00"}});
        s.orders.insert(904, QJsonObject{{"order_code", "DH.000904"},
                                         {"ref_transaction_code", QJsonValue::Null},
                                         {"area_id", area(2).toLongLong()},
                                         {"table_id", table(7).toLongLong()},
                                         {"amount", 5000}});
    }

    // Seeds the back office for a screen's layout rows before the start: "loaded" and "failed" hold
    // the four orders, "failed" refuses every search of them, "empty" holds none.
    void seedForState(const QString &state) {
        if (state != QLatin1String("empty")) seedOrders();
        if (state == QLatin1String("failed"))
            s.f.fake.failAlways("POST", pendingPath,
                                FakeFault::status(503, R"({"message":"Hệ thống đang bảo trì, vui lòng thử lại sau."})"));
    }

    void followHandOvers() {
        s.f.container->listen(pendingOpenOrderProvider, &listener, [this] {
            const auto notifier = s.f.container->read(pendingOpenOrderProvider);
            if (notifier->state()) handedOver << *notifier->state();
        });
    }

    std::optional<PendingOrdersSearchResult> pendingStore() const {
        return s.f.container->read(pendingOrdersStoreProvider)->state();
    }
    qsizetype pendingSearches() const { return s.f.fake.requestsTo("POST", pendingPath).size(); }

    void setEnglish(bool english) {
        runTask(s.f.container->read(localizationNotifierProvider)
                    ->changeLocale(english ? AppLocales::english() : AppLocales::vietnamese()));
    }

    UnpaidOrderHierarchyList *hierarchy() const { return named<UnpaidOrderHierarchyList>("unpaidHierarchyList"); }
    // "name count amount" of each shown area and table row, top to bottom.
    QStringList hierarchyRows() const {
        QStringList rows;
        UnpaidOrderHierarchyList *list = hierarchy();
        if (!list) return {QStringLiteral("<no list>")};
        for (auto *row : list->findChildren<unpaidorders::HierarchyRow *>())
            if (row->isVisible())
                rows << QStringLiteral("%1%2 %3 %4")
                            .arg(row->level() ? QStringLiteral("  ") : QString(), row->name(), row->countText(),
                                 row->amountText());
        return rows;
    }
    unpaidorders::OrderRow *orderRow(const QString &orderId) const {
        return named<unpaidorders::OrderRow>(QStringLiteral("unpaidOrder_") + orderId);
    }
    UnpaidLookupTab *lookup() const { return named<UnpaidLookupTab>("unpaidLookupTab"); }
    // The order codes the lookup lists, top to bottom.
    QStringList lookupTitles() const {
        QStringList titles;
        UnpaidLookupTab *tab = lookup();
        if (!tab) return {QStringLiteral("<no lookup>")};
        for (int row = 0; row < tab->model()->rowCount(); ++row)
            titles << tab->model()->index(row).data(UnpaidLookupListModel::titleRole).toString();
        return titles;
    }
    void clickLookupRow(int row) {
        QListView *list = lookup()->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
};

} // namespace qev::testsupport
