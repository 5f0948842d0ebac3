/*
 * Lays the receipt out as a PdfFlow and draws it either into a PDF or straight into an image for a
 * print head. invoiceContent stacks the sections against the target device; invoicePage then
 * chooses size, margins and media, and since a roll's length comes from the flow's height, the
 * content must be complete before the page is sized. The task functions load the logo first,
 * render on the thread pool, and then return the bytes or pass them with their media to the print
 * service.
 */
#include "features/pos/invoice_print/invoice_pdf.h"

#include "core/utils/thread_pool_work.h"
#include "features/pos/invoice_print/receipt_text.h"
#include "features/printing/pdf/pdf_flow.h"
#include "features/printing/pdf/pdf_page.h"
#include "features/printing/pdf/print_fonts.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace qev {

namespace {
using invoiceprint::formatCurrency;
using invoiceprint::formatQuantity;

// Sizes in points; rolls print larger than sheets, whose page is much wider.
struct InvoiceTypography {
    // The exact width of the amount column in the table head, but only the least width for item
    // amounts, so short amounts line up under the head and long ones may take more room.
    qreal amountColumnWidth;
    QFont storeName, title, tableLabel, body, code, small, total;

    static InvoiceTypography forPaper(InvoicePaperSize paper) {
        const bool roll = paper == InvoicePaperSize::k80 || paper == InvoicePaperSize::k58;
        // For example, the title is 12 points on a roll and 10 on a sheet, and the body text 10
        // and 8.
        const qreal d = roll ? 0 : 2; // every sheet size is two points smaller
        // The values are matched to the fields by position. The fonts all have the same type, so a
        // field moved or added without changing this list would still compile and swap styles
        // silently.
        return {roll ? 54.0 : 45.0, printFont(13 - d, true), printFont(12 - d, true), printFont(11 - d, true),
                printFont(10 - d),  printFont(10 - d, true), printFont(9 - d),        printFont(12 - d, true)};
    }
};

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

PdfText centred(const QString &text, const QFont &font) { return {text, font, Qt::AlignHCenter}; }

void addInfoSection(PdfFlow &flow, const PrintableInvoice &invoice, const InvoiceTypography &t) {
    flow.space(2);
    // The date is converted to local time before formatting, so the printed day and hour follow
    // the machine's time zone: 17:30 UTC prints as 00:30 of the next day at UTC+7.
    flow.row(
        {PdfCell::flexible({QStringLiteral("#") + invoice.invoiceCode, t.code}),
         PdfCell::natural({invoice.invoiceDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), t.body})},
        Qt::AlignVCenter);
    flow.space(2);
    flow.text({QStringLiteral("Khách hàng: ") + invoice.customerName, t.body});
    flow.space(2);
}

void addItemsSection(PdfFlow &flow, const PrintableInvoice &invoice, const InvoiceTypography &t) {
    // The header names the currency itself; the configured unit belongs to the text receipt.
    flow.row({PdfCell::flexible({QStringLiteral("Mô tả"), t.code}),
              PdfCell::fixed(t.amountColumnWidth, {QStringLiteral("VND"), t.code, Qt::AlignRight})});
    flow.divider(1);
    for (const PrintableInvoiceDetail &line : invoice.details) {
        flow.row({PdfCell::flexible({line.productName, t.body}),
                  PdfCell::natural({QStringLiteral("x") + formatQuantity(line.quantity), t.body}), PdfCell::gap(4),
                  PdfCell::naturalAtLeast(t.amountColumnWidth,
                                          {formatCurrency(line.amount), t.body, Qt::AlignRight})});
        // The unit price is printed only beside a unit name, as "name (price)"; an item without a
        // unit shows just its line amount.
        if (!isBlank(line.unitName)) {
            flow.space(1);
            flow.text(
                {line.unitName.trimmed() + QStringLiteral(" (") + formatCurrency(line.unitPrice) + QStringLiteral(")"),
                 t.small});
        }
        for (const PrintableInvoiceToppingLine &topping :
             line.toppingLines.value_or(QList<PrintableInvoiceToppingLine>())) {
            flow.space(1);
            flow.text(
                {QStringLiteral("  + ") + topping.name + QLatin1Char(' ') + formatCurrency(topping.amount), t.small});
        }
        // An item's discount needs to be above 0 to be printed, whereas the summary's discount
        // only needs to differ from 0.
        if (line.discountAmount > 0) {
            flow.space(1);
            flow.text({QStringLiteral("  ") + invoiceprint::printableInvoiceDetailDiscountLabel(line) +
                           QLatin1Char(' ') + formatCurrency(line.discountAmount),
                       t.small});
        }
        if (line.note && !isBlank(*line.note)) flow.text({*line.note, t.small}, pdfMm(6));
        // The gap follows the last item too, so the divider under the table stands 3 + 2 = 5
        // points below it.
        flow.space(3);
    }
}

