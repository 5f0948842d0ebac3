/*
 * Turns a sale into the model that the receipt printers take. The asynchronous entry reads the
 * session and the base URL, waits for the store's location record, and gathers all of it in a
 * context. The composing step then works from that context and the request alone, so nothing after
 * the wait depends on the provider container. It fills in the store's identity, then the invoice's
 * code, date, table and customer, then the lines and amounts. The parsing helpers answer missing
 * or unreadable values with zero, an empty text or no value, so a gap in a reply leaves a gap on
 * the receipt rather than stopping it.
 */
#include "features/pos/presentation/controllers/receipt_model_builder.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/account/system_parameter_codes.h"
#include "core/constants/api_constants.h"
#include "core/constants/api_constants_provider.h"
#include "core/providers/provider_container.h"
#include "core/utils/clock.h"
#include "core/utils/pos_row_fields.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "features/pos/domain/models/sell_parameters.h"
#include "features/pos/invoice_print/resolve_print_invoice_code.h"
#include "features/pos/presentation/providers/store_location_provider.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace qev {

namespace {

// Printed when the order has no customer and the paid invoice, if there is one, names none either.
const QString kWalkIn = QStringLiteral("Khách lẻ");

// The value of the first present key (missing and null count as absent).
QJsonValue either(const QJsonObject &row, const char *first, const char *second) {
    return posrow::firstPresent(row, {first, second});
}

// Without a record the result is the same empty text as for a blank field, so callers can list it
// among their fallbacks without checking whether the record was read.
QString recordText(const std::optional<QJsonObject> &record, const char *key) {
    return record ? posrow::text(record->value(QLatin1String(key))) : QString();
}

// The first entry that is not blank, trimmed; else empty.
QString firstNonBlank(const QStringList &entries) {
    for (const QString &entry : entries)
        if (!entry.trimmed().isEmpty()) return entry.trimmed();
    return QString();
}

// Leaves no dangling separator when one part is missing: "B1" and "T2" give "B1 - T2", while "B1"
// and an empty area give "B1".
QString joinNonEmpty(const QStringList &parts) {
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty()) kept << part;
    return kept.join(QStringLiteral(" - "));
}

// Removes all slashes at the end, so a caller can add exactly one when it joins a path: "/api//"
// becomes "/api".
QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

// The counterpart for the right-hand side of a join: "//img/a.png" becomes "img/a.png", and a text
// made of slashes alone becomes empty.
QString withoutLeadingSlashes(QString path) {
    qsizetype i = 0;
    while (i < path.size() && path.at(i) == QLatin1Char('/')) ++i;
    return path.mid(i);
}

bool startsWithAnyCase(const QString &text, std::initializer_list<const char *> prefixes) {
    for (const char *prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
    return false;
}

// A line's discount as the receipt shows it: never more than the line's gross amount (a reply
// may send any figure, "1e999" included).
Money lineDiscountWithin(Money discount, Money gross) {
    // With a gross of 100, a discount of 150 becomes 100 and one of 30 stays 30. A negative gross
    // counts as 0, so the cap never turns a discount negative. A discount of 0 or below is
    // returned as it came.
    return discount > 0 ? std::min(discount, std::max(gross, Money())) : discount;
}

// An amount's share of a base, as a percentage within 0..100; none unless both are above 0.
std::optional<double> percentOf(Money discount, Money base) {
    if (discount <= 0 || base <= 0) return std::nullopt;
    // The lower of the two amounts is taken first, which keeps the result at 100 or less: 30 on a
    // base of 120 gives 25, and 150 on 120 gives 100.
    return std::min(discount, base).percentOf(base);
}

// Maps one line of the open order, the counterpart of detailsFromPaidInvoice for a paid one. The
// amount is the line's own total and is not recomputed from the capped discount.
PrintableInvoiceDetail detailOfOrderLine(const PosOrderItem &item) {
    PrintableInvoiceDetail detail;
    detail.productName = item.productName;
    detail.unitName = item.unitName;
    detail.note = item.note;
    detail.quantity = item.quantity;
    detail.unitPrice = item.unitPrice;
    detail.amount = item.lineTotal();
    detail.discountAmount = lineDiscountWithin(item.discountAmount, item.grossAmount());
    // Uses the discount that was capped just above, so the amount and the percentage on the
    // receipt describe the same figure.
    detail.discountPercent = percentOf(detail.discountAmount, item.grossAmount());
    const QList<PrintableInvoiceToppingLine> toppings = ReceiptModelBuilder::composeInvoiceToppingLines(item.toppings);
    if (!toppings.isEmpty()) detail.toppingLines = toppings;
    return detail;
}

} // namespace

