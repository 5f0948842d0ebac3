/*
 * Turns a period's invoices, with optional report products and open-order figures, into the
 * dashboard's snapshot. One walk over the invoices collects revenue by hour, payment rows, product
 * totals and a light index of instants; the newest invoices and the best sellers are picked
 * afterwards. Times take a quick path that parses the text by hand and remembers each day's zone
 * offset, and what it declines goes through the full reading. Both paths have to agree on hour and
 * instant, so a change to one needs a look at the other. The remembered offsets last for one
 * fromDtos call.
 */
#include "features/home/domain/services/overview_aggregator.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/json_readers.h"
#include "core/utils/lenient_json.h"
#include "features/sales_history/data/dtos/invoice_dto.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qev {

namespace {

// A product's running totals while lines are added up. The name comes from the line that started
// the entry, or is the id when that line had no name.
struct AggProduct {
    QString name;
    double quantity = 0;
    Money amount;
};

bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// A key holding null counts as missing, so a null "product_name" beside "productName": "Tea" gives
// Tea. An empty string counts as present and is returned.
QJsonValue valueOrFallback(const QJsonObject &row, QLatin1StringView first, QLatin1StringView second) {
    const QJsonValue v = row.value(first);
    return isMissing(v) ? row.value(second) : v;
}

// A line's value under the first of `keys` it holds other than null, read in place.
std::optional<QJsonValueConstRef> firstPresent(const QJsonObject &line, std::initializer_list<const char *> keys) {
    // The result refers into the line instead of copying the value, so it is good only while the
    // line lives unchanged.
    for (const char *key : keys) {
        const auto it = line.constFind(QLatin1StringView(key));
        if (it != line.constEnd() && !it->isNull()) return *it;
    }
    return std::nullopt;
}

QString textOf(const std::optional<QJsonValueConstRef> &v) {
    if (!v) return QString();
    if (v->isString()) return v->toString();
    return json::textForm(QJsonValue(*v));
}

QString productIdFromDetail(const QJsonObject &line) { return textOf(firstPresent(line, {"productId", "product_id"})); }

QString nameFromDetail(const QJsonObject &line) {
    return textOf(firstPresent(line, {"productName", "product_name"})).trimmed();
}

// Gives 0 when no quantity is there; fromDtos counts a line whose quantity is not above 0 as one
// piece.
double qtyFromDetail(const QJsonObject &line) {
    const auto v = firstPresent(line, {"quantity", "baseQuantity", "base_quantity"});
    if (!v) return 0;
    return v->isDouble() ? v->toDouble() : json::lenientNumber(QJsonValue(*v));
}

// A key whose value cannot be used is passed over for the next one: {"amount": null,
// "issueAmount": 50000} gives 50000. When no key yields a number the line adds 0.
Money lineTotalFromDetail(const QJsonObject &line) {
    for (const char *key : {"amount", "issueAmount", "issue_amount"}) {
        const auto it = line.constFind(QLatin1StringView(key));
        if (it == line.constEnd()) continue;
        if (it->isDouble()) return Money::fromAmount(it->toDouble());
        if (it->isString()) {
            if (const auto d = json::readDecimal(it->toString())) return Money::fromAmount(*d);
        }
    }
    return 0;
}

// Hashes product keys with the standard library's string hash, several times cheaper than
// QHash's seeded one on short ids.
struct ProductKeyHash {
    // Looks at the key's own UTF-16 units without copying them, so keys that compare equal also
    // hash alike.
    size_t operator()(const QString &key) const noexcept {
        return std::hash<std::u16string_view>{}(std::u16string_view(QStringView(key).utf16(), size_t(key.size())));
    }
};

// A number made of spaces counts as absent. The number " HD12 " shows as HD12, an invoice with
// only the id 7 as #7, and one with neither as N/A.
QString recentCode(const InvoiceDto &invoice) {
    if (invoice.invoiceNumber && !invoice.invoiceNumber->trimmed().isEmpty()) return invoice.invoiceNumber->trimmed();
    if (invoice.id && !invoice.id->isEmpty()) return QStringLiteral("#") + *invoice.id;
    return QStringLiteral("N/A");
}

// Full ties give false both ways, which leaves their order to the stable sort.
bool byQuantityThenAmount(const OverviewTopProduct &a, const OverviewTopProduct &b) {
    if (a.quantity != b.quantity) return a.quantity > b.quantity;
    return a.amount > b.amount;
}

// Works on its own copy, since it sorts in place. As quantity and amount, (3, 100), (5, 20), (5,
// 80) becomes (5, 80), (5, 20), (3, 100).
QList<OverviewTopProduct> bestFive(QList<OverviewTopProduct> products) {
    std::stable_sort(products.begin(), products.end(), byQuantityThenAmount);
    if (products.size() > 5) products.resize(5);
    return products;
}

// A text that begins with a date and an hour and minute, whatever follows.
std::optional<QDateTime> leadingLocalTime(const QString &text) {
    // There is no end anchor, so whatever follows the minutes or seconds is ignored. That makes
    // this the loosest reading, which is why invoiceTime tries it last.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    const QDateTime local(date, time);
    // The pattern checks digits only; a month of 13 matches it and is refused here.
    if (!local.isValid()) return std::nullopt;
    return local;
}

// The text invoiceTime reads for an invoice.
const QString &invoiceTimeText(const InvoiceDto &invoice) {
    // A static empty string gives the reference something to point at when the invoice has neither
    // text. An invoiceDate that is set wins, and createdAt is read only when it is not.
    static const QString none;
    if (invoice.invoiceDate) return *invoice.invoiceDate;
    return invoice.createdAt ? *invoice.createdAt : none;
}

constexpr qint64 msPerHour = 3600000;
constexpr qint64 msPerDay = 24 * msPerHour;
// The Julian day number of the Unix epoch, subtracted so that fieldsMs counts from there.
constexpr qint64 unixEpochJulianDay = 2440588;

// The fields of a time written as the back office writes most of them, "yyyy-MM-dd HH:mm[:ss[.fff]]"
// (or with "T"), local or with a zone ("Z", +HH, +HH:mm, +HHmm, likewise with "-"), with nothing
// around it; none for any other text.
struct WrittenTime {
    QDate date;
    int msOfDay = 0;
    std::optional<int> utcOffsetSeconds; // none: local time

