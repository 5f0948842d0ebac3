#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace qev::testsupport {

// Compares a rendered image with a reviewed one kept beside the test ("golden"). Small
// differences of anti-aliasing pass: a pixel counts as different when a colour channel is off by
// more than 64, and up to `allowedShare` of the pixels may differ. Gives "" on a match, else what
// differs.
//
// `relativeToTests` is the golden file's path under the tests folder: $QEV_TEST_SOURCE_DIR (set
// by ctest), else the tests folder beside the build folder that holds the test program.
// With QEV_UPDATE_GOLDEN=1 the rendered image replaces the golden file; review it before
// committing it.
inline QString compareWithGolden(const QImage &rendered, const QString &relativeToTests, double allowedShare = 0.005) {
    QString tests = qEnvironmentVariable("QEV_TEST_SOURCE_DIR");
    if (tests.isEmpty()) tests = QCoreApplication::applicationDirPath() + QStringLiteral("/../../tests");
    const QString goldenPath = QDir(tests).filePath(relativeToTests);
    if (qEnvironmentVariableIntValue("QEV_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        if (!rendered.save(goldenPath)) return QStringLiteral("could not write ") + goldenPath;
        return {};
    }
    const QImage golden(goldenPath);
    if (golden.isNull()) return QStringLiteral("no golden image at ") + goldenPath;
    if (golden.size() != rendered.size())
        return QStringLiteral("size %1x%2, golden %3x%4")
            .arg(rendered.width())
            .arg(rendered.height())
            .arg(golden.width())
            .arg(golden.height());
    const QImage a = rendered.convertToFormat(QImage::Format_ARGB32);
    const QImage b = golden.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                    std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
            if (d > 64) ++differing;
        }
    }
    const double share = double(differing) / (double(a.width()) * a.height());
    if (share > allowedShare) return QStringLiteral("%1% of the pixels differ").arg(share * 100, 0, 'f', 2);
    return {};
}

} // namespace qev::testsupport
