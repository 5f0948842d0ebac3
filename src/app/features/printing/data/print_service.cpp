#include "features/printing/data/print_service.h"

namespace qev {

SystemPrinter findSystemPrinter(const QList<SystemPrinter> &printers, const QString &url) {
    for (const SystemPrinter &printer : printers)
        if (printer.url == url) return printer;
    throw PrintError(QStringLiteral("Printer not found: ") + url);
}

} // namespace qev
