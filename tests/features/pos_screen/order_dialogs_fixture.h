#pragma once

// The sale screen with its real dialogs and payment sheet, over the demo café's back office.

#include "event_wait.h"
#include "table_pos_app_fixture.h"

#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "common_widgets/modal_overlay.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/widgets/customer_picker_dialog.h"
#include "features/pos/presentation/widgets/order_item_edit_dialog.h"
#include "features/pos/presentation/widgets/order_note_dialog.h"
#include "features/pos/presentation/widgets/payment_sheet.h"
#include "features/pos/presentation/widgets/surcharge_dialog.h"
#include "features/pos/presentation/widgets/transfer_table_dialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QToolButton>

namespace qev {

namespace testsupport {

// The widget its window gives the keyboard to (whether or not the window is active: the offscreen
// platform does not activate the window again after a pop-up menu closed).
inline bool focusedInWindow(QWidget *widget) { return widget && widget->window()->focusWidget() == widget; }

struct OrderDialogsApp : TablePosApp {
    template<typename T = QWidget>
    T *panelChild(const QString &name) const {
        return panel() ? panel()->findChild<T *>(name) : nullptr;
    }
    // Bàn `table` with one Bạc xỉu of the default size (29.000đ), saved on the back office.
    void orderOneLine(int table = 1, int width = 1280) {
        openAtTable(table, width);
        addProduct("Bạc xỉu");
        QEV_TRY_COMPARE(ordersOfTable(table).size(), 1);
    }
    // Opens the order menu and clicks its entry.
    void chooseFromMenu(const QString &entry) {
        QTest::mouseClick(panelChild<QToolButton>("orderActionMenuButton"), Qt::LeftButton);
        QWidget *menu = nullptr;
        QEV_TRY_VERIFY((menu = QApplication::activePopupWidget()) != nullptr);
        auto *button = menu->findChild<QPushButton *>("orderMenuEntry_" + entry);
        QVERIFY2(button, qPrintable(entry));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    template<typename T>
    T *dialogChild(QWidget *dialog, const QString &name) const {
        return dialog ? dialog->findChild<T *>(name) : nullptr;
    }
    // The dimmed layer the topmost dialog or sheet sits on.
    ModalOverlay *overlay() const {
        ModalOverlay *top = nullptr;
        for (ModalOverlay *o : s.app->findChildren<ModalOverlay *>())
            if (o->isVisible()) top = o;
        return top;
    }
    // A click on the dimmed area, away from the dialog.
    void clickBarrier() {
        ModalOverlay *o = overlay();
        QVERIFY(o);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(4, 4));
    }

    QList<FakeRequest> updates() { return fake().requestsTo("PUT", QStringLiteral("/api/order/*")); }
    QList<FakeRequest> invoicePosts() { return fake().requestsTo("POST", QStringLiteral("/api/invoice")); }
    QList<FakeRequest> customerSearches() {
        return fake().requestsTo("POST", QStringLiteral("/api/customer/searchByNameAndPhone"));
    }
    // A pending order placed on the back office by another till, one line of `productName`.
    qint64 seedOrder(int table, qint64 productId, const QString &productName, int quantity, double price) {
        const qint64 id = store().nextOrderId++;
        store().orders.insert(id, QJsonObject{{"order_id", id},
                                              {"order_code", QStringLiteral("DH.%1").arg(id)},
                                              {"ref_transaction_code", QJsonValue::Null},
                                              {"table_id", tableId(table).toLongLong()},
                                              {"area_id", firstArea.toLongLong()},
                                              {"customer_id", QJsonValue::Null},
                                              {"description", ""},
                                              {"details", QJsonArray{QJsonObject{{"product_id", productId},
                                                                                 {"product_name", productName},
                                                                                 {"unit_name", "Ly"},
                                                                                 {"quantity", quantity},
                                                                                 {"price", price},
                                                                                 {"amount", price * quantity},
                                                                                 {"reduction_amount", 0}}}}});
        return id;
    }
};

} // namespace testsupport

} // namespace qev
