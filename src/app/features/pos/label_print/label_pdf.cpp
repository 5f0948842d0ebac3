#include "features/pos/label_print/label_pdf.h"

#include "core/utils/number_formatter.h"
#include "features/printing/pdf/pdf_flow.h"
#include "features/printing/pdf/pdf_page.h"
#include "features/printing/pdf/print_fonts.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>

namespace qev {

QSizeF labelSizeMmFromId(const QString &id) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)[xX](\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch match = pattern.match(id.trimmed());
    if (match.hasMatch()) {
        const qreal width = match.captured(1).toDouble();
        const qreal height = match.captured(2).toDouble();
        if (width > 0 && height > 0) return {width, height};
    }
    return {35, 22};
}

namespace {
PdfFlow labelContent(QPaintDevice *device, const PosLabelItem &label, const std::optional<QImage> &logo) {
    PdfFlow flow(device);
    const QString place = label.tableName + QStringLiteral(" # ") + QString::number(label.index) + QLatin1Char('/') +
                          QString::number(label.count);
    flow.row({PdfCell::flexible({place, printFont(5)}),
              PdfCell::natural({label.printedAt.toLocalTime().toString(QStringLiteral("dd/MM HH:mm")), printFont(5)})});
    flow.space(1);
    flow.text({label.productName, printFont(7, true), Qt::AlignLeft, 2});
    for (const QString &option : label.optionLines) flow.text({QStringLiteral("+ ") + option, printFont(7)});
    // As on the ESC/POS labels, a label without options carries no note.
    if (label.note && !label.note->trimmed().isEmpty() && !label.optionLines.isEmpty()) {
        flow.space(0.5);
        flow.text({label.note->trimmed(), printFont(6, false, true), Qt::AlignLeft, 2});
    }
    flow.stretch();
    flow.divider(0);
    flow.space(1);
    QList<PdfCell> bottom{PdfCell::flexible({NumberFormatter::formatNumber(label.price), printFont(6.5, true)})};
    if (logo && !logo->isNull())
        bottom << PdfCell::picture(*logo, QSizeF(pdfMm(8), pdfMm(3.5)), Qt::AlignTop | Qt::AlignRight);
    flow.row(bottom, Qt::AlignBottom);
    return flow;
}
} // namespace

QByteArray renderLabelsPdf(const QList<PosLabelItem> &labels, const QString &labelSizeId,
                           const std::optional<QImage> &logo) {
    const QSizeF mm = labelSizeMmFromId(labelSizeId);
    const QSizeF page(pdfMm(mm.width()), pdfMm(mm.height()));
    const bool turned = page.height() > page.width();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfPageWriter writer(&buffer, QStringLiteral("Tem sản phẩm"));
    // Content is laid out across the longer side, with its margins in that orientation.
    const QMarginsF margins(pdfMm(2), pdfMm(1.5), pdfMm(2), pdfMm(1.5));
    for (const PosLabelItem &label : labels) {
        const PdfFlow flow = labelContent(writer.device(), label, logo);
        writer.addPage(page, [&](QPainter &painter, const QRectF &full) {
            QRectF area(0, 0, full.width(), full.height());
            if (turned) {
                // A quarter turn clockwise: the content's top edge lies along the page's right edge.
                painter.translate(full.width(), 0);
                painter.rotate(90);
                area = QRectF(0, 0, full.height(), full.width());
            }
            flow.paint(painter, area.marginsRemoved(margins));
            painter.resetTransform();
        });
    }
    writer.finish();
    return buffer.data();
}

QCoro::Task<QByteArray> buildLabelsPdfBytes(QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                            PrintLogoOptions logoOptions) {
    std::optional<QImage> image;
    if (logo.showLogo) {
        // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<std::optional<QImage>> loading = loadPrintLogo(logoOptions, logo.logoUrl, logo.logoAuthToken);
        image = co_await std::move(loading);
    }
    co_return renderLabelsPdf(labels, labelSizeId, image);
}

QCoro::Task<void> printPosLabelsWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                            QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                            PrintLogoOptions logoOptions) {
    if (labels.isEmpty()) co_return;
    QCoro::Task<QByteArray> building = buildLabelsPdfBytes(labels, labelSizeId, logo, logoOptions);
    const QByteArray pdf = co_await std::move(building);
    QCoro::Task<int> printing = service->printPdf(printer, QStringLiteral("Tem sản phẩm"), pdf);
    co_await std::move(printing);
}

} // namespace qev