    // The written fields counted as if they were UTC.
    qint64 fieldsMs() const { return (date.toJulianDay() - unixEpochJulianDay) * msPerDay + msOfDay; }
};

// Reads the text in one pass with a cursor. An empty result only means that the quick path
// declines and the full reading takes over, which costs time but changes no figure. Accepting a
// text that invoiceTime reads differently would change them, so new forms have to match it.
std::optional<WrittenTime> writtenTime(const QString &text) {
    const qsizetype size = text.size();
    // The shortest accepted form, "yyyy-MM-dd HH:mm", has 16 characters; the helpers below still
    // check the end on each read.
    if (size < 16) return std::nullopt;
    const QChar *c = text.constData();
    qsizetype pos = 0;
    // Reads exactly `count` ASCII digits and moves past them, or gives -1 and leaves the position
    // as it was.
    const auto number = [&](int count) -> int {
        if (pos + count > size) return -1;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t d = c[pos + i].unicode();
            if (d < u'0' || d > u'9') return -1;
            value = value * 10 + (d - u'0');
        }
        pos += count;
        return value;
    };
    // Moves on only when the character matches, so alternatives can be tried one after another
    // with ||.
    const auto take = [&](char16_t expected) {
        if (pos >= size || c[pos].unicode() != expected) return false;
        ++pos;
        return true;
    };
    const int year = number(4);
    if (year < 0 || !take(u'-')) return std::nullopt;
    const int month = number(2);
    if (month < 0 || !take(u'-')) return std::nullopt;
    const int day = number(2);
    if (day < 0 || !(take(u' ') || take(u'T'))) return std::nullopt;
    const int hour = number(2);
    if (hour < 0 || !take(u':')) return std::nullopt;
    const int minute = number(2);
    if (minute < 0) return std::nullopt;
    int second = 0;
    int ms = 0;
    if (take(u':')) {
        second = number(2);
        if (second < 0) return std::nullopt;
        if (take(u'.') || take(u',')) {
            int digits = 0;
            // Digits after the third are consumed but not counted, so ".1234567" gives 123 ms, cut
            // off and not rounded.
            for (; pos < size && c[pos] >= u'0' && c[pos] <= u'9'; ++pos, ++digits)
                if (digits < 3) ms = ms * 10 + (c[pos].unicode() - u'0');
            if (digits == 0) return std::nullopt;
            // Pads a short fraction: ".5" has read as 5 and becomes 500.
            for (; digits < 3; ++digits) ms *= 10;
        }
    }
    std::optional<int> offset;
    if (take(u'Z') || take(u'z')) {
        offset = 0;
    } else if (pos < size && (c[pos] == u'+' || c[pos] == u'-')) {
        const int sign = c[pos++] == u'+' ? 1 : -1;
        const int offsetHours = number(2);
        if (offsetHours < 0 || offsetHours > 23) return std::nullopt;
        int offsetMinutes = 0;
        if (pos < size) {
            // The colon is optional, so +0730 and +07:30 read alike; a bare +07 never gets here
            // and keeps 0 minutes.
            take(u':');
            offsetMinutes = number(2);
            if (offsetMinutes < 0 || offsetMinutes > 59) return std::nullopt;
        }
        // The sign covers the minutes too: -03:30 is -(10800 + 1800) = -12600 seconds.
        offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    // Anything left over is declined, even a trailing space, which invoiceTime trims before its
    // own reading.
    if (pos != size) return std::nullopt;
    const QDate date(year, month, day);
    // The digits were read without ranges, so the calendar and the clock are checked here. An hour
    // of 24 or a second of 60 is left to the full reading.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // For 08:30:15.250 this is ((8 * 60 + 30) * 60 + 15) * 1000 + 250 = 30615250. The largest
    // value, 86399999, fits an int.
    return WrittenTime{date, ((hour * 60 + minute) * 60 + second) * 1000 + ms, offset};
}

// The local zone's offset from UTC on the days it holds all day long, asked of the system once
// per day; none for a day whose clocks change (those are read in full, as invoiceTime does).
class LocalDayOffsets {
public:
    // A repeat of the last day is answered without a hash look-up. A day without a steady offset
    // is stored as well, so the system is not asked about it again.
    std::optional<int> of(QDate date) {
        const qint64 day = date.toJulianDay();
        if (day == m_lastDay) return m_last;
        auto it = m_offsets.constFind(day);
        if (it == m_offsets.constEnd()) it = m_offsets.insert(day, steadyOffset(date));
        m_lastDay = day;
        m_last = *it;
        return m_last;
    }

