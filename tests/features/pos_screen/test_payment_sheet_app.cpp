#include "live_theme_check.h"
#include "order_dialogs_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "core/utils/async.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/controllers/payment_controller.h"
#include "features/printing/data/print_settings_providers.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include <optional>

using namespace qev;
using namespace testsupport;

namespace {

// Sees the first Paint event `widget` gets after reset(), and whether the bar's timer ran then.
struct FirstPaint : QObject {
    explicit FirstPaint(QWidget *widget) : m_timer(widget->findChild<QTimer *>("snackBarTimer")) {
        widget->installEventFilter(this);
    }
    void reset() { seen = false; }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            timerRunning = m_timer->isActive();
        }
        return QObject::eventFilter(watched, event);
    }
    bool seen = false;
    bool timerRunning = false;

private:
    QTimer *m_timer;
};

struct PaymentApp : OrderDialogsApp {
    // As the base's, with the receipt after payment switched off: these tests read the payment's
    // own message, which a print message would follow (the printing tests cover that).
    void orderOneLine(int table = 1, int width = 1280) {
        OrderDialogsApp::orderOneLine(table, width);
        withoutReceiptPrint();
    }
    PaymentSheet *sheet() const { return shown<PaymentSheet>(); }
    template<typename T>
    T *inSheet(const QString &name) const {
        return sheet() ? sheet()->findChild<T *>(name) : nullptr;
    }
    QPushButton *panelPay() const { return panelChild<QPushButton>("payButton"); }
    // "Thanh toán" on the panel, and the sheet open.
    void openSheet() {
        QTest::mouseClick(panelPay(), Qt::LeftButton);
        QTRY_VERIFY(sheet());
    }
    QJsonObject lastInvoice() { return invoicePosts().last().jsonObject(); }
};

} // namespace

