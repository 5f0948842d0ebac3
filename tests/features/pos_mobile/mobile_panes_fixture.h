#pragma once

// The sale screen's phone-wide panes, each hosted over the running app's sale screen at 400 px
// with the screen's own controller and actions, over the demo café's back office.

#include "../pos_screen/order_dialogs_fixture.h"

#include "core/utils/async.h"
#include "features/pos/presentation/widgets/mobile_order_sheet.h"
#include "features/pos/presentation/widgets/mobile_orders_pane.h"
#include "features/pos/presentation/widgets/mobile_product_list.h"

#include <QPointer>

namespace qev {

namespace testsupport {

struct MobilePanesApp : OrderDialogsApp {
    static inline const QString firstAreaName = QStringLiteral("Tầng 1");
    static PosTable table(int number) {
        return PosTable{tableId(number), QStringLiteral("Bàn %1").arg(number), number};
    }

    // The app at 400 px on the sale screen.
    void openMobile() { open(400, 800); }

    // Puts `pane` in the sale screen's place, filling it; what the screen showed is hidden.
    template<typename W>
    W *host(W *pane) {
        QWidget *over = screen();
        for (QWidget *shownThere : over->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) shownThere->hide();
        pane->setParent(over);
        pane->setGeometry(over->rect());
        pane->show();
        pane->raise();
        return pane;
    }
    MobileProductList *productList() {
        return host(new MobileProductList(*s.f.container, controller(), screen()->actions()));
    }
    MobileOrdersPane *ordersPane() { return host(new MobileOrdersPane(*s.f.container, controller())); }

    // Makes the table current; its order's load runs on.
    void chooseTable(int number) {
        startDetached(controller()->handleTableSelected(firstArea, firstAreaName, table(number)),
                      QStringLiteral("Choosing a table"));
        QTRY_VERIFY(controller()->state().selectedTable().has_value());
    }
    // Adds a line straight through the controller and waits for its save.
    void addLine(const QString &name, double price, int quantity = 1, const QString &unit = QStringLiteral("Ly"),
                 const QString &code = QString()) {
        PosOrderItem item;
        item.productId = QStringLiteral("1015") + QString::number(qHash(name) % 100);
        item.productName = name;
        item.productCode = code;
        item.productType = QStringLiteral("1");
        item.unitName = unit;
        item.unitPrice = Money::fromAmount(price);
        item.quantity = quantity;
        const qsizetype before = controller()->state().orderItems().size();
        runTask(controller()->handleProductAdded(item));
        QCOMPARE(controller()->state().orderItems().size(), before + 1);
    }
    QStringList orderLineNames() const {
        QStringList names;
        for (const PosOrderItem &item : controller()->state().orderItems())
            names << QStringLiteral("%1 x%2").arg(item.productName).arg(item.quantity);
        return names;
    }

    // Opens the order sheet as the form does; the task runs on until the sheet closes.
    MobileOrderSheet *openSheet(std::shared_ptr<TablePosActions> actions = nullptr) {
        startDetached(showMobileOrderSheet(screen(), *s.f.container, controller(),
                                           actions ? std::move(actions) : screen()->actions()),
                      QStringLiteral("Showing the order sheet"));
        MobileOrderSheet *sheet = nullptr;
        if (!QTest::qWaitFor([&] { return (sheet = shown<MobileOrderSheet>()) != nullptr; }, 5000)) return nullptr;
        return sheet;
    }
    MobileOrderSheet *sheet() const { return shown<MobileOrderSheet>(); }
    template<typename T = QWidget>
    T *inSheet(const QString &name) const {
        return sheet() ? sheet()->findChild<T *>(name) : nullptr;
    }
    // The sheet's lines as "name | subtitle | x<quantity> | total".
    QStringList sheetLines() const { return sheet() ? cardLines(sheet()->panel()) : QStringList(); }
};

} // namespace testsupport

} // namespace qev
