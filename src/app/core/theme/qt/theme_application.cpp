#include "core/theme/qt/theme_application.h"

#include "core/theme/theme_data.h"
#include "core/theme/tokens/app_typography.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>

QStringList registerBundledFonts() {
    static QStringList families;
    static bool done = false;
    if (done) return families;
    done = true;
    const QDir dir(QStringLiteral(":/assets/fonts"));
    for (const QString &name : dir.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
        if (id < 0) {
            std::printf("❌ Could not register font %s\n", qPrintable(name));
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family)) families.append(family);
    }
    if (families.isEmpty()) std::puts("❌ Inter font not available; using the system font");
    std::fflush(stdout);
    return families;
}

void prepareThemeApplication() {
    registerBundledFonts();
    // Widgets under a style sheet keep taking palette and font from their parents, so the
    // theme's palette on a window's root reaches every widget of the window.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) &&
        QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    }
}

QString themeFontFamily(const ThemeData &data) {
    return data.fontFamily.value_or(QString(AppTypography::fontFamily));
}