ReceiptContext ReceiptContext::of(const std::optional<AccountSession> &session, const ApiConstants &constants) {
    ReceiptContext context;
    // A context left at its defaults is enough for composing: without parameters the fixed texts
    // apply, and without a base URL no token is released for the logo.
    if (!session) return context;
    const AccountConfig &config = session->config();
    context.systemParameters = config.systemParameters;
    context.locationName = config.locationName;
    // Needs both the list of stores and the chosen id. When no store matches, the location stays
    // unset and the identity fields move on to their next fallback.
    if (config.locations && config.locationId) {
        for (const Location &location : *config.locations) {
            if (location.locationId == *config.locationId) {
                context.location = location;
                break;
            }
        }
    }
    context.apiBaseUrl = constants.getBaseUrl(config.env.trimmed()).trimmed();
    context.token = session->token();
    return context;
}

// The request is taken by value so that the coroutine owns it across the wait. The container is a
// reference and may be gone afterwards, so new reads from it belong before the co_await.
QCoro::Task<ReceiptModel> ReceiptModelBuilder::build(ProviderContainer &container, ReceiptRequest request,
                                                     std::shared_ptr<const Clock> clock) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    ReceiptContext context = ReceiptContext::of(session, *container.read(apiConstantsProvider));
    // The record is asked for only when both the account key and the store id are known; otherwise
    // the receipt is composed at once without it.
    if (session && !session->config().accountKey.isEmpty() && session->config().locationId) {
        try {
            // Holding the data source by shared pointer keeps it alive during the request even if
            // the container releases its own reference.
            const std::shared_ptr<StoreLocationRemoteDataSource> source = container.read(
                storeLocationRemoteDataSourceProvider);
            context.storeRecord = co_await source->getLocation(session->config().accountKey,
                                                               *session->config().locationId);
        } catch (...) {
            // The receipt prints without the record's part: parameters and defaults fill it.
        }
    }
    // Taken after the wait, so an open order's receipt carries the time at which it is composed,
    // not the time of the key press.
    context.now = clock ? clock->now() : QDateTime::currentDateTime();
    co_return compose(context, request);
}

