#include "features/sales_history/data/dtos/invoice_dto.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"
#include "test_registry.h"

#include <QDateTime>
#include <QJsonObject>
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

    // Around the days the clocks change (where they do), a search's rows read straight into records
    // keep the times the row reader gives them, and the hub lists them newest first by instant.
    void timesAroundClockChanges_data() {
        QTest::addColumn<QString>("written");
        QTest::newRow("the evening before spring's change") << "2024-03-30 23:30:00";
        QTest::newRow("before the hour the clocks skip") << "2024-03-31 01:59:00";
        QTest::newRow("in the hour the clocks skip") << "2024-03-31 02:30:00";
        QTest::newRow("after the hour the clocks skip") << "2024-03-31 03:01:00";
        QTest::newRow("before the hour the clocks repeat") << "2024-10-27 01:45:00";
        QTest::newRow("in the hour the clocks repeat") << "2024-10-27 02:30:00";
        QTest::newRow("after the hour the clocks repeat") << "2024-10-27 03:10:00";
    }
    void timesAroundClockChanges() {
        QFETCH(QString, written);
        const QJsonObject row{{"disp_status", "2"}, {"invoice_date", written}, {"reg_dttm", written}};
        const Invoice direct = readInvoiceRecord(row);
        const Invoice read = InvoiceDto::fromJson(normalizeInvoiceResponse(row)).toDomain();
        QCOMPARE(direct.paidAt, read.paidAt);
        QCOMPARE(direct.createdAt, read.createdAt);
        if (direct.paidAt) QCOMPARE(direct.paidAt->toString(Qt::ISODate), read.paidAt->toString(Qt::ISODate));
    }

    void shownNewestFirstAcrossClockChanges() {
        // Every 20 minutes over the two days around each change, in an order of their own.
        QList<Invoice> invoices;
        for (const QDate day : {QDate(2024, 3, 30), QDate(2024, 10, 26)}) {
            const qint64 start = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
            for (int i = 0; i < 3 * 24 * 3; ++i) {
                Invoice invoice;
                invoice.id = QString::number(invoices.size());
                invoice.status = InvoiceStatus::paid;
                const qint64 at = start + qint64((i * 37) % (3 * 24 * 3)) * 20 * 60 * 1000;
                invoice.paidAt = QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime);
                invoices.append(invoice);
            }
        }
        const QList<Invoice> shown = shownInvoices(invoices);
        QCOMPARE(shown.size(), invoices.size());
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY2(shown[i - 1].paidAt->toMSecsSinceEpoch() > shown[i].paidAt->toMSecsSinceEpoch(),
                     qPrintable(shown[i].paidAt->toString(Qt::ISODate)));
        // Found in that order already, they are shown as found, not copied.
        QVERIFY(shownInvoices(shown).isSharedWith(shown));
    }
};

QEV_TEST_CLASS(InvoiceHoursTest)
#include "test_invoice_hours.moc"
