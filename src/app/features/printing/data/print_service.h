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

// The paper a document's pages are made for, as the print service names it: "Custom.80x312mm"
// for a roll or a label, "iso_a4_210x297mm" for a sheet. Empty: the queue's own paper.
struct PrintMedia {
    QString name;

    // "Custom.<width>x<height>mm", the sizes in millimetres with at most one decimal.
    static PrintMedia customMm(qreal width, qreal height);

    bool operator==(const PrintMedia &) const = default;
};

// A document for a printer of the system: the PDF and the paper its pages are made for.
struct PrintDocument {
    QByteArray pdf;
    PrintMedia media;
};

// A job the print service has accepted.
struct PrintSubmission {
    int jobId = 0;
    // The queue keeps the job without printing it (the printer is paused or the job is held):
    // it prints once someone releases it, not now.
    bool waiting = false;

    bool operator==(const PrintSubmission &) const = default;
};

// The operating system's print service: its printers, and direct PDF printing without a dialog.
class PrintService {
public:
    virtual ~PrintService() = default;

    // The printers the system offers now.
    virtual QCoro::Task<QList<SystemPrinter>> printers() = 0;

    // Hands the PDF to the printer as a job named `jobName` on `media`, pages printed as they are
    // (no fitting, no scaling: a roll-sized page must not be shrunk or cropped to the queue's
    // default sheet), and gives the accepted job. A printer that is not listed, a refused job or
    // a document the service does not take fails with PrintError carrying the service's message.
    virtual QCoro::Task<PrintSubmission> printPdf(SystemPrinter printer, QString jobName, QByteArray pdf,
                                                  PrintMedia media) = 0;
};

// The listed printer whose URL is `url`; PrintError when there is none.
SystemPrinter findSystemPrinter(const QList<SystemPrinter> &printers, const QString &url);

} // namespace qev