// A row is a left label, an optional right label followed by a 4 point gap, and the amount. An
// empty left label still takes the flexible cell, which keeps the right label beside the amount.
// The total row differs only in its font.
void addSummaryRow(PdfFlow &flow, const InvoiceTypography &t, const QString &leftLabel, const QString &rightLabel,
                   Money amount, bool isTotalRow = false) {
    const QFont &font = isTotalRow ? t.total : t.body;
    QList<PdfCell> cells{PdfCell::flexible({leftLabel, font})};
    if (!rightLabel.isEmpty()) cells << PdfCell::natural({rightLabel, font}) << PdfCell::gap(4);
    // A long total is never broken at a thousands dot: it moves whole below its label.
    flow.labelledAmount(cells, t.amountColumnWidth, {formatCurrency(amount), font, Qt::AlignRight});
}

void addSummarySection(PdfFlow &flow, const InvoicePrintConfig &config, const PrintableInvoice &invoice,
                       const InvoiceTypography &t) {
    // The first row doubles as the item count: a quantity of 3 prints "3 SP" on the left, with the
    // subtotal on the right.
    addSummaryRow(flow, t, formatQuantity(invoice.totalQuantity) + QStringLiteral(" SP"), QStringLiteral("Tổng:"),
                  invoice.subtotal);
    // "Not 0": a negative discount or surcharge is still printed.
    if (invoice.discountAmount != 0) {
        flow.space(2);
        addSummaryRow(flow, t, QString(), QStringLiteral("Giảm giá:"), invoice.discountAmount);
    }
    // The setting hides the row only; the total below is printed as the invoice holds it, whether
    // or not the tax is shown.
    if (config.showTax && invoice.taxAmount != 0) {
        flow.space(2);
        addSummaryRow(flow, t, QString(), QStringLiteral("Thuế:"), invoice.taxAmount);
    }
    if (invoice.surchargeAmount != 0) {
        flow.space(2);
        addSummaryRow(flow, t, QString(), QStringLiteral("Phụ thu:"), invoice.surchargeAmount);
    }
    flow.space(3);
    // Nothing is added up in this section: total, paid and change are the invoice's own figures,
    // so they have to agree with each other before they get here.
    addSummaryRow(flow, t, QStringLiteral("THÀNH TIỀN:"), QString(), invoice.totalAmount, true);
    flow.space(2);
    addSummaryRow(flow, t, QStringLiteral("Khách trả:"), QString(), invoice.paidAmount);
    flow.space(2);
    addSummaryRow(flow, t, QStringLiteral("Trả lại:"), QString(), invoice.changeAmount);
}

void addFooter(PdfFlow &flow, const InvoicePrintConfig &config, const PrintableInvoice &invoice,
               const InvoiceTypography &t) {
    const QList<std::pair<QString, QString>> contacts{{QStringLiteral("Website: "), invoice.storeWebsite},
                                                      {QStringLiteral("Hotline: "), invoice.storeMobile},
                                                      {QStringLiteral("Facebook: "), invoice.storeFacebook},
                                                      {QStringLiteral("Zalo: "), invoice.storeZalo}};
    // The contacts are gone through twice. This first pass settles whether anything will be
    // printed, so that an empty footer adds no blank space, which on a roll would lengthen the
    // paper.
    bool any = !isBlank(config.footerText);
    for (const auto &contact : contacts) any = any || !isBlank(contact.second);
    if (!any) return;
    flow.space(8);
    flow.space(2);
    if (!isBlank(config.footerText)) flow.text(centred(config.footerText, t.body));
    for (const auto &[label, value] : contacts)
        if (!isBlank(value)) flow.text(centred(label + value.trimmed(), t.body));
}