    // The local hour at an instant within such a day; none elsewhere.
    std::optional<int> localHourAt(qint64 msSinceEpoch) {
        // The offset depends on the local day and the local day on the offset, so the last day's
        // offset (0 at first) is tried and corrected once. Take 20:00 UTC in a zone at +7 h with a
        // guess of 0: the first pass lands on the UTC day and finds 25200 seconds. The second
        // lands on 03:00 of the next day and, if that day is at 25200 too, gives hour 3.
        int guess = m_last.value_or(0);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const qint64 localMs = msSinceEpoch + qint64(guess) * 1000;
            // Division and remainder round toward zero, so a negative value would give the wrong
            // day and a negative hour.
            if (localMs < 0) return std::nullopt;
            const std::optional<int> offset = of(QDate::fromJulianDay(localMs / msPerDay + unixEpochJulianDay));
            if (!offset) return std::nullopt;
            // The instant falls within that day, all of which is at this offset.
            if (*offset == guess) return int(localMs % msPerDay / msPerHour);
            guess = *offset;
        }
        // Neighbouring days at different offsets can keep the guess from settling; after two
        // passes the full reading decides.
        return std::nullopt;
    }

private:
    static std::optional<int> steadyOffset(QDate date) {
        // Within the years the system's own time functions cover.
        if (date.year() < 1971 || date.year() > 2037) return std::nullopt;
        const QDateTime first(date, QTime(0, 0));
        const QDateTime last(date, QTime(23, 59, 59, 999));
        if (!first.isValid() || !last.isValid()) return std::nullopt;
        const int offset = first.offsetFromUtc();
        if (last.offsetFromUtc() != offset) return std::nullopt;
        // Equal offsets at both ends are not enough if one end was moved because the clocks skip
        // it: a day that begins at 01:00 would span only 82799999 ms.
        if (last.toMSecsSinceEpoch() - first.toMSecsSinceEpoch() != msPerDay - 1) return std::nullopt;
        return offset;
    }

    QHash<qint64, std::optional<int>> m_offsets;
    // No valid date has this day number, so the first call cannot match it by accident.
    qint64 m_lastDay = std::numeric_limits<qint64>::min();
    std::optional<int> m_last;
};

// When an invoice happened, as its local hour and its instant: what invoiceTime gives, with the
// common texts read without asking the system for the zone each time.
struct InvoiceInstant {
    int hour = 0;
    qint64 msSinceEpoch = 0;
};

