#include "features/printing/data/cups_print_service.h"

#include "core/platform/lazy_module.h"
#include "core/utils/thread_pool_work.h"
#include "features/printing/printing_module.h"

#include <QHash>
#include <QLibrary>

#include <cups/cups.h>

#include <memory>
#include <type_traits>

namespace qev {

namespace {
// libcups is loaded when printing is first asked for, not with the program: it brings about
// twenty libraries (TLS, Kerberos, service discovery) that every start would load, while most
// runs never print to a system printer. The functions are resolved once, on whichever thread
// comes first.
struct CupsLibrary {
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsGetOption) getOption = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    // Why the library cannot be used; empty when it can.
    QString error;
};

const CupsLibrary &cups() {
    static const CupsLibrary library = [] {
        CupsLibrary l;
        QLibrary file(QStringLiteral("cups"), 2);
        if (!file.load()) {
            l.error = QStringLiteral("The print service is not available: ") + file.errorString();
            return l;
        }
        const auto resolve = [&file, &l](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            if (!function && l.error.isEmpty())
                l.error =
                    QStringLiteral("The print service is not available: no %1 in libcups").arg(QLatin1String(name));
        };
        resolve(l.getDests2, "cupsGetDests2");
        resolve(l.getOption, "cupsGetOption");
        resolve(l.freeDests, "cupsFreeDests");
        resolve(l.lastErrorString, "cupsLastErrorString");
        resolve(l.createJob, "cupsCreateJob");
        resolve(l.cancelJob2, "cupsCancelJob2");
        resolve(l.startDocument, "cupsStartDocument");
        resolve(l.writeRequestData, "cupsWriteRequestData");
        resolve(l.finishDocument, "cupsFinishDocument");
        return l;
    }();
    return library;
}

// Queue name to CUPS URI, for every queue the server lists.
// Without libcups there are none.
QHash<QString, QString> queueUris() {
    QHash<QString, QString> uris;
    const CupsLibrary &lib = cups();
    if (!lib.error.isEmpty()) return uris;
    cups_dest_t *dests = nullptr;
    const int count = lib.getDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;
        const char *uri = lib.getOption("printer-uri-supported", dests[i].num_options, dests[i].options);
        if (uri && *uri) uris.insert(QString::fromUtf8(dests[i].name), QString::fromUtf8(uri));
    }
    lib.freeDests(count, dests);
    return uris;
}

QString lastCupsError() {
    const char *message = cups().lastErrorString();
    return message && *message ? QString::fromUtf8(message) : QStringLiteral("The print service refused the job");
}

struct Submission {
    int jobId = 0;
    QString error;
};

// Creates the job, sends the document and takes the queue's answer. A job the queue takes but
// whose document it refuses is cancelled, so nothing half-made stays queued.
Submission submitPdf(const QString &uri, const QString &jobName, const QByteArray &pdf) {
    const CupsLibrary &lib = cups();
    if (!lib.error.isEmpty()) return {0, lib.error};
    const QString queue = queueUris().key(uri);
    if (queue.isEmpty()) return {0, QStringLiteral("Printer not found: ") + uri};
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const int job = lib.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0) return {0, lastCupsError()};
    const auto refused = [&] {
        const QString error = lastCupsError();
        lib.cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return Submission{0, error};
    };
    if (lib.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return refused();
    if (lib.writeRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        lib.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
        return refused();
    }
    if (lib.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) return refused();
    return {job, {}};
}
} // namespace

QCoro::Task<QList<SystemPrinter>> CupsPrintService::printers() {
    // Qt's list is what print dialogs of this machine show; libcups adds each queue's URI.
    QStringList names;
    try {
        names = printingModule().availablePrinterNames();
    } catch (const LazyModuleError &e) {
        throw PrintError(e.message());
    }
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
