#include "features/pos/label_print/label_pdf.h"

#include "core/utils/number_formatter.h"
#include "core/utils/thread_pool_work.h"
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
const QString kEllipsis = QStringLiteral("…");

// What one label shows. A small label cannot hold every option line: labelContent trims it to
// the area so that the name's first line and the price always stay on the page.
struct LabelLines {
    QString productName;
    int nameLines = 2;
    QStringList options; // already "+ "-prefixed
    qreal optionPoints = 7;
    std::optional<QString> note;
};

PdfFlow labelFlow(QPaintDevice *device, const PosLabelItem &label, const LabelLines &lines,
                  const std::optional<QImage> &logo, qreal width) {
    PdfFlow flow(device);
    const QString place = label.tableName + QStringLiteral(" # ") + QString::number(label.index) + QLatin1Char('/') +
                          QString::number(label.count);
    flow.row({PdfCell::flexible({place, printFont(5)}),
              PdfCell::natural({label.printedAt.toLocalTime().toString(QStringLiteral("dd/MM HH:mm")), printFont(5)})});
    flow.space(1);
    // A name longer than its lines ends in "…" where it is cut.
    PdfText name{lines.productName, printFont(7, true), Qt::AlignLeft, lines.nameLines};
    name.text = elidedToLines(device, name, width);
    flow.text(name);
    for (const QString &option : lines.options) flow.text({option, printFont(lines.optionPoints)});
    if (lines.note) {
        flow.space(0.5);
        PdfText note{*lines.note, printFont(6, false, true), Qt::AlignLeft, 2};
        note.text = elidedToLines(device, note, width);
        flow.text(note);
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

// The label's content within `area`. The barista reads the options first, so what does not fit
// goes in this order: the note; then each option line is cut to one line ending in "…"; then the
// name's second line; then the option lines take the header's smaller type; only then option lines go, from
// the last one up, counted on a line of their own ("+2 …"). A label that lost only its note says
// so with "…" after its last option line (a note comes only with option lines).
PdfFlow labelContent(QPaintDevice *device, const PosLabelItem &label, const std::optional<QImage> &logo,
                     const QSizeF &area) {
    LabelLines lines;
    lines.productName = label.productName;
    for (const QString &option : label.optionLines) lines.options << QStringLiteral("+ ") + option;
    // As on the ESC/POS labels, a label without options carries no note.
    if (label.note && !label.note->trimmed().isEmpty() && !label.optionLines.isEmpty())
        lines.note = label.note->trimmed();
    const auto flowOf = [&](const LabelLines &shown) { return labelFlow(device, label, shown, logo, area.width()); };
    if (flowOf(lines).height(area.width()) <= area.height()) return flowOf(lines);

    struct Step {
        qreal optionPoints;
        int nameLines;
    };
    const qsizetype all = lines.options.size();
    const auto trimmed = [&](Step step, qsizetype kept) {
        const auto oneLine = [&](const QString &text) {
            return elidedToLines(device, PdfText{text, printFont(step.optionPoints), Qt::AlignLeft, 1}, area.width());
        };
        LabelLines shown;
        shown.productName = lines.productName;
        shown.nameLines = step.nameLines;
        shown.optionPoints = step.optionPoints;
        for (qsizetype i = 0; i < kept; ++i) {
            // The note's loss shows on the last option line when no option line goes.
            const bool marksNote = kept == all && i == kept - 1 && lines.note;
            shown.options << oneLine(lines.options.at(i) + (marksNote ? QStringLiteral(" ") + kEllipsis : QString()));
        }
        if (kept < all) shown.options << QStringLiteral("+%1 ").arg(all - kept) + kEllipsis;
        return flowOf(shown);
    };
    // The header's type: three option lines in it still fit a 35 x 22 label under a one-line name.
    const Step last{5, 1};
    for (const Step step : {Step{lines.optionPoints, lines.nameLines}, Step{lines.optionPoints, 1}, last}) {
        PdfFlow flow = trimmed(step, all);
        if (flow.height(area.width()) <= area.height()) return flow;
    }
    for (qsizetype kept = all - 1; kept > 0; --kept) {
        PdfFlow flow = trimmed(last, kept);
        if (flow.height(area.width()) <= area.height()) return flow;
    }
    return trimmed(last, 0);
}
} // namespace

PrintDocument renderLabelsDocument(const QList<PosLabelItem> &labels, const QString &labelSizeId,
                                   const std::optional<QImage> &logo) {
    const QSizeF mm = labelSizeMmFromId(labelSizeId);
    const QSizeF page(pdfMm(mm.width()), pdfMm(mm.height()));
    const bool turned = page.height() > page.width();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfPageWriter writer(&buffer, QStringLiteral("Tem sản phẩm"));
    // Content is laid out across the longer side, with its margins in that orientation.
    const QMarginsF margins(pdfMm(2), pdfMm(1.5), pdfMm(2), pdfMm(1.5));
    const QSizeF content = (turned ? page.transposed() : page).shrunkBy(margins);
    for (const PosLabelItem &label : labels) {
        const PdfFlow flow = labelContent(writer.device(), label, logo, content);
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
    return {buffer.data(), PrintMedia::customMm(mm.width(), mm.height())};
}

QByteArray renderLabelsPdf(const QList<PosLabelItem> &labels, const QString &labelSizeId,
                           const std::optional<QImage> &logo) {
    return renderLabelsDocument(labels, labelSizeId, logo).pdf;
}

namespace {
// The labels drawn on the thread pool, so a long batch does not hold up the UI thread.
QCoro::Task<PrintDocument> buildLabelsDocument(QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                               PrintLogoOptions logoOptions) {
    std::optional<QImage> image;
    if (logo.showLogo) {
        // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<std::optional<QImage>> loading = loadPrintLogo(logoOptions, logo.logoUrl, logo.logoAuthToken);
        image = co_await std::move(loading);
    }
    QCoro::Task<PrintDocument> rendering = onThreadPoolOrThrow(
        [labels, labelSizeId, image] { return renderLabelsDocument(labels, labelSizeId, image); });
    co_return co_await std::move(rendering);
}
} // namespace

QCoro::Task<QByteArray> buildLabelsPdfBytes(QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                            PrintLogoOptions logoOptions) {
    QCoro::Task<PrintDocument> building = buildLabelsDocument(std::move(labels), std::move(labelSizeId),
                                                              std::move(logo), std::move(logoOptions));
    const PrintDocument document = co_await std::move(building);
    co_return document.pdf;
}

QCoro::Task<PrintSubmission> printPosLabelsWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                                       QList<PosLabelItem> labels, QString labelSizeId, LabelLogo logo,
                                                       PrintLogoOptions logoOptions) {
    if (labels.isEmpty()) co_return PrintSubmission{};
    QCoro::Task<PrintDocument> building = buildLabelsDocument(labels, labelSizeId, logo, logoOptions);
    const PrintDocument document = co_await std::move(building);
    QCoro::Task<PrintSubmission> printing = service->printPdf(printer, QStringLiteral("Tem sản phẩm"), document.pdf,
                                                              document.media);
    co_return co_await std::move(printing);
}

} // namespace qev