// The payment sheet opened from the panel of the running app: cash by Enter, the cash field's
// typing rules, card, a total that moved, and a payment that hangs.
class PaymentSheetAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The amount due is pre-filled, focused and selected: Enter pays it in cash, once.
    void cashByEnter() {
        PaymentApp app;
        app.orderOneLine();
        const Money due = app.controller()->currentTotals().grandTotal;
        const QString dueText = NumberFormatter::formatNumber(due);
        app.openSheet();
        PaymentSheet *sheet = app.sheet();
        QCOMPARE(sheet->amountDue(), due);
        QVERIFY(!sheet->asBottomSheet());
        QCOMPARE(app.inSheet<QLabel>("paymentSheetAmount")->text(), dueText + " VND");
        QCOMPARE(app.inSheet<QLabel>("paymentSheetCaption")->text(), QString("Thanh toán đơn"));
        QTRY_VERIFY(focusedInWindow(sheet->cashField()));
        QCOMPARE(sheet->cashField()->selectedText(), dueText);
        QCOMPARE(sheet->statusText(), QString("Tiền thừa trả khách: 0đ"));
        QCOMPARE(sheet->quickAmountSelection().first(), true);
        QCOMPARE(app.inSheet<QLabel>("paymentSheetCustomer")->text(), QString("Khách lẻ"));

        QTest::keyClick(sheet->cashField(), Qt::Key_Return);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), 1);
        const QJsonObject invoice = app.lastInvoice();
        QCOMPARE(invoice.value("paymentType").toInt(), 1);
        QCOMPARE(invoice.value("payAmount").toDouble(), due.toDouble());
        QCOMPARE(invoice.value("changeAmount").toDouble(), 0.0);
        QTRY_VERIFY(app.panelLines().isEmpty());
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán tiền mặt thành công"));
        QVERIFY(!app.panelPay()->isEnabled());
        QCOMPARE(app.invoicePosts().size(), 1);
    }

    // Only digits, regrouped; too little cash is refused; a chip fills its amount.
    void cashTyping() {
        PaymentApp app;
        app.orderOneLine();
        const Money due = app.controller()->currentTotals().grandTotal; // with the store's VAT
        app.openSheet();
        PaymentSheet *sheet = app.sheet();
        QTRY_VERIFY(focusedInWindow(sheet->cashField()));
        const QList<Money> chips = quickAmounts(due);
        QCOMPARE(sheet->quickAmounts(), chips);
        QVERIFY(chips.size() >= 3);

        QTest::keyClicks(sheet->cashField(), "a1b2,3x45");
        QCOMPARE(sheet->cashField()->text(), QString("12.345"));
        QCOMPARE(sheet->statusText(), "Số tiền còn thiếu: " + formatVnd(due - 12345));
        QVERIFY(!sheet->quickAmountSelection().contains(true));
        QTest::keyClick(sheet->cashField(), Qt::Key_Return);
        QTRY_COMPARE(app.s.snackBarText(), QString("Số tiền chưa đủ để thanh toán."));
        QVERIFY(app.sheet());

        sheet->cashField()->selectAll();
        QTest::keyClick(sheet->cashField(), Qt::Key_Backspace);
        QCOMPARE(sheet->cashField()->text(), QString());
        QCOMPARE(sheet->statusText(), "Số tiền còn thiếu: " + formatVnd(due));
        QTest::keyClicks(sheet->cashField(), "9999999999999999999");
        QCOMPARE(sheet->cashField()->text(), QString("0"));

        QTest::mouseClick(app.inSheet<QPushButton>("quickAmount_2"), Qt::LeftButton);
        QCOMPARE(sheet->cashField()->text(), NumberFormatter::formatNumber(chips.at(2)));
        QCOMPARE(sheet->quickAmountSelection().indexOf(true), 2);
        QCOMPARE(sheet->quickAmountSelection().count(true), 1);
        QCOMPARE(sheet->statusText(), "Tiền thừa trả khách: " + formatVnd(chips.at(2) - due));
        QCOMPARE(app.invoicePosts().size(), 0); // the refused attempt sent nothing
        QTest::mouseClick(app.inSheet<QPushButton>("paymentCashPay"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), 1);
        QCOMPARE(app.lastInvoice().value("cashAmount").toDouble(), chips.at(2).toDouble());
        QCOMPARE(app.lastInvoice().value("changeAmount").toDouble(), (chips.at(2) - due).toDouble());
    }

    // The back office cannot be reached at payment: the invoice waits in the outbox, the sale is
    // done for the cashier and the table starts empty again.
    void backOfficeDown() {
        PaymentApp app;
        app.orderOneLine();
        app.openSheet();
        app.fake().failAlways("POST", "/api/invoice", FakeFault::drop());
        QTest::keyClick(app.sheet()->cashField(), Qt::Key_Return);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QVERIFY(app.panelLines().isEmpty());
        QVERIFY(!app.invoicePosts().isEmpty()); // tried at once, then queued
    }

    // With the default settings (receipt after payment on) and no receipt printer chosen, the
    // payment's outcome stays on screen and is announced; the printer hint comes after it, not in
    // its place. Online and with the invoice queued for later.
    void outcomeStaysBeforeThePrinterHint_data() {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("online") << false << "Thanh toán tiền mặt thành công";
        QTest::newRow("queued") << true << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
    }
    void outcomeStaysBeforeThePrinterHint() {
        QFETCH(bool, queued);
        QFETCH(QString, outcome);
        const QString hint = "Chọn máy in hóa đơn trong Cài đặt > In hóa đơn.";
        PaymentApp app;
        app.OrderDialogsApp::orderOneLine();
        if (queued) app.fake().failAlways("POST", "/api/invoice", FakeFault::drop());
        QSignalSpy reported(&PaymentController::forSale(*app.s.f.container, *app.controller()),
                            &PaymentController::messageReported);
        // The outcome's four seconds run from the first frame that paints it, not from the call
        // that put it up: no time runs before that frame, all of it after.
        auto *bar = SnackBarHost::of(app.s.app.get());
        auto *timer = bar->findChild<QTimer *>("snackBarTimer");
        QVERIFY(timer);
        std::optional<bool> runningWhenShown;
        connect(bar, &SnackBarHost::messageShown, this, [&](const QString &text) {
            if (text == outcome) runningWhenShown = timer->isActive();
        });
        FirstPaint painted(bar);
        app.openSheet();
        painted.reset();
        QTest::keyClick(app.sheet()->cashField(), Qt::Key_Return);
        QTRY_COMPARE(app.s.snackBarText(), outcome);
        QCOMPARE(runningWhenShown, std::optional<bool>(false));
        QTRY_VERIFY(painted.seen);
        QVERIFY(!painted.timerRunning);
        QVERIFY(timer->isActive());
        QVERIFY2(timer->remainingTime() >= 3900 && timer->interval() >= 4000,
                 qPrintable(QString::number(timer->remainingTime())));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(node->role(), QAccessible::AlertMessage);
        QCOMPARE(node->text(QAccessible::Name), outcome);

        // The automatic receipt found no printer and said so; the outcome stays what the cashier
        // reads...
        QTRY_COMPARE(reported.size(), 2);
        QCOMPARE(reported.last().first().toString(), hint);
        QCOMPARE(app.s.snackBarText(), outcome);
        QVERIFY(bar->isVisible());
        // ...and the hint follows once its time is up (run out at once here).
        timer->start(0);
        QTRY_COMPARE(app.s.snackBarText(), hint);
    }

    // The theme switched while the sale screen is open, as the theme menu does it: the screen with
    // its lines and then the payment sheet, at each size, and the configurator repaint readable in
    // every theme offered.
    void readableAfterALiveThemeSwitch() {
        PaymentApp app;
        app.orderOneLine();
        QStringList problems;
        const auto read = [&](const QString &what, const QStringList &lines) {
            for (const QString &line : lines) problems << what + QStringLiteral(": ") + line;
        };
        read(QStringLiteral("sale screen"), layoutProblemsAtEachSizeSwitchingLive(app.s.app.get()));
        app.resize(1280);
        app.clickProduct(QStringLiteral("Bạc xỉu"));
        QTRY_VERIFY(app.configurator());
        settleLayout();
        read(QStringLiteral("configurator"), lowContrastAfterLiveSwitch(app.s.app.get(), app.configurator()));
        QTest::keyClick(app.overlay(), Qt::Key_Escape);
        QTRY_VERIFY(!app.configurator());
        // The sheet as it opens at each width: a dialog, or rising from the bottom on a phone.
        const QPointer<SaleOrderController> sale(app.controller());
        read(QStringLiteral("payment sheet"), layoutProblemsAtEachSizeSwitchingLive(app.s.app.get(), [&](QSize) {
                 if (PaymentSheet *open = app.sheet()) closeModal(open);
                 QTRY_VERIFY(!app.sheet());
                 startDetached(showTablePosPaymentSheet(app.s.app.get(), sale, false), QStringLiteral("The sheet"));
                 QTRY_VERIFY(app.sheet());
                 settleLayout();
             }));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // A dark theme chosen before the sale screen opens, after a restart or switched live: the
    // configurator and the payment sheet come up in it, their headings and amounts readable.
    void readableWhenOpenedInADarkTheme_data() {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("restarted");
        for (const char *id : {"dark", "cosmic_purple_dark"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 restarted").arg(id))) << QString(id) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 switched").arg(id))) << QString(id) << false;
        }
    }
    void readableWhenOpenedInADarkTheme() {
        QFETCH(QString, themeId);
        QFETCH(bool, restarted);
        PaymentApp app;
        if (restarted) runTask(app.s.f.prefs->setString(QStringLiteral("selected_theme"), themeId));
        app.orderOneLine();
        const auto themes = app.s.f.container->read(appThemeControllerProvider);
        if (!restarted) {
            runTask(themes->changeTheme(themeId));
            runQueuedWork();
            QTRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        }
        QCOMPARE(themes->currentThemeId(), themeId);
        QStringList problems;
        const auto read = [&](const QString &what, const QStringList &lines) {
            for (const QString &line : lines) problems << what + QStringLiteral(": ") + line;
        };
        app.clickProduct(QStringLiteral("Bạc xỉu"));
        QTRY_VERIFY(app.configurator());
        settleLayout();
        read(QStringLiteral("configurator"), lowContrastTexts(app.s.app.get(), app.configurator()));
        QTest::keyClick(app.overlay(), Qt::Key_Escape);
        QTRY_VERIFY(!app.configurator());
        app.openSheet();
        settleLayout();
        read(QStringLiteral("payment sheet"), lowContrastTexts(app.s.app.get(), app.sheet()));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // The card tile pays the amount due whatever the cash field holds.
    void card() {
        PaymentApp app;
        app.orderOneLine();
        const Money due = app.controller()->currentTotals().grandTotal;
        app.openSheet();
        app.sheet()->cashField()->clear();
        QTest::mouseClick(app.inSheet<QWidget>("paymentCardTile"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), 1);
        QCOMPARE(app.lastInvoice().value("paymentType").toInt(), 2);
        QCOMPARE(app.lastInvoice().value("payAmount").toDouble(), due.toDouble());
        QCOMPARE(app.lastInvoice().value("cashAmount").toDouble(), 0.0);
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán bằng thẻ thành công"));
    }

    // The order's total moved while the sheet was open: the payment is refused and the sheet
    // shows the new amount, which Enter then pays.
    void totalMovedWhileOpen() {
        PaymentApp app;
        app.orderOneLine();
        const Money due = app.controller()->currentTotals().grandTotal;
        app.openSheet();
        app.controller()->applyOrderSurcharge(10000, 0);
        QTest::keyClick(app.sheet()->cashField(), Qt::Key_Return);
        QTRY_COMPARE(app.sheet()->amountDue(), due + 10000);
        QVERIFY(app.s.snackBarText().startsWith("Thành tiền đã thay đổi"));
        QCOMPARE(app.sheet()->cashField()->text(), NumberFormatter::formatNumber(due + 10000));
        QCOMPARE(app.inSheet<QLabel>("paymentSheetAmount")->text(),
                 NumberFormatter::formatNumber(due + 10000) + " VND");
        QVERIFY(!app.sheet()->isPaying());
        QCOMPARE(app.invoicePosts().size(), 0);
        QTRY_VERIFY(focusedInWindow(app.sheet()->cashField()));
        QTest::keyClick(app.sheet()->cashField(), Qt::Key_Return);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), 1);
        QCOMPARE(app.lastInvoice().value("amount").toDouble(), (due + 10000).toDouble());
    }

    // While the invoice is on its way nothing closes the sheet or starts a second payment; once
    // it is answered the sheet closes and there is one invoice.
    void invoiceStalled() {
        PaymentApp app;
        app.orderOneLine();
        app.fake().failNext("POST", "/api/invoice", FakeFault::stall());
        app.openSheet();
        PaymentSheet *sheet = app.sheet();
        QTRY_VERIFY(focusedInWindow(sheet->cashField()));
        QTest::keyClick(sheet->cashField(), Qt::Key_Return);
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        QVERIFY(sheet->isPaying());
        QVERIFY(!app.inSheet<QPushButton>("paymentCashPay")->isEnabled());
        QVERIFY(app.inSheet<ProgressSpinner>("paymentCashSpinner")->isVisible());
        QVERIFY(!app.inSheet<QToolButton>("paymentSheetClose")->isEnabled());
        QVERIFY(!sheet->cashField()->isEnabled());
        QVERIFY(!app.inSheet<QWidget>("paymentVoucherTile")->isEnabled());
        QVERIFY(!app.panelPay()->isEnabled());

        QTest::keyClick(app.overlay(), Qt::Key_Escape);
        app.clickBarrier();
        QTest::mouseClick(app.inSheet<QWidget>("paymentCardTile"), Qt::LeftButton);
        QTest::mouseClick(app.panelPay(), Qt::LeftButton);
        QCOMPARE(app.shown<PaymentSheet>(), sheet);
        QCOMPARE(app.s.app->findChildren<PaymentSheet *>().size(), 1);

        app.fake().releaseStalled();
        QTRY_VERIFY(!app.sheet());
        QTRY_VERIFY(app.panelLines().isEmpty());
        QTRY_COMPARE(app.s.snackBarText(), QString("Thanh toán tiền mặt thành công"));
        QCOMPARE(app.invoicePosts().size(), 1);
    }

    // The window closes while the invoice is on its way: the sale is still recorded once and
    // its pending order deleted after it, with no sheet or page left to tell.
    void windowClosedWhilePaying() {
        PaymentApp app;
        app.orderOneLine();
        const qint64 orderId = app.ordersOfTable(1).first().value("order_id").toInteger();
        app.fake().failNext("POST", "/api/invoice", FakeFault::stall());
        app.openSheet();
        QTest::keyClick(app.sheet()->cashField(), Qt::Key_Return);
        QTRY_COMPARE(app.fake().stalledCount(), 1);
        app.s.app.reset();
        app.fake().releaseStalled();
        QTRY_COMPARE(app.fake().requestsTo("DELETE", QString("/api/order/%1").arg(orderId)).size(), 1);
        QCOMPARE(app.invoicePosts().size(), 1);
        const QList<FakeRequest> deletion = app.fake().requestsTo("DELETE", "/api/order/*");
        QVERIFY(deletion.last().sequence > app.invoicePosts().last().sequence);
    }

    // Escape closes the sheet before any payment and nothing is recorded; the order stays.
    void dismissedBeforePaying() {
        PaymentApp app;
        app.orderOneLine();
        app.openSheet();
        QTest::keyClick(app.overlay(), Qt::Key_Escape);
        QTRY_VERIFY(!app.sheet());
        app.openSheet();
        QTest::mouseClick(app.inSheet<QToolButton>("paymentSheetClose"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        QCOMPARE(app.panelLines().size(), 1);
        QVERIFY(app.panelPay()->isEnabled());
        // A later payment is the first one.
        app.openSheet();
        QTest::mouseClick(app.inSheet<QWidget>("paymentVoucherTile"), Qt::LeftButton);
        QTRY_VERIFY(!app.sheet());
        QTRY_COMPARE(app.invoicePosts().size(), 1);
        QCOMPARE(app.lastInvoice().value("paymentType").toInt(), 3);
    }
};

QEV_TEST_CLASS(PaymentSheetAppTest)
#include "test_payment_sheet_app.moc"
