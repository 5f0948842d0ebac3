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
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsGetJobs2) getJobs2 = nullptr;
    decltype(&::cupsFreeJobs) freeJobs = nullptr;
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
        resolve(l.addOption, "cupsAddOption");
        resolve(l.freeOptions, "cupsFreeOptions");
        resolve(l.getJobs2, "cupsGetJobs2");
        resolve(l.freeJobs, "cupsFreeJobs");
        return l;
    }();
    return library;
}

struct Queue {
    QString uri;
    bool paused = false; // "printer-state" 5: stopped, jobs wait
};

// Every queue the server lists, by name. Without libcups there are none.
QHash<QString, Queue> listQueues() {
    QHash<QString, Queue> queues;
    const CupsLibrary &lib = cups();
    if (!lib.error.isEmpty()) return queues;
    cups_dest_t *dests = nullptr;
    const int count = lib.getDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance) continue;
        const char *uri = lib.getOption("printer-uri-supported", dests[i].num_options, dests[i].options);
        const char *state = lib.getOption("printer-state", dests[i].num_options, dests[i].options);
        if (uri && *uri)
            queues.insert(QString::fromUtf8(dests[i].name),
                          Queue{QString::fromUtf8(uri), state && QByteArray(state).trimmed() == "5"});
    }
    lib.freeDests(count, dests);
    return queues;
}

QHash<QString, QString> queueUris() {
    QHash<QString, QString> uris;
    const QHash<QString, Queue> queues = listQueues();
    for (auto it = queues.begin(); it != queues.end(); ++it) uris.insert(it.key(), it->uri);
    return uris;
}

// Whether the queue keeps the job rather than printing it: the queue is paused, or the job is
// held (by a hold option or a policy) or stopped.
bool jobWaits(const CupsLibrary &lib, const QByteArray &queue, int job) {
    if (listQueues().value(QString::fromUtf8(queue)).paused) return true;
    cups_job_t *jobs = nullptr;
    const int count = lib.getJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    bool waits = false;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == job) waits = jobs[i].state == IPP_JSTATE_HELD || jobs[i].state == IPP_JSTATE_STOPPED;
    lib.freeJobs(count, jobs);
    return waits;
}

QString lastCupsError() {
    const char *message = cups().lastErrorString();
    return message && *message ? QString::fromUtf8(message) : QStringLiteral("The print service refused the job");
}

struct Submission {
    PrintSubmission job;
    QString error;
};

// The job's options: its paper, and its pages printed as they are. Without them a queue fits the
// document to its default sheet: a roll-sized receipt comes out cropped and enlarged on A4.
// "print-scaling" is the IPP name, "fit-to-page" the older one; a queue ignores what it does not
// know.
struct JobOptions {
    explicit JobOptions(const CupsLibrary &lib, const PrintMedia &media) : m_lib(lib) {
        if (!media.name.isEmpty()) add("media", media.name.toUtf8());
        add("fit-to-page", "false");
        add("print-scaling", "none");
    }
    ~JobOptions() { m_lib.freeOptions(count, options); }
    JobOptions(const JobOptions &) = delete;
    JobOptions &operator=(const JobOptions &) = delete;

    int count = 0;
    cups_option_t *options = nullptr;

private:
    void add(const char *name, const QByteArray &value) {
        count = m_lib.addOption(name, value.constData(), count, &options);
    }
    const CupsLibrary &m_lib;
};

// Creates the job, sends the document and takes the queue's answer. A job the queue takes but
// whose document it refuses is cancelled, so nothing half-made stays queued.
Submission submitPdf(const QString &uri, const QString &jobName, const QByteArray &pdf, const PrintMedia &media) {
    const CupsLibrary &lib = cups();
    if (!lib.error.isEmpty()) return {{}, lib.error};
    const QString queue = queueUris().key(uri);
    if (queue.isEmpty()) return {{}, QStringLiteral("Printer not found: ") + uri};
    const QByteArray name = queue.toUtf8();
    const QByteArray title = jobName.toUtf8();
    const JobOptions options(lib, media);
    const int job = lib.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), options.count,
                                  options.options);
    if (job <= 0) return {{}, lastCupsError()};
    const auto refused = [&] {
        const QString error = lastCupsError();
        lib.cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return Submission{{}, error};
    };
    if (lib.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return refused();
    if (lib.writeRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        lib.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
        return refused();
    }
    if (lib.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) return refused();
    return {PrintSubmission{job, jobWaits(lib, name, job)}, {}};
}
} // namespace

QCoro::Task<QList<SystemPrinter>> CupsPrintService::printers() {
    struct Listing {
        QStringList names;
        QHash<QString, QString> uris;
        QString error;
    };
    // Qt's list is what print dialogs of this machine show; libcups adds each queue's URI. Both ask
    // the print server and wait for it (and the first call loads the printing module), so neither
    // runs on the caller's thread.
    // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<Listing> listing = onThreadPool([] {
        Listing l;
        try {
            l.names = printingModule().availablePrinterNames();
        } catch (const LazyModuleError &e) {
            l.error = e.message();
            return l;
        }
        l.uris = queueUris();
        return l;
    });
    const Listing found = co_await std::move(listing);
    if (!found.error.isEmpty()) throw PrintError(found.error);
    QList<SystemPrinter> printers;
    for (const QString &name : found.names) {
        const QString uri = found.uris.value(name);
        if (!uri.isEmpty()) printers << SystemPrinter{name, uri};
    }
    co_return printers;
}

QCoro::Task<PrintSubmission> CupsPrintService::printPdf(SystemPrinter printer, QString jobName, QByteArray pdf,
                                                        PrintMedia media) {
    if (pdf.isEmpty()) throw PrintError(QStringLiteral("No document to print"));
    QCoro::Task<Submission> submitting = onThreadPool(
        [uri = printer.url, jobName, pdf, media] { return submitPdf(uri, jobName, pdf, media); });
    const Submission result = co_await std::move(submitting);
    if (result.job.jobId <= 0) throw PrintError(result.error);
    co_return result.job;
}

} // namespace qev