// The order of the calls is the order on paper. The flow is built on the device it is given, so
// both callers create that device first and keep it until the flow has been painted.
PdfFlow invoiceContent(QPaintDevice *device, const InvoicePrintConfig &config, const PrintableInvoice &invoice,
                       const InvoiceTypography &t, const std::optional<QImage> &logo) {
    PdfFlow flow(device);
    // Without a usable logo the gap below it is left out as well, and the receipt starts at the
    // store's name.
    if (logo && !logo->isNull()) {
        flow.image(*logo, QSizeF(70, 70), Qt::AlignCenter);
        flow.space(2);
    }
    flow.text(centred(invoice.storeName, t.storeName));
    // An empty email becomes an empty string here, not a bare "Email: " label, so that the loop
    // below skips it.
    const QList<QString> headerLines{invoice.storeAddress, invoice.storePhone,
                                     invoice.storeEmail.isEmpty() ? QString()
                                                                  : QStringLiteral("Email: ") + invoice.storeEmail};
    for (const QString &line : headerLines) {
        if (line.isEmpty()) continue;
        flow.space(1);
        flow.text(centred(line, t.body));
    }
    flow.space(4);
    flow.text(centred(config.title, t.title));
    if (!invoice.tableLabel.isEmpty()) {
        flow.space(1);
        flow.text(centred(QStringLiteral("(") + invoice.tableLabel + QStringLiteral(")"), t.tableLabel));
    }
    flow.space(3);
    addInfoSection(flow, invoice, t);
    flow.space(2);
    addItemsSection(flow, invoice, t);
    flow.space(2);
    flow.divider(1);
    flow.space(2);
    addSummarySection(flow, config, invoice, t);
    if (!isBlank(invoice.description)) {
        flow.space(6);
        flow.text({QStringLiteral("Ghi chú: ") + invoice.description, t.body});
    }
    addFooter(flow, config, invoice, t);
    return flow;
}
} // namespace

namespace {
// The page a receipt's content takes, in points, with its margins and the paper it is made for.
struct InvoicePage {
    QSizeF size;
    QMarginsF margins;
    PrintMedia media;
};

// Only the roll sizes ask the flow for its height; the sheet sizes are fixed and do not depend on
// the content.
InvoicePage invoicePage(const PdfFlow &flow, InvoicePaperSize paper) {
    InvoicePage page;
    switch (paper) {
    case InvoicePaperSize::k80:
    case InvoicePaperSize::k58: {
        // The side margins take 8 mm together, leaving about 72 mm for content on the 80 mm roll
        // and 50 mm on the 58 mm one.
        page.margins = QMarginsF(pdfMm(4), pdfMm(3), pdfMm(4), pdfMm(3));
        // A roll has no page length: the one page is as tall as what is printed on it.
        const int rollMm = paper == InvoicePaperSize::k80 ? 80 : 58;
        // 80 mm is about 226.8 points, so the width has to be brought to a whole number of points.
        const qreal width = pdfWholePoints(pdfMm(rollMm));
        // The height must be measured at the very width the content is later painted in. At
        // another width lines would break elsewhere, and the page would come out too short or too
        // long.
        const qreal content = flow.height(width - page.margins.left() - page.margins.right());
        // Rounding up keeps the last line on the page: 400.2 points become 401.
        page.size = QSizeF(width, std::ceil(content + page.margins.top() + page.margins.bottom()));
        // Turns points back into millimetres, 720 points being 720 * 25.4 / 72 = 254 mm. It uses
        // the rounded height, so the media and the page agree.
        page.media = PrintMedia::customMm(rollMm, page.size.height() * 25.4 / 72);
        break;
    }
    case InvoicePaperSize::a4:
        page.margins = QMarginsF(pdfMm(15), pdfMm(15), pdfMm(15), pdfMm(15));
        page.size = QPageSize(QPageSize::A4).size(QPageSize::Point);
        page.media.name = QStringLiteral("iso_a4_210x297mm");
        break;
    // Both A5 values give the same upright page, 148 by 210 mm.
    case InvoicePaperSize::a5:
    case InvoicePaperSize::a5Portrait:
        page.margins = QMarginsF(pdfMm(15), pdfMm(15), pdfMm(15), pdfMm(15));
        page.size = QPageSize(QPageSize::A5).size(QPageSize::Point);
        page.media.name = QStringLiteral("iso_a5_148x210mm");
        break;
    }
    return page;
}
} // namespace

PrintDocument renderInvoiceDocument(const InvoicePrintConfig &config, const PrintableInvoice &invoice,
                                    InvoicePaperSize paper, const std::optional<QImage> &logo) {
    const InvoiceTypography typography = InvoiceTypography::forPaper(paper);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfPageWriter writer(&buffer, QStringLiteral("Hóa đơn"));
    // The writer has to exist before the flow, because the text is measured on the writer's
    // device.
    const PdfFlow flow = invoiceContent(writer.device(), config, invoice, typography, logo);
    const InvoicePage page = invoicePage(flow, paper);
    // Painting inside the page less its margins gives a roll's content the same width that
    // invoicePage measured it at.
    writer.addPage(page.size, [&](QPainter &painter, const QRectF &full) {
        flow.paint(painter, full.marginsRemoved(page.margins));
    });
    // The writer must finish before the buffer is read: a PDF's closing tables come at the end of
    // the file, and bytes taken earlier would be incomplete.
    writer.finish();
    return {buffer.data(), page.media};
}

