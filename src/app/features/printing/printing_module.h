#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

class QObject;

namespace qev {

class BleCentral;

// What the printing module (Qt print support, Qt Pdf and Qt Bluetooth) offers the application.
// It is loaded on first use (see core/platform/lazy_module.h): printing is rare next to starting.
struct PrintingModule {
    // The printers the system's print dialogs list, by name.
    QStringList (*availablePrinterNames)();
    // See rasterizePdfPages.
    QList<QImage> (*rasterizePdfPages)(const QByteArray &pdf, int printWidth);
    // A new Bluetooth LE central on Qt Bluetooth; the caller owns it.
    BleCentral *(*createBleCentral)(QObject *parent);
};

inline constexpr char printingModuleFile[] = "libQevPrinting.so";
inline constexpr char printingModuleEntry[] = "qevPrintingModule";

// The module's entry, with C linkage so that it is found by name.
extern "C" const PrintingModule *qevPrintingModule();

// The loaded module. Fails with LazyModuleError when it cannot be loaded.
const PrintingModule &printingModule();

} // namespace qev
