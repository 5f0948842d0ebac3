#include "core/theme/qt/theme_application.h"

#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style.h"
#include "core/theme/theme_data.h"
#include "core/theme/tokens/app_typography.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QResource>
#include <QWidget>

#include <cstdio>

namespace qev {

namespace {
// Whether the system's font folder holds the very file bundled as `bundled` (the build copies the
// faces from there). Fontconfig then knows the face already: registering the copy would only
// read and index it again (about a twentieth of a window's start-up).
bool systemHasSameFile(const QString &bundled, const QString &name) {
#ifdef QEV_SYSTEM_INTER_DIR
    QFile system(QStringLiteral(QEV_SYSTEM_INTER_DIR "/") + name);
    if (!system.open(QIODevice::ReadOnly)) return false;
    // Stored uncompressed, so this reads it in place.
    const QByteArray copy = QResource(bundled).uncompressedData();
    return system.size() == copy.size() && system.readAll() == copy;
#else
    Q_UNUSED(bundled);
    Q_UNUSED(name);
    return false;
#endif
}

// The bundled faces are the system's own when every file is the same and the system's font
// list has the family.
bool systemHasBundledFaces(const QDir &dir, const QStringList &names) {
    if (names.isEmpty()) return false;
    for (const QString &name : names)
        if (!systemHasSameFile(dir.filePath(name), name)) return false;
    return QFontDatabase::hasFamily(QString(AppTypography::fontFamily));
}
} // namespace

QStringList registerBundledFonts() {
    static QStringList families;
    static bool done = false;
    if (done) return families;
    done = true;
    const QDir dir(QStringLiteral(":/assets/fonts"));
    const QStringList names = dir.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files, QDir::Name);
    if (systemHasBundledFaces(dir, names)) {
        families.append(QString(AppTypography::fontFamily));
        return families;
    }
    for (const QString &name : names) {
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

namespace {
// Widgets under a style sheet take their palette from the application rather than from their
// parents, so each widget of a themed tree gets the tree's palette itself, when it is first
// shown or moved into the tree. A part moved in whole (a dialog's content, built and measured
// before it had a place) brings every widget in it: each of them gets the palette too.
class ThemePaletteWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Polish) {
            if (ThemeScope *scope = ThemeScope::nearest(widget)) scope->applyPaletteBeforePolish(widget);
            else ThemeScope::claimPalette(widget);
        } else if (event->type() == QEvent::ParentChange) {
            if (ThemeScope *scope = ThemeScope::nearest(widget)) scope->applyPalettes(widget);
        }
        return false;
    }
};
} // namespace

void prepareThemeApplication() {
    registerBundledFonts();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) return;
    // Every theme has the same typography, so the base font is the application's.
    QApplication::setFont(AppTypography().bodyMedium.toFont());
    static bool watching = false;
    if (!watching) {
        watching = true;
        app->installEventFilter(new ThemePaletteWatcher(app));
    }
    if (!qobject_cast<ThemeStyle *>(QApplication::style())) QApplication::setStyle(new ThemeStyle);
}

QString themeFontFamily(const ThemeData &data) { return data.fontFamily.value_or(QString(AppTypography::fontFamily)); }

} // namespace qev
