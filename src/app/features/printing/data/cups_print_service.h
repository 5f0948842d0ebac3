#pragma once

#include "features/printing/data/print_service.h"

namespace qev {

// The operating system's printers through CUPS: the queues Qt's print support lists, each
// identified by its CUPS URI ("printer-uri-supported"), and PDF jobs submitted with libcups so
// that the job id and the queue's answer are known. libcups blocks, so its calls run on Qt's
// global thread pool; results come back to the caller's thread. The CUPS server is the one the
// environment names (CUPS_SERVER), else the system's.
class CupsPrintService : public PrintService {
public:
    QCoro::Task<QList<SystemPrinter>> printers() override;
    QCoro::Task<PrintSubmission> printPdf(SystemPrinter printer, QString jobName, QByteArray pdf,
                                          PrintMedia media) override;
};

} // namespace qev
