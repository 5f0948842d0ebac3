#pragma once

#include "core/exceptions/state_error.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/offline_module.h"
#include "core/sync/sync_api.h"
#include "features/pos/data/services/invoice_outbox_service.h"

#include <QDir>

#include <memory>

namespace qev::offlinetest {

// Paid sales recorded while the back office cannot be reached, as the payment records them: each
// one's invoice and the deletion of its pending order go to the account's outbox. Shared by the
// crash child that pays and the test that reopens what it left.
struct QueuedSales {
    static constexpr qint64 locationId = 7;
    static QString account() { return QStringLiteral("u1"); }
    static QString orderId(qint64 n) { return QStringLiteral("O%1").arg(n); }
    static QString referenceCode(qint64 n) { return QStringLiteral("R%1").arg(n); }

    // A back office that never answers: every invoice is queued.
    class UnreachableApi : public SyncApi {
    public:
        QCoro::Task<bool> isOnline(QString) override { co_return false; }
        QCoro::Task<PullPageResponse> pullUpdatedSince(QString, QString, qint64, int, int) override {
            co_return PullPageResponse::failure(QStringLiteral("No internet connection"));
        }
        QCoro::Task<SyncApiResponse> sendOutbox(QString, OutboxEvent) override {
            SyncApiResponse none;
            none.errorCode = QStringLiteral("CONNECTIONERROR");
            none.errorMessage = QStringLiteral("No internet connection");
            co_return none;
        }
    };

    explicit QueuedSales(const QString &folder)
        : files(std::make_shared<DatabaseFileProvider>(folder, folder)), offline(std::make_shared<OfflineModule>(files)),
          service(offline, [] () -> std::shared_ptr<SyncModule> { throw StateError(QStringLiteral("no sync here")); },
                  std::make_shared<UnreachableApi>()) {}

    QString databasePath() const { return QDir(files->folderPath()).filePath(DatabaseFileProvider::fileNameFor(account())); }

    // Pays order n: a two-line invoice of 70.000 đ paid in cash.
    QCoro::Task<InvoiceCreateOutcome> pay(qint64 n) {
        const QJsonObject payload{{QStringLiteral("locationId"), locationId},
                                  {QStringLiteral("refTransactionCode"), referenceCode(n)},
                                  {QStringLiteral("paymentType"), 1},
                                  {QStringLiteral("paidAmount"), 100000},
                                  {QStringLiteral("totalAmount"), 70000},
                                  {QStringLiteral("details"), QStringLiteral("Cà phê sữa đá x2, Bánh mì x1")}};
        return service.createInvoiceNowOrEnqueue(account(), payload, referenceCode(n),
                                                 InvoiceOutboxService::PaidOrder{locationId, orderId(n)});
    }

    std::shared_ptr<DatabaseFileProvider> files;
    std::shared_ptr<OfflineModule> offline;
    InvoiceOutboxService service;
};

} // namespace qev::offlinetest
