#include "features/home/domain/services/overview_aggregator.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_readers.h"
#include "core/utils/lenient_json.h"
#include "features/sales_history/data/dtos/invoice_dto.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace qev {

namespace {

struct AggProduct {
    QString name;
    double quantity = 0;
    Money amount;
};

bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

QJsonValue valueOrFallback(const QJsonObject &row, const QString &first, const QString &second) {
    const QJsonValue v = row.value(first);
    return isMissing(v) ? row.value(second) : v;
}

QString productIdFromDetail(const QJsonObject &line) {
    return json::textForm(valueOrFallback(line, QStringLiteral("productId"), QStringLiteral("product_id")));
}

QString nameFromDetail(const QJsonObject &line) {
    return json::textForm(valueOrFallback(line, QStringLiteral("productName"), QStringLiteral("product_name")))
        .trimmed();
}

double qtyFromDetail(const QJsonObject &line) {
    for (const char *key : {"quantity", "baseQuantity", "base_quantity"}) {
        const QJsonValue v = line.value(QLatin1String(key));
        if (!isMissing(v)) return json::lenientNumber(v);
    }
    return 0;
}

Money lineTotalFromDetail(const QJsonObject &line) {
    for (const char *key : {"amount", "issueAmount", "issue_amount"}) {
        const QJsonValue v = line.value(QLatin1String(key));
        if (v.isDouble()) return Money::fromAmount(v.toDouble());
        if (v.isString()) {
            if (const auto d = json::readDecimal(v.toString())) return Money::fromAmount(*d);
        }
    }
    return 0;
}

QString recentCode(const InvoiceDto &invoice) {
    if (invoice.invoiceNumber && !invoice.invoiceNumber->trimmed().isEmpty()) return invoice.invoiceNumber->trimmed();
    if (invoice.id && !invoice.id->isEmpty()) return QStringLiteral("#") + *invoice.id;
    return QStringLiteral("N/A");
}

bool byQuantityThenAmount(const OverviewTopProduct &a, const OverviewTopProduct &b) {
    if (a.quantity != b.quantity) return a.quantity > b.quantity;
    return a.amount > b.amount;
}

QList<OverviewTopProduct> bestFive(QList<OverviewTopProduct> products) {
    std::stable_sort(products.begin(), products.end(), byQuantityThenAmount);
    if (products.size() > 5) products.resize(5);
    return products;
}

// A text that begins with a date and an hour and minute, whatever follows.
std::optional<QDateTime> leadingLocalTime(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    const QDateTime local(date, time);
    if (!local.isValid()) return std::nullopt;
    return local;
}

} // namespace

std::optional<QDateTime> OverviewAggregator::invoiceTime(const InvoiceDto &invoice) {
    const QString text = (invoice.invoiceDate ? *invoice.invoiceDate : invoice.createdAt.value_or(QString())).trimmed();
    if (text.isEmpty()) return std::nullopt;
    std::optional<QDateTime> time = parseIsoDateTime(text);
    if (!time && text.contains(QLatin1Char(' '))) {
        QString withT = text;
        withT[withT.indexOf(QLatin1Char(' '))] = QLatin1Char('T');
        time = parseIsoDateTime(withT);
    }
    if (!time) time = leadingLocalTime(text);
    if (!time) return std::nullopt;
    return time->toLocalTime();
}

OverviewInvoiceStatus OverviewAggregator::invoiceStatus(const InvoiceDto &invoice) {
    if (invoice.status == QLatin1String("3")) return OverviewInvoiceStatus::cancelled;
    if (invoice.status == QLatin1String("2")) return OverviewInvoiceStatus::paid;
    if (invoice.paymentStatus == QLatin1String("2")) return OverviewInvoiceStatus::paid;
    if (invoice.amount > 0 && invoice.payAmount >= invoice.amount) return OverviewInvoiceStatus::paid;
    return OverviewInvoiceStatus::pending;
}

std::optional<OverviewTopProduct> OverviewAggregator::topProductFromReportRow(const QJsonObject &row) {
    const QString name =
        json::textForm(valueOrFallback(row, QStringLiteral("product_name"), QStringLiteral("productName"))).trimmed();
    if (name.isEmpty()) return std::nullopt;
    const double quantity = json::lenientNumber(row.value(QStringLiteral("quantity")));
    return OverviewTopProduct{name, quantity > 0 ? quantity : 0,
                              json::lenientMoney(row.value(QStringLiteral("amount")))};
}

QList<OverviewTopProduct> OverviewAggregator::mergeTopProductsByName(const QList<OverviewTopProduct> &products) {
    QList<OverviewTopProduct> merged;
    QHash<QString, qsizetype> index;
    for (const OverviewTopProduct &product : products) {
        const auto it = index.constFind(product.name);
        if (it == index.constEnd()) {
            index.insert(product.name, merged.size());
            merged.append(product);
        } else {
            merged[*it].quantity += product.quantity;
            merged[*it].amount += product.amount;
        }
    }
    return merged;
}

