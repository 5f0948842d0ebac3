// A 40-line receipt for a network ESC/POS printer on the 80 mm roll (576 dots): from the receipt
// model to the GS v 0 bytes, and its steps apart. Goal: the raster build under 30 ms of CPU, so a
// sale does not wait on printing work before the first byte goes out (it runs on the thread pool,
// never on the UI thread).
//
//   build/bench/bench_escpos_receipt
//
// BM_EscPosReceipt_Total    model -> page drawn at 576 dots -> job bytes, as printing does it;
//                           counters: raster_ms (drawing), pack_ms, and goal_ratio (the whole
//                           build's CPU time over the 30 ms goal: below 1 meets it)
// BM_EscPosReceipt_Raster   the page drawn straight at 576 dots (layout, fonts, QPainter)
// BM_EscPosReceipt_Pack     the page image packed as GS v 0 rows with the job's framing
// BM_EscPosReceipt_ViaPdf   the former way, for comparison: PDF built, rendered by Qt Pdf, packed
// BM_EscPosTextReceipt      the same receipt as ESC/POS text (the Bluetooth payload), for scale

#include "features/pos/invoice_print/invoice_escpos_text.h"
#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/printing/escpos/escpos_raster.h"
#include "receipt_fixture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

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

constexpr double goalMs = 30;

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void BM_EscPosReceipt_Total(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    // The steps' shares inside the whole run, in ms of CPU (they run slower together than apart:
    // each step finds the caches full of the previous one's data).
    qint64 rasterNs = 0, packNs = 0;
    for (auto _ : state) {
        qint64 step = threadCpuNs();
        const QImage page = renderInvoiceRaster(c, r, InvoicePaperSize::k80, std::nullopt, printWidth);
        rasterNs += threadCpuNs() - step;
        step = threadCpuNs();
        const std::optional<QByteArray> job = escPosRasterJob({page}, EscPosPaper::mm80, 1);
        packNs += threadCpuNs() - step;
        benchmark::DoNotOptimize(job);
        state.counters["job_bytes"] = double(job ? job->size() : 0);
    }
    const double perRunMs = 1e6 * double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["raster_ms"] = double(rasterNs) / perRunMs;
    state.counters["pack_ms"] = double(packNs) / perRunMs;
    state.counters["goal_ratio"] = double(rasterNs + packNs) / perRunMs / goalMs;
}

void BM_EscPosReceipt_Raster(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    for (auto _ : state) {
        const QImage page = renderInvoiceRaster(c, r, InvoicePaperSize::k80, std::nullopt, printWidth);
        benchmark::DoNotOptimize(page);
        state.counters["rows"] = page.height();
    }
}

void BM_EscPosReceipt_Pack(benchmark::State &state) {
    const QImage page = renderInvoiceRaster(config(), receipt(), InvoicePaperSize::k80, std::nullopt, printWidth);
    for (auto _ : state) {
        const std::optional<QByteArray> job = escPosRasterJob({page}, EscPosPaper::mm80, 1);
        benchmark::DoNotOptimize(job);
    }
}

void BM_EscPosReceipt_ViaPdf(benchmark::State &state) {
    const InvoicePrintConfig c = config();
    const PrintableInvoice r = receipt();
    for (auto _ : state) {
        const QByteArray pdf = renderInvoicePdf(c, r, InvoicePaperSize::k80, std::nullopt);
        const std::optional<QByteArray> job = escPosRasterJob(rasterizePdfPages(pdf, printWidth), EscPosPaper::mm80, 1);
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
BENCHMARK(BM_EscPosReceipt_Raster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosReceipt_Pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscPosReceipt_ViaPdf)->Unit(benchmark::kMillisecond);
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
