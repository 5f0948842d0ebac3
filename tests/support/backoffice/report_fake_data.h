#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace qev {

// One sale as the report endpoints aggregate it: an invoice of one product line, optionally with
// one topping, taken by one member of staff and paid one way.
struct FakeReportSale {
    QString invoiceId;
    QDateTime at; // local time, as the back office keeps it
    int locationId = 0;
    QString productName;
    double quantity = 1;
    double amount = 0; // tax included
    double taxPercent = 0;
    QString staffName;
    QString customerName; // empty: a walk-in customer
    QString customerCode;
    int paymentType = 1; // 1 cash, 2 card, 3 voucher
    QString toppingId;   // empty: no topping
    QString toppingOptionId;
    QString toppingName;
    double toppingQuantity = 0;
    double toppingAmount = 0;
};

// The sales behind the report endpoints (`fake.state().feature<FakeReportData>()`), by account,
// and the reply shapes they play. The first products path ("report2-product") is not served, as
// by back offices that only know "report2-product-data", so the client's fallback runs.
struct FakeReportData {
    QHash<int, QList<FakeReportSale>> salesByAccount;

    bool numbersAsText = false; // every number of rows and totals as text ("150000")
    bool nestedData = false;    // rows, totals and counts under "data" (rows under "data"."data")
    QString refusal;            // not empty: every report and lookup answers "success": false with it

    void add(int accountId, const FakeReportSale &sale) { salesByAccount[accountId].append(sale); }
};

} // namespace qev
