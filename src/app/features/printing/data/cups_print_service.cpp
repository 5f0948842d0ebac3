#include "features/printing/data/cups_print_service.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QPrinterInfo>
#include <QPromise>
#include <QThreadPool>

#include <cups/cups.h>

#include <memory>

namespace qev {

namespace {
// Runs blocking work on the global thread pool; the work reports failures in its result.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> onThreadPool(Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    co_return co_await future;
}

// Queue name to CUPS URI, for every queue the server lists.
QHash<QString, QString> queueUris() {
    QHash<QString, QString> uris;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;
        const char *uri = cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options);
        if (uri && *uri) uris.insert(QString::fromUtf8(dests[i].name), QString::fromUtf8(uri));
    }
    cupsFreeDests(count, dests);
    return uris;
}

QString lastCupsError() {
    const char *message = cupsLastErrorString();
    return message && *message ? QString::fromUtf8(message) : QStringLiteral("The print service refused the job");
}

struct Submission {
    int jobId = 0;
    QString error;
};

// Creates the job, sends the document and takes the queue's answer. A job the queue takes but
// whose document it refuses is cancelled, so nothing half-made stays queued.
Submission submitPdf(const QString &uri, const QString &jobName, const QByteArray &pdf) {
    const QString queue = queueUris().key(uri);
    if (queue.isEmpty()) return {0, QStringLiteral("Printer not found: ") + uri};
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) return {0, lastCupsError()};
    const auto refused = [&] {
        const QString error = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return Submission{0, error};
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return refused();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        return refused();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) return refused();
    return {job, {}};
}
} // namespace

QCoro::Task<QList<SystemPrinter>> CupsPrintService::printers() {
    // Qt's list is what print dialogs of this machine show; libcups adds each queue's URI.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<QHash<QString, QString>> listing = onThreadPool([] { return queueUris(); });
    const QHash<QString, QString> uris = co_await std::move(listing);
    QList<SystemPrinter> printers;
    for (const QString &name : names) {
        const QString uri = uris.value(name);
        if (!uri.isEmpty()) printers << SystemPrinter{name, uri};
    }
    co_return printers;
}

QCoro::Task<int> CupsPrintService::printPdf(SystemPrinter printer, QString jobName, QByteArray pdf) {
    if (pdf.isEmpty()) throw PrintError(QStringLiteral("No document to print"));
    QCoro::Task<Submission> submitting = onThreadPool(
        [uri = printer.url, jobName, pdf] { return submitPdf(uri, jobName, pdf); });
    const Submission result = co_await std::move(submitting);
    if (result.jobId <= 0) throw PrintError(result.error);
    co_return result.jobId;
}

} // namespace qev