OverviewSnapshot OverviewAggregator::fromDtos(const QList<InvoiceDto> &invoices, qint64 openOrderCount,
                                              const std::optional<QList<OverviewTopProduct>> &reportTopProducts,
                                              Money openOrderAmount) {
    OverviewSnapshot s;
    QMap<int, Money> byHour;
    QList<AggProduct> products;
    QHash<QString, qsizetype> productIndex;
    // Where each invoice stands among the newest: its time read once as an instant, so that
    // ordering a month compares numbers, not local times (each of those a time-zone look-up).
    struct Newest {
        qint64 at = 0;
        bool dated = false;
        qsizetype index = 0;
        std::optional<QDateTime> time;
    };
    std::vector<Newest> newest;
    newest.reserve(size_t(invoices.size()));

    auto addTo = [](OverviewPaymentRow &row, Money amount) {
        ++row.count;
        row.amount += amount;
    };

    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const InvoiceDto &invoice = invoices.at(i);
        const std::optional<QDateTime> time = invoiceTime(invoice);
        if (time) byHour[time->time().hour()] += invoice.amount;

        if (!invoice.payments.isEmpty()) {
            for (const QJsonObject &line : invoice.payments) {
                const Money amount = json::lenientMoney(line.value(QStringLiteral("amount")));
                switch (invoicePaymentLineBucket(line)) {
                case InvoicePaymentLineBucket::cash: addTo(s.cashPayments, amount); break;
                case InvoicePaymentLineBucket::bank:
                case InvoicePaymentLineBucket::prepaid: addTo(s.cardTransferPayments, amount); break;
                case InvoicePaymentLineBucket::voucher: addTo(s.voucherPayments, amount); break;
                case InvoicePaymentLineBucket::point: addTo(s.pointPayments, amount); break;
                case InvoicePaymentLineBucket::other: break;
                }
            }
        } else {
            const std::pair<Money, OverviewPaymentRow *> totals[] = {
                {invoice.paymentByCash, &s.cashPayments},
                {invoice.paymentByBank, &s.cardTransferPayments},
                {invoice.paymentByPrepaid, &s.cardTransferPayments},
                {invoice.paymentByVoucher, &s.voucherPayments},
                {invoice.paymentByPoint, &s.pointPayments},
            };
            for (const auto &[amount, row] : totals)
                if (amount > 0) addTo(*row, amount);
        }

        for (const QJsonObject &line : invoice.details) {
            const QString id = productIdFromDetail(line);
            const QString name = nameFromDetail(line);
            if (id.isEmpty() && name.isEmpty()) continue;
            const QString key = id.isEmpty() ? name : id;
            const double quantity = qtyFromDetail(line);
            const double counted = quantity > 0 ? quantity : 1;
            const Money total = lineTotalFromDetail(line);
            const auto it = productIndex.constFind(key);
            if (it == productIndex.constEnd()) {
                productIndex.insert(key, products.size());
                products.append(AggProduct{name.isEmpty() ? id : name, counted, total});
            } else {
                products[*it].quantity += counted;
                products[*it].amount += total;
            }
        }

        newest.push_back(Newest{time ? time->toMSecsSinceEpoch() : 0, time.has_value(), i, time});
        s.revenue += invoice.amount;
    }

    s.invoiceCount = invoices.size();
    for (auto it = byHour.constBegin(); it != byHour.constEnd(); ++it)
        s.hourlyRevenue.append(OverviewHourlyRevenuePoint{it.key(), it.value()});

    // The five newest, undated last, equal times in the order they came.
    const auto newer = [](const Newest &a, const Newest &b) {
        if (a.dated != b.dated) return a.dated;
        if (a.dated && a.at != b.at) return a.at > b.at;
        return a.index < b.index;
    };
    const auto kept = newest.begin() + std::min<std::ptrdiff_t>(5, std::ssize(newest));
    std::partial_sort(newest.begin(), kept, newest.end(), newer);
    QList<OverviewRecentInvoice> recent;
    for (auto it = newest.begin(); it != kept; ++it) {
        const InvoiceDto &invoice = invoices.at(it->index);
        recent.append(OverviewRecentInvoice{recentCode(invoice), invoice.amount, invoiceStatus(invoice), it->time});
    }
    s.recentInvoices = std::move(recent);

    if (reportTopProducts && !reportTopProducts->isEmpty()) {
        s.topProducts = bestFive(*reportTopProducts);
    } else {
        QList<OverviewTopProduct> fromLines;
        fromLines.reserve(products.size());
        for (const AggProduct &p : products) fromLines.append(OverviewTopProduct{p.name, p.quantity, p.amount});
        s.topProducts = bestFive(std::move(fromLines));
    }

    s.openOrderCount = openOrderCount;
    s.openOrderAmount = openOrderAmount;
    s.cashAmount = s.cashPayments.amount;
    s.cashCount = s.cashPayments.count;
    return s;
}

} // namespace qev