// Carries the remembered offsets from one invoice to the next, so a single reader has to serve the
// whole run for them to save anything.
class InvoiceInstantReader {
public:
    std::optional<InvoiceInstant> read(const InvoiceDto &invoice) {
        if (const auto written = writtenTime(invoiceTimeText(invoice))) {
            if (!written->utcOffsetSeconds) {
                // The written hour is already the local one, and only the instant needs the
                // offset. For 08:30 at +7 h, the fields counted as UTC less 25200000 ms give 01:30
                // UTC.
                if (const auto offset = m_offsets.of(written->date))
                    return InvoiceInstant{int(written->msOfDay / msPerHour),
                                          written->fieldsMs() - qint64(*offset) * 1000};
            } else {
                // With a zone in the text the instant needs no look-up, but the local hour does.
                const qint64 at = written->fieldsMs() - qint64(*written->utcOffsetSeconds) * 1000;
                if (const auto hour = m_offsets.localHourAt(at)) return InvoiceInstant{*hour, at};
            }
        }
        // Reached by texts the quick path declines and by days without a steady offset.
        const std::optional<QDateTime> time = OverviewAggregator::invoiceTime(invoice);
        if (!time) return std::nullopt;
        return InvoiceInstant{time->time().hour(), time->toMSecsSinceEpoch()};
    }

private:
    LocalDayOffsets m_offsets;
};

} // namespace