// Waits for nothing and takes the time from the context, so the same context and request can be
// composed again with the same time.
ReceiptModel ReceiptModelBuilder::compose(const ReceiptContext &context, const ReceiptRequest &request) {
    const std::optional<QJsonObject> &params = context.systemParameters;
    const std::optional<QJsonObject> &record = context.storeRecord;
    ReceiptModel model;

    model.config.title = sellparam::string(params, paramcode::sellInvoiceTitle, QStringLiteral("HÓA ĐƠN BÁN HÀNG"));
    model.config.footerText = composeInvoiceFooter(params, record);
    model.config.currencyUnit = sellparam::string(params, paramcode::sellCurrencyUnit, QStringLiteral("VND"));
    model.config.showTax = sellparam::vatOption(params, true);
    model.paperSize = paperSize(params);

    PrintableInvoice &invoice = model.invoice;
    // Order of precedence for each identity field: the location parameter, the store parameter,
    // then the first fallback that is not blank. With neither name parameter set and a blank
    // record name, the store name comes from the session, and after that from the chosen location.
    const auto identity = [&](const QString &locationCode, const QString &storeCode, const QStringList &fallbacks) {
        return sellparam::firstString(params, {locationCode, storeCode}, firstNonBlank(fallbacks));
    };
    invoice.storeName = identity(paramcode::sellLocationName, paramcode::sellStoreName,
                                 {recordText(record, "location_name"), context.locationName.value_or(QString()),
                                  context.location ? context.location->locationName : QString()});
    invoice.storeAddress = identity(
        paramcode::sellLocationAddress, paramcode::sellStoreAddress,
        {recordText(record, "address"), context.location ? context.location->address.value_or(QString()) : QString()});
    invoice.storePhone = identity(paramcode::sellLocationPhone, paramcode::sellStorePhone,
                                  {recordText(record, "phone")});
    invoice.storeMobile = identity(paramcode::sellLocationMobile, paramcode::sellStoreMobile,
                                   {recordText(record, "mobile")});
    invoice.storeEmail = identity(paramcode::sellLocationEmail, paramcode::sellStoreEmail,
                                  {recordText(record, "email")});
    invoice.storeWebsite = identity(paramcode::sellLocationWebsite, paramcode::sellStoreWebsite,
                                    {recordText(record, "website")});
    invoice.storeFacebook = identity(paramcode::sellLocationFacebook, paramcode::sellStoreFacebook,
                                     {recordText(record, "facebook")});
    invoice.storeZalo = identity(paramcode::sellLocationZalo, paramcode::sellStoreZalo, {recordText(record, "zalo")});
    invoice.logoUrl = resolveLogoUrl(context.apiBaseUrl, record, params);
    // Must follow the line above: whether the token is released depends on the address that was
    // finally resolved, not on the raw record or parameter.
    invoice.logoAuthToken = logoAuthToken(invoice.logoUrl, context.apiBaseUrl, context.token);

    const SaleOrder &order = request.order;
    // Read before the header fields because two separate choices follow. The presence of a paid
    // invoice decides the code, date, table and customer; the presence of lines in it decides
    // where lines and amounts come from. A paid invoice without usable details thus keeps its own
    // code but prints the order's lines and totals.
    const QList<PrintableInvoiceDetail> paidLines = request.paidInvoice ? detailsFromPaidInvoice(*request.paidInvoice)
                                                                        : QList<PrintableInvoiceDetail>{};

    const QString orderTableLabel = joinNonEmpty(
        {order.table ? order.table->tableName : QString(), order.areaName.value_or(QString())});
    const QString orderCustomer = order.customer ? order.customer->displayName() : kWalkIn;
    if (request.paidInvoice) {
        const QJsonObject &paid = *request.paidInvoice;
        invoice.invoiceCode = resolvePrintInvoiceCode(paid);
        // A missing or unreadable invoice date falls back to the context's time, so the receipt
        // still shows a date.
        invoice.invoiceDate = parseApiDateTime(paid.value(QLatin1String("invoice_date"))).value_or(context.now);
        // An invoice that does not name its table or customer (one queued for sync is known only
        // by its reference code) is the order's: the receipt names the order's.
        const QJsonValue table = paid.value(QLatin1String("table_name"));
        const QJsonValue area = paid.value(QLatin1String("area_name"));
        // One of the two being present is enough to take both from the invoice, so its table is
        // never combined with the order's area. An invoice with table "B2" and a null area prints
        // "B2", even if the order has an area.
        invoice.tableLabel = posrow::isPresent(table) || posrow::isPresent(area)
                                 ? joinNonEmpty({posrow::text(table), posrow::text(area)})
                                 : orderTableLabel;
        const QJsonValue customer = paid.value(QLatin1String("customer_name"));
        invoice.customerName = posrow::isPresent(customer) ? posrow::text(customer) : orderCustomer;
        const QJsonValue staff = paid.value(QLatin1String("invoice_full_name"));
        // Left at its default when the invoice names nobody. The branch for an open order does not
        // set it either.
        if (posrow::isPresent(staff)) invoice.staffName = posrow::text(staff);
        invoice.description = posrow::text(paid, "description");
    } else {
        // A code given in the request wins even when it is an empty text; the order's own code is
        // used only when none was given.
        const QString code = request.orderCode ? *request.orderCode : order.orderCode.value_or(QString());
        // Passes the order's code through the same resolver as a paid invoice by wrapping it in a
        // small row of that shape, so the rule for the printed code stays in one place.
        invoice.invoiceCode = resolvePrintInvoiceCode(
            QJsonObject{{QStringLiteral("orderCode"), code},
                        {QStringLiteral("ref_transaction_code"), code},
                        {QStringLiteral("payment_status"), QStringLiteral("0")},
                        {QStringLiteral("payment_type"), QStringLiteral("0")}});
        invoice.invoiceDate = context.now;
        invoice.tableLabel = orderTableLabel;
        invoice.customerName = orderCustomer;
    }

    // Lines and the product, discount, tax and total amounts come from one source, either the
    // invoice or the order. Mixing them could print a total that does not belong to the lines
    // above it.
    if (!paidLines.isEmpty()) {
        const QJsonObject &paid = *request.paidInvoice;
        invoice.details = paidLines;
        for (const PrintableInvoiceDetail &detail : paidLines) invoice.totalQuantity += detail.quantity;
        invoice.subtotal = parseApiMoney(either(paid, "product_amount", "total_amount"));
        // The invoice carries two reductions and the receipt shows their sum: 10000 and 5000 print
        // as 15000. A missing one reads as 0.
        invoice.discountAmount = parseApiMoney(paid.value(QLatin1String("product_reduction_amount"))) +
                                 parseApiMoney(paid.value(QLatin1String("reduction_amount")));
        invoice.taxAmount = parseApiMoney(paid.value(QLatin1String("tax_amount")));
        invoice.surchargeAmount = parseApiMoney(either(paid, "surcharge_amount", "surcharge_value"));
        invoice.totalAmount = parseApiMoney(paid.value(QLatin1String("amount")));
        const QJsonValue payAmount = paid.value(QLatin1String("pay_amount"));
        const QJsonValue changeAmount = paid.value(QLatin1String("change_amount"));
        // A pay_amount that is present is kept even when it is 0. The tendered amount from the
        // request steps in only for a missing or null one, and the change below follows the same
        // rule.
        invoice.paidAmount = posrow::isPresent(payAmount) ? parseApiMoney(payAmount) : request.tendered.value_or(0);
        invoice.changeAmount = posrow::isPresent(changeAmount) ? parseApiMoney(changeAmount)
                                                               : request.change.value_or(0);
    } else {
        for (const PosOrderItem &item : order.items) {
            invoice.details.append(detailOfOrderLine(item));
            invoice.totalQuantity += item.quantity;
        }
        // Totals are copied from the request rather than summed from the lines, so the paper
        // agrees with the order panel.
        invoice.subtotal = request.totals.subtotal;
        invoice.discountAmount = request.totals.discount;
        invoice.taxAmount = request.totals.tax;
        invoice.surchargeAmount = request.totals.surcharge;
        invoice.totalAmount = request.totals.grandTotal;
        // What the payment took when it is known; a bill before payment shows the total as paid.
        invoice.paidAmount = request.tendered.value_or(request.totals.grandTotal);
        invoice.changeAmount = request.change.value_or(0);
    }
    return model;
}

