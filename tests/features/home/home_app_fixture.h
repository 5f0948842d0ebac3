/*
 * Adds to the catalog fixture what the home tests need: invoices put into the fake back office,
 * lookups of the home widgets and a wait for a finished load. A test adds its invoices, starts the
 * app or sets a period, then calls waitForDashboard before it reads figures. The lookups give null
 * when nothing matches, so a test can also check that a part is absent.
 */
#pragma once

// The whole app over the demo café's back office, its owner signed in and working in the first
// store, landed on "/home".

#include "event_wait.h"
#include "../products/catalog_app_fixture.h"
#include "backoffice/invoice_fake_data.h"
#include "common_widgets/chart_slot.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/screens/home_screen.h"
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"

#include <QAbstractButton>
#include <QLabel>

namespace qev::testsupport {

struct HomeApp : CatalogApp {
    FakeInvoiceData &invoices() { return s.f.fake.state().feature<FakeInvoiceData>(); }
    // A paid invoice "HD<id>" of the first store.
    void addInvoice(const QString &id, const QDateTime &at, const QString &product = QStringLiteral("Bạc xỉu"),
                    double quantity = 1, qint64 price = 29000) {
        // The price is per unit: a quantity of 2 at 29000 adds 58.000đ to the period's sales.
        invoices().add(democafe::accountId,
                       invoicefake::paidRow(democafe::firstStoreId, id, at, product, quantity, price));
    }

    HomeScreen *home() const { return shown<HomeScreen>(); }
    OverviewDesktopDashboard *dashboard() const { return shown<OverviewDesktopDashboard>(); }
    template<typename T = QWidget>
    T *named(const QString &name) const {
        return shown<T>(name);
    }
    QString textOf(const QString &name) const {
        auto *label = named<QLabel>(name);
        // Keeps a missing label apart from one whose text is empty.
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Waits until the dashboard shows a loaded snapshot.
    [[nodiscard]] bool waitForDashboard() const {
        // Both checks are needed: the dashboard stays up during a reload, and after a failed first
        // load the controller is idle with no dashboard to read.
        return waitUntil(
            [&] {
                const auto controller = s.f.container->read(overviewControllerProvider);
                return dashboard() && !controller->state().isLoading();
            },
            15000);
    }
    void setPeriod(QDate from, QDate to) {
        applyOverviewDateFilter(*s.f.container, OverviewDatePreset::custom, OverviewDateRange{from, to});
    }
    void click(const QString &name) {
        auto *button = named<QAbstractButton>(name);
        // A failed check returns from this helper only; the calling test runs on.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace qev::testsupport