// Tries the strictest reading first: ISO as it stands, ISO with the first space turned into "T",
// then the leading date and time alone. The result is converted to local time, so its hour can be
// used directly whether or not the text named a zone.
std::optional<QDateTime> OverviewAggregator::invoiceTime(const InvoiceDto &invoice) {
    const QString text = invoiceTimeText(invoice).trimmed();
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

// The order of the tests decides: a cancelled invoice stays cancelled even when it is paid in
// full, and the amounts are looked at only when neither status field has settled it.
OverviewInvoiceStatus OverviewAggregator::invoiceStatus(const InvoiceDto &invoice) {
    if (invoice.status == QLatin1String("3")) return OverviewInvoiceStatus::cancelled;
    if (invoice.status == QLatin1String("2")) return OverviewInvoiceStatus::paid;
    if (invoice.paymentStatus == QLatin1String("2")) return OverviewInvoiceStatus::paid;
    // Without the first condition an invoice of 0 would count as paid, since 0 >= 0 holds.
    if (invoice.amount > 0 && invoice.payAmount >= invoice.amount) return OverviewInvoiceStatus::paid;
    return OverviewInvoiceStatus::pending;
}

// A row whose name comes out blank gives nothing. A quantity that is not above 0 becomes 0 here,
// whereas fromDtos counts such an invoice line as 1.
std::optional<OverviewTopProduct> OverviewAggregator::topProductFromReportRow(const QJsonObject &row) {
    const QString name = json::textForm(
                             valueOrFallback(row, QLatin1StringView("product_name"), QLatin1StringView("productName")))
                             .trimmed();
    if (name.isEmpty()) return std::nullopt;
    const double quantity = json::lenientNumber(row.value(QStringLiteral("quantity")));
    return OverviewTopProduct{name, quantity > 0 ? quantity : 0,
                              json::lenientMoney(row.value(QStringLiteral("amount")))};
}

// Groups by exact name and keeps the place of each name's first row: (Tea, 2), (Coffee, 1), (Tea,
// 3) becomes (Tea, 5), (Coffee, 1). The index holds positions, which stay right when appending
// moves the elements.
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
    // The availability flag and both failure fields keep their defaults here; a caller that knows
    // of a failure has to set them on the result.
    OverviewSnapshot s;
    std::array<Money, 24> byHour{};
    // Tells an hour whose invoices add up to 0, which gets a point, from an hour without invoices,
    // which gets none.
    std::array<bool, 24> hourSeen{};
    QList<AggProduct> products;
    // Maps a product's id, or its name for a line without an id, to its position in `products`.
    std::unordered_map<QString, qsizetype, ProductKeyHash> productIndex;
    InvoiceInstantReader instants;
    // Where each invoice stands among the newest: its time read once as an instant, so that
    // ordering a month compares numbers, not local times (each of those a time-zone look-up).
    struct Newest {
        qint64 at = 0;
        bool dated = false;
        qsizetype index = 0;
    };
    std::vector<Newest> newest;
    newest.reserve(size_t(invoices.size()));

    auto addTo = [](OverviewPaymentRow &row, Money amount) {
        ++row.count;
        row.amount += amount;
    };

    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const InvoiceDto &invoice = invoices.at(i);
        const std::optional<InvoiceInstant> time = instants.read(invoice);
        // An undated invoice is left out of the hours but still counts toward revenue, so the
        // hourly points can add up to less than the total.
        if (time) {
            byHour[size_t(time->hour)] += invoice.amount;
            hourSeen[size_t(time->hour)] = true;
        }

        // Either the payment lines or the invoice's own totals are used, never both, so one
        // payment is not counted twice.
        if (!invoice.payments.isEmpty()) {
            for (const QJsonObject &line : invoice.payments) {
                const Money amount = json::lenientMoney(line.value(QLatin1StringView("amount")));
                // Each line in a known bucket counts as one payment, so an invoice paid with two
                // cash lines adds 2 to the cash count. Lines of the bucket `other` appear in no
                // row.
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
            // The test keeps unused ways of paying out of the counts. Bank and prepaid point at
            // the same row, so an invoice with both adds 2 to it.
            for (const auto &[amount, row] : totals)
                if (amount > 0) addTo(*row, amount);
        }

        for (const QJsonObject &line : invoice.details) {
            const QString id = productIdFromDetail(line);
            // A known id needs no name: the name is read for new products and lines without an id.
            auto it = id.isEmpty() ? productIndex.end() : productIndex.find(id);
            if (it == productIndex.end()) {
                const QString name = nameFromDetail(line);
                // With neither id nor name there is nothing to group the line by, so it is left
                // out of the products.
                if (id.isEmpty() && name.isEmpty()) continue;
                // Lines without an id are matched by name against the keys, which finds the entry
                // an earlier line without an id made under that name.
                if (id.isEmpty()) it = productIndex.find(name);
                if (it == productIndex.end()) {
                    // The size is taken before the append below, so it is the position the new
                    // entry will get; the two steps must keep this order.
                    productIndex.emplace(id.isEmpty() ? name : id, products.size());
                    const double quantity = qtyFromDetail(line);
                    products.append(
                        AggProduct{name.isEmpty() ? id : name, quantity > 0 ? quantity : 1, lineTotalFromDetail(line)});
                    continue;
                }
            }
            const double quantity = qtyFromDetail(line);
            AggProduct &product = products[it->second];
            // The same rule as for a product's first line: quantities 2, 0 and 3 add up to 6.
            product.quantity += quantity > 0 ? quantity : 1;
            product.amount += lineTotalFromDetail(line);
        }

        // The 0 of an undated invoice is only a filler; `dated` is what the ordering looks at.
        newest.push_back(Newest{time ? time->msSinceEpoch : 0, time.has_value(), i});
        s.revenue += invoice.amount;
    }

    s.invoiceCount = invoices.size();
    for (int hour = 0; hour < 24; ++hour)
        if (hourSeen[size_t(hour)]) s.hourlyRevenue.append(OverviewHourlyRevenuePoint{hour, byHour[size_t(hour)]});

    // The five newest, undated last, equal times in the order they came.
    const auto newer = [](const Newest &a, const Newest &b) {
        if (a.dated != b.dated) return a.dated;
        if (a.dated && a.at != b.at) return a.at > b.at;
        // partial_sort is not stable, so the position in the input is compared last and settles
        // every tie.
        return a.index < b.index;
    };
    // With three invoices this is the end of the list and all are sorted; with none it equals the
    // beginning and the loop below does not run.
    const auto kept = newest.begin() + std::min<std::ptrdiff_t>(5, std::ssize(newest));
    std::partial_sort(newest.begin(), kept, newest.end(), newer);
    QList<OverviewRecentInvoice> recent;
    for (auto it = newest.begin(); it != kept; ++it) {
        const InvoiceDto &invoice = invoices.at(it->index);
        // The full local time is built only for the invoices kept, at most five.
        recent.append(
            OverviewRecentInvoice{recentCode(invoice), invoice.amount, invoiceStatus(invoice), invoiceTime(invoice)});
    }
    s.recentInvoices = std::move(recent);

    // An absent or empty report gives way to the totals added up from the invoice lines. Report
    // products are not merged here, so rows sharing a name stay apart unless the caller has run
    // mergeTopProductsByName.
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
    // Copied from the cash row, so this has to come after the loop that fills it.
    s.cashAmount = s.cashPayments.amount;
    s.cashCount = s.cashPayments.count;
    return s;
}

} // namespace qev
