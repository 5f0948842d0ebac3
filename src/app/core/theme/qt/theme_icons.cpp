#include "core/theme/qt/theme_icons.h"

#include "core/utils/private_files.h"

#include <QColor>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace qev {

QString themeChevronIcon(bool up, const QColor &color) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                        QStringLiteral("/theme-icons");
    const QString hex = color.name(QColor::HexArgb).mid(1);
    const QString path =
        QStringLiteral("%1/chevron-%2-%3.svg").arg(dir, up ? QStringLiteral("up") : QStringLiteral("down"), hex);
    const QString points = up ? QStringLiteral("M2.5 7.5 L6 4 L9.5 7.5") : QStringLiteral("M2.5 4.5 L6 8 L9.5 4.5");
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\" viewBox=\"0 0 12 12\">"
                       "<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"1.6\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>\n")
            .arg(points, color.name(QColor::HexRgb), QString::number(color.alphaF(), 'f', 3));
    const QByteArray content = svg.toUtf8();
    // A cache: what is there is used when it is whole, else written again. It is not synced to
    // disk (a start would wait for the disk for each icon); a file a power cut left short is
    // rewritten on the next start. The rename keeps a half-written file from being read.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == content.size() && existing.readAll() == content)
        return path;
    existing.close();
    if (!makePrivateFolder(dir)) return QString();
    // Made owner-only by the call that creates it, like every file of the application's own.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(true);
    if (!file.open() || file.write(content) != content.size() || !file.flush()) return QString();
    file.close();
    QFile::remove(path);
    if (!QFile::rename(file.fileName(), path)) return QFileInfo::exists(path) ? path : QString();
    file.setAutoRemove(false);
    return path;
}

} // namespace qev
