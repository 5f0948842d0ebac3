#pragma once

#include "features/pos/label_print/pos_label_item.h"
#include "features/printing/data/print_logo_loader.h"
#include "features/printing/data/print_service.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QSizeF>

#include <memory>
#include <optional>

namespace qev {

// Width and height in millimetres of a label size id ("50x30", "40.5x30", "60X40"); any other
// id, or a size of 0, gives 35 x 22.
QSizeF labelSizeMmFromId(const QString &id);

// The batch as a PDF with one page per label, in batch order, sized to the label stock. A label
// taller than wide keeps its page and has its content turned a quarter so it runs along the
// longer side. Fails with PrintError when the fonts cannot be loaded.
QByteArray renderLabelsPdf(const QList<PosLabelItem> &labels, const QString &labelSizeId,
                           const std::optional<QImage> &logo);

// renderLabelsPdf with the paper of the label stock ("Custom.50x30mm").
PrintDocument renderLabelsDocument(const QList<PosLabelItem> &labels, const QString &labelSizeId,
                                   const std::optional<QImage> &logo);

struct LabelLogo {
    QString logoUrl;
    std::optional<QString> logoAuthToken;
    bool showLogo = true;
};

// renderLabelsPdf with the logo fetched once for the whole batch, only when `showLogo`.
QCoro::Task<QByteArray> buildLabelsPdfBytes(QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                            PrintLogoOptions logoOptions);

// Prints the batch on a printer of the system as the job "Tem sản phẩm", without a dialog, on paper
// of the label size and without scaling. An empty batch does nothing (no job, no download; a
// submission with job id 0). Otherwise as printInvoiceWithPrinter.
QCoro::Task<PrintSubmission> printPosLabelsWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                                       QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                                       PrintLogoOptions logoOptions);

} // namespace qev
