#include "features/printing/pdf/print_fonts.h"

#include "features/printing/data/print_error.h"

#include <QFontDatabase>
#include <QMutex>
#include <QStringList>

namespace qev {

namespace {
// The application font database is one per process; the bundled files never change, so each is
// added once and its family kept.
QString printFontFamily() {
    static QMutex mutex;
    static QString family;
    QMutexLocker lock(&mutex);
    if (!family.isEmpty()) return family;
    QString found;
    for (const char *file :
         {":/assets/fonts/Inter-Regular.ttf", ":/assets/fonts/Inter-Bold.ttf", ":/assets/fonts/NotoSans-Italic.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw PrintError(QStringLiteral("Print font could not be loaded: ") + QString::fromLatin1(file));
        if (found.isEmpty()) found = families.first();
    }
    family = found;
    return family;
}
} // namespace

QFont printFont(qreal points, bool bold, bool italic) {
    QFont font(printFontFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setKerning(true);
    // A glyph the face lacks must show as missing, not silently come from another font that the
    // document would then have to embed as well.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferQuality));
    // No ligatures: a ligature glyph ("ﬁ") is what the PDF's text would then hold, and "Wifi"
    // could be neither found nor copied from a receipt. Qt leaves ligatures out of text with
    // letter spacing set; 100 % spaces nothing, and kerning stays.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace qev
