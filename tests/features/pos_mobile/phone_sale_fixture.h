#pragma once

// The whole app at phone width on the sale screen's phone form, with its product list, orders
// pane and order sheet, and the real dialogs and payment sheet.

#include "../pos_screen/order_dialogs_fixture.h"
#include "mobile_app_fixture.h"

#include "features/pos/presentation/widgets/mobile_order_sheet.h"
#include "features/pos/presentation/widgets/mobile_orders_pane.h"
#include "features/printing/data/print_settings_providers.h"

namespace qev::testsupport {

struct PhoneSale : MobilePosApp {
    MobileProductList *products() const { return shown<MobileProductList>(); }
    MobileOrdersPane *orders() const { return shown<MobileOrdersPane>(); }
    MobileOrderSheet *sheet() const { return shown<MobileOrderSheet>(); }
    template<typename T = QWidget>
    T *inSheet(const QString &name) const {
        return sheet() ? sheet()->findChild<T *>(name) : nullptr;
    }
    QList<FakeRequest> invoicePosts() { return fake().requestsTo("POST", QStringLiteral("/api/invoice")); }
    void clickProductRow(const QString &name) {
        MobileProductList *list = products();
        QVERIFY(list);
        QTRY_COMPARE(list->shownState(), QString("list"));
        const qsizetype at = list->rowNames().indexOf(name);
        QVERIFY2(at >= 0, qPrintable(name));
        const QModelIndex row = list->view()->listModel()->index(int(at));
        list->view()->scrollTo(row);
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->view()->visualRect(row).center());
    }
    // Pays the order on the open sheet in cash, with the amount due.
    void payCash() {
        QTest::mouseClick(inSheet<QPushButton>("payButton"), Qt::LeftButton);
        PaymentSheet *payment = nullptr;
        QTRY_VERIFY((payment = shown<PaymentSheet>()) != nullptr);
        QVERIFY(payment->asBottomSheet());
        QTRY_VERIFY(focusedInWindow(payment->cashField()));
        QTest::keyClick(payment->cashField(), Qt::Key_Return);
    }
};

} // namespace qev::testsupport
