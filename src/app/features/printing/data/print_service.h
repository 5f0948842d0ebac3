#pragma once

#include "features/printing/data/print_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

// A printer of the operating system. `url` identifies it (the CUPS URI of the queue); the
// printer settings store it as the chosen printer's id.
struct SystemPrinter {
    QString name;
    QString url;

    bool operator==(const SystemPrinter &) const = default;
};

// The operating system's print service: its printers, and direct PDF printing without a dialog.
class PrintService {
public:
    virtual ~PrintService() = default;

    // The printers the system offers now.
    virtual QCoro::Task<QList<SystemPrinter>> printers() = 0;

    // Hands the PDF to the printer as a job named `jobName` and gives the job's id once the
    // service has accepted the document. A printer that is not listed, a refused job or a
    // document the service does not take fails with PrintError carrying the service's message.
    virtual QCoro::Task<int> printPdf(SystemPrinter printer, QString jobName, QByteArray pdf) = 0;
};

// The listed printer whose URL is `url`; PrintError when there is none.
SystemPrinter findSystemPrinter(const QList<SystemPrinter> &printers, const QString &url);

} // namespace qev