InvoicePaperSize ReceiptModelBuilder::paperSize(const std::optional<QJsonObject> &parameters) {
    const QJsonValue value = sellparam::raw(parameters, paramcode::sellPaperSize);
    const QString code = posrow::isPresent(value) ? sellparam::text(value) : QStringLiteral("K80");
    if (code == QLatin1String("K58")) return InvoicePaperSize::k58;
    if (code == QLatin1String("A4")) return InvoicePaperSize::a4;
    if (code == QLatin1String("A5")) return InvoicePaperSize::a5;
    if (code == QLatin1String("A5_PORTRAIT")) return InvoicePaperSize::a5Portrait;
    // Catches the default "K80" as well as unknown codes. Because the comparison is exact, "k58"
    // in lower case also ends here.
    return InvoicePaperSize::k80;
}

QString ReceiptModelBuilder::composeInvoiceFooter(const std::optional<QJsonObject> &parameters,
                                                  const std::optional<QJsonObject> &storeRecord) {
    const auto param = [&](const QString &code) { return sellparam::text(sellparam::raw(parameters, code)); };
    const QStringList entries{param(paramcode::sellInvoiceFooter),      param(paramcode::sellThankMessage),
                              param(paramcode::sellSupplyMessage),      param(paramcode::sellNote),
                              recordText(storeRecord, "thank_message"), recordText(storeRecord, "supply_message"),
                              recordText(storeRecord, "note")};
    QStringList lines;
    for (const QString &entry : entries) {
        const QString line = entry.trimmed();
        // Compared after trimming and with case respected: " Thanks " and "Thanks" give one line,
        // "Thanks" and "thanks" give two. Since parameters come first in the list, a text repeated
        // in the record keeps the parameter's position.
        if (!line.isEmpty() && !lines.contains(line)) lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString ReceiptModelBuilder::resolveLogoUrl(const QString &apiBaseUrl, const std::optional<QJsonObject> &storeRecord,
                                            const std::optional<QJsonObject> &parameters) {
    // Trailing slashes go first, because each join below adds its own single slash.
    const QString base = withoutTrailingSlashes(apiBaseUrl.trimmed());
    const QString path = recordText(storeRecord, "logo_image_path").trimmed();
    if (!path.isEmpty()) {
        // blob: and data: addresses have no server to replace, and with no base URL there is
        // nothing to join to, so in both cases the record's text is returned unchanged.
        if (startsWithAnyCase(path, {"blob:", "data:"}) || base.isEmpty()) return path;
        // The record may name another server for the logo (an old address, a copy from another
        // environment): the logo is fetched from the server in use, by its path.
        static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                      QRegularExpression::CaseInsensitiveOption);
        QString relative = path;
        relative.remove(schemeAndHost);
        // Whether the record held a full address or a bare path, what remains is put below the
        // base. With a base ending in "/api", a record path of "/img/a.png" ends in
        // "/api/img/a.png".
        return base + QLatin1Char('/') + withoutLeadingSlashes(relative);
    }
    const QString value = sellparam::firstString(
        parameters, {paramcode::sellLocationLogo, paramcode::sellStoreLogo, paramcode::sellLogoImagePath});
    // Unlike the record's path, a full http or https address from a parameter keeps its own
    // server. Such a logo gets the token only if it passes the checks in logoAuthToken.
    if (value.isEmpty() || startsWithAnyCase(value, {"http://", "https://"}) || base.isEmpty()) return value;
    return base + QLatin1Char('/') + withoutLeadingSlashes(value);
}

// Each check that fails returns no token, so the logo is then requested without one. Any change
// here must keep that direction: a doubtful address gets nothing.
std::optional<QString> ReceiptModelBuilder::logoAuthToken(const QString &logoUrl, const QString &apiBaseUrl,
                                                          const std::optional<QString> &token) {
    if (!token || token->isEmpty() || logoUrl.isEmpty()) return std::nullopt;
    // Resolving "." and ".." comes before the path comparison. Otherwise "/api/../img/a.png" would
    // pass as a path below "/api", although it leads to "/img/a.png".
    const QUrl logo = QUrl(logoUrl, QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    const QUrl base(apiBaseUrl.trimmed(), QUrl::StrictMode);
    if (!logo.isValid() || !base.isValid() || logo.isRelative() || base.isRelative()) return std::nullopt;
    // Also ends the matter for data: addresses, which have no host.
    if (logo.host().isEmpty() || !logo.userInfo().isEmpty()) return std::nullopt;
    // Makes a written default port equal to an omitted one: an https address with port 443 matches
    // the same host without a port.
    const auto defaultPort = [](const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    if (logo.scheme() != base.scheme() || logo.host() != base.host() ||
        logo.port(defaultPort(logo)) != base.port(defaultPort(base)))
        return std::nullopt;
    // Both paths are compared in their fully encoded form, so the same characters are written
    // alike on both sides. A base without a path leaves this empty, and then any path on the same
    // server qualifies.
    const QString basePath = withoutTrailingSlashes(base.path(QUrl::FullyEncoded));
    const QString logoPath = logo.path(QUrl::FullyEncoded);
    // The added slash makes the prefix end at a whole segment: for a base path "/api",
    // "/api/logo.png" passes and "/apix/logo.png" does not.
    if (!basePath.isEmpty() && logoPath != basePath && !logoPath.startsWith(basePath + QLatin1Char('/')))
        return std::nullopt;
    return token;
}

QList<PrintableInvoiceToppingLine> ReceiptModelBuilder::composeInvoiceToppingLines(
    const QList<PosToppingOption> &options) {
    // Groups by trimmed name, in the order each first occurs.
    QStringList groupNames;
    // A QHash keeps no order of its own, so the separate list of names carries the order in which
    // the lines are printed.
    QHash<QString, QList<PosToppingOption>> groups;
    for (const PosToppingOption &option : options) {
        const QString name = option.toppingName.trimmed();
        // Has to come before the append, since operator[] creates the entry and the name would
        // then look already known.
        if (!groups.contains(name)) groupNames << name;
        groups[name].append(option);
    }
    QList<PrintableInvoiceToppingLine> lines;
    for (const QString &group : groupNames) {
        const QList<PosToppingOption> &chosen = groups.value(group);
        bool anyVisible = false;
        Money sum;
        for (const PosToppingOption &option : chosen) {
            // Summed before the default options are skipped, because the fallback line below needs
            // their prices.
            sum += option.price;
            const QString name = option.toppingOptionName.trimmed();
            const QString lower = name.toLower();
            if (name.isEmpty() || lower == QStringLiteral("mặc định") || lower == QLatin1String("default")) continue;
            anyVisible = true;
            lines.append({group.isEmpty() ? name : group + QStringLiteral(": ") + name, option.price});
        }
        // Two default options at 2000 and 3000 in one group give a single line with the group's
        // name and 5000. A group without a name has nothing to print here and gives no line.
        if (!anyVisible && !group.isEmpty()) lines.append({group, sum});
    }
    return lines;
}

QList<PrintableInvoiceDetail> ReceiptModelBuilder::detailsFromPaidInvoice(const QJsonObject &invoice) {
    QList<PrintableInvoiceDetail> details;
    for (const QJsonObject &row : posrow::objectList(invoice.value(QLatin1String("details")))) {
        PrintableInvoiceDetail detail;
        // Stays a double and is not rounded, so a quantity such as 0.5 survives; the money fields
        // beside it are rounded to whole dong.
        detail.quantity = parseApiAmount(row.value(QLatin1String("quantity")));
        detail.unitPrice = parseApiMoney(either(row, "product_price", "price"));
        detail.amount = parseApiMoney(row.value(QLatin1String("amount")));
        detail.discountAmount = parseApiMoney(row.value(QLatin1String("reduction_amount")));
        detail.productName = posrow::text(row, "product_name");
        detail.unitName = posrow::text(either(row, "unit_name", "base_unit_name"));
        const QJsonValue note = row.value(QLatin1String("description"));
        if (posrow::isPresent(note)) detail.note = posrow::text(note);
        Money toppingSum;
        QList<PrintableInvoiceToppingLine> toppings;
        for (const QJsonObject &topping : posrow::objectList(row.value(QLatin1String("toppings")))) {
            QString name = posrow::text(topping, "topping_name");
            const QString option = posrow::text(topping, "topping_option_name");
            // Without an option name the topping's name stands alone, with no trailing colon.
            if (!option.isEmpty()) name += QStringLiteral(": ") + option;
            const Money amount = parseApiMoney(topping.value(QLatin1String("topping_amount")));
            toppingSum += amount;
            toppings.append({name, amount});
        }
        if (!toppings.isEmpty()) detail.toppingLines = toppings;
        // The base for the discount is price times quantity plus the toppings, whose amounts are
        // added once and not multiplied by the quantity. At 20000 times 2 with 5000 of toppings it
        // is 45000, so a discount of 50000 is shown as 45000 and 100 percent.
        const Money gross = detail.unitPrice.times(detail.quantity) + toppingSum;
        detail.discountAmount = lineDiscountWithin(detail.discountAmount, gross);
        detail.discountPercent = percentOf(detail.discountAmount, gross);
        details.append(detail);
    }
    return details;
}

double ReceiptModelBuilder::parseApiAmount(const QJsonValue &value) { return posrow::number(value, 0); }

std::optional<QDateTime> ReceiptModelBuilder::parseApiDateTime(const QJsonValue &value) {
    if (!posrow::isPresent(value)) return std::nullopt;
    QString text = posrow::text(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Index 10 is the place right after a "yyyy-MM-dd" date. "2024-05-01 10:30:00" becomes
    // "2024-05-01T10:30:00", the ISO form; the size check keeps the index within the text.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid()) return std::nullopt;
        // Uses the first moment that exists on that day, which also holds in zones where a clock
        // change skips midnight.
        parsed = day.startOfDay();
    }
    // Text with "Z" or an offset is converted so that the receipt shows the till's local time:
    // 03:00Z becomes 10:00 on a machine at UTC+7.
    if (parsed.timeSpec() != Qt::LocalTime) parsed = parsed.toLocalTime();
    return parsed;
}

} // namespace qev