QImage renderInvoiceRaster(const InvoicePrintConfig &config, const PrintableInvoice &invoice, InvoicePaperSize paper,
                           const std::optional<QImage> &logo, int printWidth) {
    // The scale and the image size below need a positive width; otherwise the caller gets a null
    // image.
    if (printWidth <= 0) return {};
    const InvoiceTypography typography = InvoiceTypography::forPaper(paper);
    // Laid out at 72 dpi like the PDF page, so lines break and rows stack exactly as they do there;
    // only the drawing is scaled up to the print head.
    QImage measure(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 72 dots per inch over 0.0254 metres is 2834.6, rounded to 2835 dots per metre.
    const int pointsPerMetre = qRound(72 / 0.0254);
    measure.setDotsPerMeterX(pointsPerMetre);
    measure.setDotsPerMeterY(pointsPerMetre);
    const PdfFlow flow = invoiceContent(&measure, config, invoice, typography, logo);
    const InvoicePage page = invoicePage(flow, paper);
    // Dots per point: a page 227 points wide on a 576 dot head gives about 2.54, so 400 points of
    // height become 1015 rows.
    const qreal scale = printWidth / page.size.width();
    QImage raster(printWidth, std::max(1, qRound(page.size.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    // The raster must carry the same 72 dpi as the measuring image. Qt sizes point fonts by the
    // resolution of the device painted on, so another value would make the text outgrow its
    // layout.
    raster.setDotsPerMeterX(pointsPerMetre);
    raster.setDotsPerMeterY(pointsPerMetre);
    // Transparent paper, as a rendered PDF page has it: the packer skips bare runs quickly.
    raster.fill(Qt::transparent);
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    flow.paint(painter, QRectF(QPointF(0, 0), page.size).marginsRemoved(page.margins));
    // Ends the painting before the image is handed over, so no painter is still active on it.
    painter.end();
    return raster;
}

QByteArray renderInvoicePdf(const InvoicePrintConfig &config, const PrintableInvoice &invoice, InvoicePaperSize paper,
                            const std::optional<QImage> &logo) {
    // Drops the media, for callers that need only the bytes.
    return renderInvoiceDocument(config, invoice, paper, logo).pdf;
}

namespace {
// The document laid out and drawn on the thread pool: a long receipt takes longer than a frame.
QCoro::Task<PrintDocument> buildInvoiceDocument(InvoicePrintConfig config, PrintableInvoice invoice,
                                                InvoicePaperSize paper, PrintLogoOptions logoOptions) {
    // Awaited tasks are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<QImage>> loading = loadPrintLogo(logoOptions, invoice.logoUrl, invoice.logoAuthToken);
    // The logo has to be complete before rendering starts, since its presence also changes the
    // height of a roll page.
    const std::optional<QImage> logo = co_await std::move(loading);
    // Captures by value, so the pool thread works on its own copies and not on this coroutine's
    // variables.
    QCoro::Task<PrintDocument> rendering = onThreadPoolOrThrow(
        [config, invoice, paper, logo] { return renderInvoiceDocument(config, invoice, paper, logo); });
    co_return co_await std::move(rendering);
}
} // namespace

QCoro::Task<QByteArray> buildInvoicePdfBytes(InvoicePrintConfig config, PrintableInvoice invoice,
                                             InvoicePaperSize paper, PrintLogoOptions logoOptions) {
    // The arguments can be moved on because nothing after this line uses them.
    QCoro::Task<PrintDocument> building = buildInvoiceDocument(std::move(config), std::move(invoice), paper,
                                                               std::move(logoOptions));
    const PrintDocument document = co_await std::move(building);
    co_return document.pdf;
}

// The service is taken as a shared pointer by value, so the coroutine keeps it alive across both
// awaits, even if the caller lets go of it.
QCoro::Task<PrintSubmission> printInvoiceWithPrinter(std::shared_ptr<PrintService> service, SystemPrinter printer,
                                                     InvoicePrintConfig config, PrintableInvoice invoice,
                                                     InvoicePaperSize paper, PrintLogoOptions logoOptions) {
    QCoro::Task<PrintDocument> building = buildInvoiceDocument(config, invoice, paper, logoOptions);
    const PrintDocument document = co_await std::move(building);
    // The media travels with the PDF it was made for, so the job's paper matches the page; this
    // matters most for rolls, whose length differs from receipt to receipt.
    QCoro::Task<PrintSubmission> printing = service->printPdf(printer, QStringLiteral("Hóa đơn"), document.pdf,
                                                              document.media);
    co_return co_await std::move(printing);
}

} // namespace qev
