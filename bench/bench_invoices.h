#pragma once

// The invoices the owner's benchmarks fill the fake back office with: paid ones of three lines.

#include "backoffice/demo_cafe.h"
#include "backoffice/invoice_fake_data.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace qev::bench {

// Invoice number `i` (ids from 1) of the demo café's first store, sold at `at`: three lines of
// the menu's four drinks, paid in cash or by card in turn.
inline QJsonObject threeLineInvoice(int i, const QDateTime &at) {
    static const char *const names[] = {"Cà phê sữa đá", "Trà đào cam sả", "Bánh croissant", "Sinh tố bơ"};
    QJsonObject row = invoicefake::paidRow(democafe::firstStoreId, QString::number(i + 1), at,
                                           QString::fromUtf8(names[i % 4]), 1 + i % 3, 25000, 1 + i % 2);
    QJsonArray lines = row.value(QStringLiteral("details")).toArray();
    for (int extra = 1; extra <= 2; ++extra) {
        QJsonObject line = lines.first().toObject();
        line.insert(QStringLiteral("invoice_detail_id"), QStringLiteral("%1-%2").arg(i).arg(extra + 1));
        line.insert(QStringLiteral("productName"), QString::fromUtf8(names[(i + extra) % 4]));
        line.insert(QStringLiteral("productId"), QString::number((i + extra) % 4));
        lines.append(line);
    }
    row.insert(QStringLiteral("details"), lines);
    return row;
}

} // namespace qev::bench
