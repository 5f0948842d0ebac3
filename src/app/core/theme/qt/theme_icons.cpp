#include "core/theme/qt/theme_icons.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace qev {

QString themeChevronIcon(bool up, const QColor &color) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                        QStringLiteral("/theme-icons");
    const QString hex = color.name(QColor::HexArgb).mid(1);
    const QString path =
        QStringLiteral("%1/chevron-%2-%3.svg").arg(dir, up ? QStringLiteral("up") : QStringLiteral("down"), hex);
    if (QFileInfo::exists(path)) return path;
    if (!QDir().mkpath(dir)) return QString();
    const QString points = up ? QStringLiteral("M2.5 7.5 L6 4 L9.5 7.5") : QStringLiteral("M2.5 4.5 L6 8 L9.5 4.5");
    const QString svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"12\" viewBox=\"0 0 12 12\">"
                       "<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"1.6\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>\n")
            .arg(points, color.name(QColor::HexRgb), QString::number(color.alphaF(), 'f', 3));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(svg.toUtf8());
    return file.commit() ? path : QString();
}

} // namespace qev
