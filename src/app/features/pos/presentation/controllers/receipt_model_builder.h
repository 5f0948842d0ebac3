#pragma once

#include "core/account/location.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/invoice_print/invoice_print_config.h"
#include "features/pos/invoice_print/printable_invoice.h"
#include "features/pos/presentation/controllers/sale_order_state.h"
#include "features/printing/domain/invoice_paper_size.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class AccountSession;
class ApiConstants;
class Clock;
class ProviderContainer;

// The receipt of a sale, as the printers take it.
struct ReceiptModel {
    InvoicePrintConfig config;
    PrintableInvoice invoice;
    InvoicePaperSize paperSize = InvoicePaperSize::k80;
};

// The sale a receipt is for: the open order with its totals, or the invoice the back office
// returned for its payment.
struct ReceiptRequest {
    SaleOrder order;                        // lines, table, area name, order code and customer
    OrderTotals totals;                     // the order's totals as the panel shows them
    std::optional<QString> orderCode;       // replaces the order's own code
    std::optional<QJsonObject> paidInvoice; // the back office's invoice (snake_case keys)
    // What the payment took and gave back, for an invoice whose reply does not say (one queued
    // for sync is known only by its reference code).
    std::optional<Money> tendered = std::nullopt;
    std::optional<Money> change = std::nullopt;
};

// What a receipt takes from the session and the back office besides the sale.
struct ReceiptContext {
    std::optional<QJsonObject> systemParameters;
    std::optional<QString> locationName;    // the session's store name
    std::optional<Location> location;       // the chosen store among the account's stores
    QString apiBaseUrl;                     // of the session's environment; empty without session
    std::optional<QString> token;           // the session's token; it goes only into logoAuthToken
    std::optional<QJsonObject> storeRecord; // the store's location record, when it was read
    QDateTime now;

    // Everything but the store record and the time, from the session (none: all absent).
    static ReceiptContext of(const std::optional<AccountSession> &session, const ApiConstants &constants);
};

// Builds the receipt model, the one builder of it: the store's identity from its parameters
// first and its location record second, title, footer, currency, tax row and paper from the
// parameters with fixed defaults, and lines and amounts from the paid invoice when its "details"
// give any, else from the open order.
class ReceiptModelBuilder {
public:
    // Reads the session now, waits for the store's location record (any failure only leaves the
    // record out) and composes. Touches nothing of `container` after that wait, so the sale screen
    // may go meanwhile. `clock` gives the time of an open order's receipt (the system clock when
    // none is given).
    static QCoro::Task<ReceiptModel> build(ProviderContainer &container, ReceiptRequest request,
                                           std::shared_ptr<const Clock> clock = nullptr);
    // The receipt from values at hand.
    static ReceiptModel compose(const ReceiptContext &context, const ReceiptRequest &request);

    // The paper of SP_SELL_PAPER_SIZE ("K80" when unset), compared exactly: "K80", "K58", "A4",
    // "A5", "A5_PORTRAIT"; anything else is k80.
    static InvoicePaperSize paperSize(const std::optional<QJsonObject> &parameters);
    // The footer's lines: the invoice footer, thank-you, supply and note parameters, then the
    // record's thank_message, supply_message and note; trimmed, blanks dropped, each text once.
    static QString composeInvoiceFooter(const std::optional<QJsonObject> &parameters,
                                        const std::optional<QJsonObject> &storeRecord);
    // The logo address: the record's logo_image_path moved onto `apiBaseUrl` (blob: and data:
    // addresses as they are), else the first logo parameter, a relative one joined to
    // `apiBaseUrl`. Empty: no logo.
    static QString resolveLogoUrl(const QString &apiBaseUrl, const std::optional<QJsonObject> &storeRecord,
                                  const std::optional<QJsonObject> &parameters);
    // The token, only for a logo on the back office itself: the same scheme, host and port as
    // `apiBaseUrl`, no user part, and a path at or below the base URL's path (at a "/" boundary).
    static std::optional<QString> logoAuthToken(const QString &logoUrl, const QString &apiBaseUrl,
                                                const std::optional<QString> &token);
    // An open order's line toppings, by group in the order groups first occur: one line per
    // chosen option ("<group>: <option>"), or, for a group whose options are all unnamed or the
    // default ("Mặc định", "default"), one line named after the group with their prices summed.
    static QList<PrintableInvoiceToppingLine> composeInvoiceToppingLines(const QList<PosToppingOption> &options);
    // The lines of a paid invoice's "details" (no lines when it is not a list; entries that are
    // not objects are passed over).
    static QList<PrintableInvoiceDetail> detailsFromPaidInvoice(const QJsonObject &invoice);
    // A number as is; other values read from their text; missing, null or unreadable: 0. Money
    // is rounded half up to whole dong as it is read.
    static double parseApiAmount(const QJsonValue &value);
    static Money parseApiMoney(const QJsonValue &value) { return Money::fromAmount(parseApiAmount(value)); }
    // A date with an optional time, local unless it names a zone (then turned to local time);
    // none for null or unreadable text.
    static std::optional<QDateTime> parseApiDateTime(const QJsonValue &value);
};

} // namespace qev
