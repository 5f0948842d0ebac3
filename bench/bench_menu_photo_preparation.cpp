// Preparing a phone photo of a menu for the analysis upload, as the import wizard does on the UI
// loop: a 4000 × 3000 JPEG decoded, bounded to 1600 × 1200 and encoded again at quality 80.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_menu_photo_preparation
//
// BM_PrepareMenuPhoto_File reads the photo from its file (the picker gave a path);
// BM_PrepareMenuPhoto_Bytes decodes the bytes the picker read (no path).

#include "core/utils/clock.h"
#include "features/products/presentation/menu_image_import/menu_image_preparation.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qev;

namespace {

// A photo-like picture: a paper gradient with lines of text and some sensor noise, so the JPEG
// is as large and as hard to decode as a real one.
QByteArray phonePhoto() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient paper(0, 0, 4000, 3000);
    paper.setColorAt(0, QColor(0xF5, 0xEC, 0xD6));
    paper.setColorAt(1, QColor(0xC9, 0xB8, 0x94));
    painter.fillRect(image.rect(), paper);
    QFont font = painter.font();
    font.setPixelSize(90);
    painter.setFont(font);
    for (int i = 0; i < 24; ++i)
        painter.drawText(300, 250 + i * 110,
                         QStringLiteral("Món số %1 ........................ %2.000đ").arg(i + 1).arg(25 + i));
    painter.end();
    QRandomGenerator noise(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(noise.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255), qBound(0, qBlue(p) + d, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

struct Photo {
    QTemporaryDir dir;
    QByteArray bytes = phonePhoto();
    QString path = dir.filePath(QStringLiteral("IMG_0412.jpg"));
    Photo() {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write the photo");
    }
};

Photo &photo() {
    static Photo shared;
    return shared;
}

void run(benchmark::State &state, const PickedMenuImage &picked) {
    const SystemClock clock;
    qint64 sent = 0;
    for (auto _ : state) {
        const PreparedMenuImage prepared = prepareMenuImageForUpload(picked, clock);
        sent = prepared.bytes.size();
        benchmark::DoNotOptimize(prepared.bytes.data());
    }
    state.counters["photo_kB"] = double(photo().bytes.size()) / 1024;
    state.counters["sent_kB"] = double(sent) / 1024;
}

void BM_PrepareMenuPhoto_File(benchmark::State &state) {
    run(state, PickedMenuImage{photo().path, QStringLiteral("IMG_0412.jpg"), {}});
}

void BM_PrepareMenuPhoto_Bytes(benchmark::State &state) {
    run(state, PickedMenuImage{QString(), QStringLiteral("IMG_0412.jpg"), photo().bytes});
}

} // namespace

BENCHMARK(BM_PrepareMenuPhoto_File)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PrepareMenuPhoto_Bytes)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
