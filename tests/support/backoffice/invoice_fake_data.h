#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace qev {

// The invoices the fake back office lists (`fake.state().feature<FakeInvoiceData>()`): the rows
// put here, and those the sale made through POST /api/invoice. The switches play the reply shapes
// the back office is known to send.
struct FakeInvoiceData {
    QHash<int, QList<QJsonObject>> rowsByAccount; // invoice rows as the back office keeps them

    bool amountsAsText = false;       // every amount, and the store id, as text ("150000")
    bool nestedData = false;          // the search's rows under "data"."data", with "count"
    bool snakeCaseLines = false;      // line and payment keys in snake_case rather than camelCase
    bool withoutRegisteredAt = false; // no "reg_dttm" in the rows
    // The home layout of every account: {"layout": [...], "widgets": [...]}; none answers an
    // empty layout.
    QJsonObject homeLayout;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    void add(int accountId, const QJsonObject &row) { rowsByAccount[accountId].append(row); }
};

namespace invoicefake {
// A paid invoice row of one line: the store, the code, when, the product, quantity and price.
QJsonObject paidRow(int locationId, const QString &id, const QDateTime &at, const QString &productName, double quantity,
                    qint64 price, int paymentType = 1);
// A search answer of `rows` invoices of the store (a megabyte or so for a thousand) whose
// connection ended half way through the body while the status and length said all was well: JSON
// that stops in the middle of a row.
QByteArray brokenSearchAnswer(int locationId, int rows);
} // namespace invoicefake

} // namespace qev
