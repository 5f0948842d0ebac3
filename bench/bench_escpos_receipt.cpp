// A 40-line receipt for a network ESC/POS printer on the 80 mm roll (576 dots): from the receipt
// model to the GS v 0 bytes, and its three steps apart. Goal: the whole under 30 ms, so a sale
// does not wait on printing work before the first byte goes out.
//
//   build/bench/bench_escpos_receipt
//
// BM_EscPosReceipt_Total    model -> PDF -> page image -> job bytes
// BM_EscPosReceipt_PdfBuild the PDF receipt (layout, fonts, QPdfWriter)
// BM_EscPosReceipt_Render   the PDF page rendered 576 px wide on white (Qt Pdf)
// BM_EscPosReceipt_Pack     the page image packed as GS v 0 rows with the job's framing
// BM_EscPosTextReceipt      the same receipt as ESC/POS text (the Bluetooth payload), for scale

#include "features/pos/invoice_print/invoice_escpos_text.h"
#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/printing/escpos/escpos_raster.h"
#include "receipt_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace qev;

namespace {

InvoicePrintConfig config() { return testsupport::sampleReceiptConfig(); }

// A café's long order: the test receipt grown to 40 lines, each with its unit, every fourth with
// the toppings of the first.
PrintableInvoice receipt() {
    PrintableInvoice invoice = testsupport::sampleReceipt();
    for (int n = int(invoice.details.size()) + 1; n <= 40; ++n) {
        PrintableInvoiceDetail line = testsupport::sampleLine(n);
        line.unitName = QStringLiteral("Ly lớn");
        if (n % 4 == 0) line.toppingLines = invoice.details[0].toppingLines;
        invoice.details << line;
    }
    return invoice;
}

constexpr int printWidth = 576;

void BM_EscPosReceipt_Total(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    // The steps' shares inside the whole run, in ms (they run slower together than apart: each
    // step finds the caches full of the previous one's data).
    qint64 pdfNs = 0, renderNs = 0, packNs = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        const QByteArray pdf = renderInvoicePdf(c, r, InvoicePaperSize::k80, std::nullopt);
        pdfNs += step.nsecsElapsed();
        step.restart();
        const QList<QImage> pages = rasterizePdfPages(pdf, printWidth);
        renderNs += step.nsecsElapsed();
        step.restart();
        const std::optional<QByteArray> job = escPosRasterJob(pages, EscPosPaper::mm80, 1);
        packNs += step.nsecsElapsed();
        benchmark::DoNotOptimize(job);
        state.counters["job_bytes"] = double(job ? job->size() : 0);
    }
    const double perRunMs = 1e6 * double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["pdf_ms"] = double(pdfNs) / perRunMs;
    state.counters["render_ms"] = double(renderNs) / perRunMs;
    state.counters["pack_ms"] = double(packNs) / perRunMs;
}

void BM_EscPosReceipt_PdfBuild(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    for (auto _ : state) {
        const QByteArray pdf = renderInvoicePdf(c, r, InvoicePaperSize::k80, std::nullopt);
        benchmark::DoNotOptimize(pdf);
        state.counters["pdf_bytes"] = double(pdf.size());
    }
}

void BM_EscPosReceipt_Render(benchmark::State &state) {
    const QByteArray pdf = renderInvoicePdf(config(), receipt(), InvoicePaperSize::k80, std::nullopt);
    for (auto _ : state) {
        const QList<QImage> pages = rasterizePdfPages(pdf, printWidth);
        benchmark::DoNotOptimize(pages);
        state.counters["rows"] = pages.isEmpty() ? 0 : pages[0].height();
    }
}

void BM_EscPosReceipt_Pack(benchmark::State &state) {
    const QList<QImage> pages = rasterizePdfPages(
        renderInvoicePdf(config(), receipt(), InvoicePaperSize::k80, std::nullopt), printWidth);
    for (auto _ : state) {
        const std::optional<QByteArray> job = escPosRasterJob(pages, EscPosPaper::mm80, 1);
        benchmark::DoNotOptimize(job);
    }
}

void BM_EscPosTextReceipt(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    for (auto _ : state) {
        const QByteArray bytes = buildInvoiceEscPosTextPayload(c, 1, r, QStringLiteral("1"));
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(BM_EscPosReceipt_Total)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosReceipt_PdfBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosReceipt_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosReceipt_Pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosTextReceipt)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    // Fonts need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
