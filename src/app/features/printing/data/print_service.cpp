#include "features/printing/data/print_service.h"

#include <cmath>

namespace qev {

PrintMedia PrintMedia::customMm(qreal width, qreal height) {
    // Rounded up to a tenth: a page must fit on its paper, never the other way round.
    const auto mm = [](qreal value) {
        QString text = QString::number(std::ceil(value * 10 - 1e-6) / 10, 'f', 1);
        if (text.endsWith(QLatin1String(".0"))) text.chop(2);
        return text;
    };
    return {QStringLiteral("Custom.") + mm(width) + QLatin1Char('x') + mm(height) + QStringLiteral("mm")};
}

SystemPrinter findSystemPrinter(const QList<SystemPrinter> &printers, const QString &url) {
    for (const SystemPrinter &printer : printers)
        if (printer.url == url) return printer;
    throw PrintError(QStringLiteral("Printer not found: ") + url);
}

} // namespace qev
