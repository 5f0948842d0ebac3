#pragma once

#include "features/printing/data/print_service.h"

#include <QList>

namespace qev::testsupport {

// A print service that records the jobs it is given. It lists `printers`; a job for a printer
// that is not listed, or any job while `refuseWith` is set, fails with PrintError; the list itself
// fails while `listFailure` is set.
class FakePrintService : public PrintService {
public:
    struct Job {
        SystemPrinter printer;
        QString name;
        QByteArray pdf;
        PrintMedia media;
    };

    QList<SystemPrinter> printersListed{{QStringLiteral("Bar"), QStringLiteral("ipp://localhost/printers/Bar")}};
    QString refuseWith;    // empty: accept
    QString listFailure;   // not empty: listing the printers fails with it
    bool holdJobs = false; // accepted jobs wait in the queue (a paused printer)
    QList<Job> jobs;

    // A copy: QCoro's return_value moves from a non-const lvalue, which would empty the list.
    QCoro::Task<QList<SystemPrinter>> printers() override {
        if (!listFailure.isEmpty()) throw PrintError(listFailure);
        co_return QList<SystemPrinter>(printersListed);
    }

    QCoro::Task<PrintSubmission> printPdf(SystemPrinter printer, QString jobName, QByteArray pdf,
                                          PrintMedia media) override {
        findSystemPrinter(printersListed, printer.url);
        if (!refuseWith.isEmpty()) throw PrintError(refuseWith);
        jobs << Job{printer, jobName, pdf, media};
        co_return PrintSubmission{int(jobs.size()), holdJobs};
    }
};

} // namespace qev::testsupport
