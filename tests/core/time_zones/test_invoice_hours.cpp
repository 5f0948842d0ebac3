#include "features/sales_history/data/dtos/invoice_dto.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"
#include "test_registry.h"

#include <QDateTime>
#include <QTest>

using namespace qev;
using namespace qev::saleshistory;

// An invoice time written with its zone ("…Z", "+07:00") falls in the hour of the zone CTest sets in
// TZ on the sales history's report tab, as it does in the list and on the dashboard.
class InvoiceHoursTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportTabBucketsByLocalHour_data() {
        QTest::addColumn<QString>("written");
        QTest::newRow("UTC") << "2024-03-05T02:30:00Z";
        QTest::newRow("with an offset") << "2024-03-05T09:30:00+07:00";
        QTest::newRow("local, no zone") << "2024-03-05 09:30:00";
    }
    void reportTabBucketsByLocalHour() {
        QFETCH(QString, written);
        const QJsonObject row{{"invoice_id", "1"},
                              {"disp_status", "2"},
                              {"amount", 50000},
                              {"invoice_date", written},
                              {"reg_dttm", written}};
        const Invoice invoice = InvoiceDto::fromJson(normalizeInvoiceResponse(row)).toDomain();
        QVERIFY(invoice.paidAt);
        const int localHour = invoice.paidAt->toLocalTime().time().hour();
        const InvoiceReportFigures figures = invoiceReportFigures({invoice});
        QCOMPARE(figures.hourBuckets[size_t(localHour)], Money(50000));
        QCOMPARE(figures.total, Money(50000));
    }
};

QEV_TEST_CLASS(InvoiceHoursTest)
#include "test_invoice_hours.moc"
