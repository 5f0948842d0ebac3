/*
 * Tests the path from theme files to registered themes: decoding one JSON text, finding the files
 * in a bundle, and loading them on top of the built-in themes. The single-file tests go through
 * parse, which returns the resulting config together with the printed lines, so that silent
 * defaults can be told from reported errors. The folder tests go through loadThemes, which fills a
 * registry in the order used at start. Bad colours fall back to a default, while wrong types
 * elsewhere reject the whole file.
 */
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_json_loader_impl.h"
#include "core/theme/theme_manager.h"
#include "core/theme/theme_registry.h"
#include "core/theme/tokens/app_button_tokens.h"
#include "core/theme/tokens/app_input_tokens.h"
#include "run_task.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

namespace {
// Test JSON is written with single quotes to keep the tables readable.
QString j(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

// Outcome of one parse: config is empty when the file was rejected, and console holds the printed
// lines in order.
struct Loaded {
    std::optional<AppThemeConfig> config;
    QStringList console;
};

Loaded parse(const QString &json) {
    Loaded out;
    // The loader gets the JSON text directly, so the default bundle is not what is being tested
    // here. The callback writes into the local result, which outlives the loader.
    ThemeJsonLoaderImpl loader(AssetBundle(), [&out](const QString &line) { out.console.append(line); });
    out.config = loader.loadThemeFromJson(json);
    return out;
}

// Registers the built-in themes and the theme files of `bundle`, as at start, keeping the lines
// the loading prints.
void loadThemes(ThemeRegistry &registry, AssetBundle bundle, QStringList &console) {
    // The built-in themes must be registered first: a file with the same id then replaces the
    // built-in one, and new ids are appended after them.
    registry.initialize();
    auto manager = createThemeManager(registry, std::move(bundle), [&console](const QString &l) { console.append(l); });
    // The task is run to its end before returning, because the manager and its callback, which
    // refers to the caller's list, exist only within this function.
    testsupport::runTask(manager->initialize());
}

// Missing parent folders are created, so a path such as previews/f.json works directly. A failed
// QVERIFY leaves only this helper, not the calling test, but still marks the test as failed. The
// content is flushed when the file object goes out of scope.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class ThemeFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorStrings_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<quint32>("expected");
        QTest::addColumn<QString>("message");
        // The primary colour expected whenever the value cannot be used, written as alpha, red,
        // green, blue.
        const quint32 fallback = 0xFF0055FF;
        // Each digit is doubled, so abc becomes AABBCC, and a missing alpha is filled in as FF.
        QTest::newRow("three digits doubled") << j("'#abc'") << 0xFFAABBCCu << "";
        QTest::newRow("eight digits, alpha first") << j("'12345678'") << 0x12345678u << "";
        QTest::newRow("blanks and hash trimmed") << j("' #00FF00 '") << 0xFF00FF00u << "";
        QTest::newRow("upper and lower case") << j("'#aBcDeF'") << 0xFFABCDEFu << "";
        // The silent rows have the wrong length or type and print nothing. Only a text of the
        // right length whose digits cannot be read is reported, as in the last two rows.
        QTest::newRow("four digits, silent default") << j("'#abcd'") << fallback << "";
        QTest::newRow("a number, silent default") << j("42") << fallback << "";
        QTest::newRow("null, silent default") << j("null") << fallback << "";
        QTest::newRow("six non-hex characters") << j("'zzzzzz'") << fallback << "Error parsing color zzzzzz: ";
        // The value is trimmed for decoding but printed untrimmed, which explains the two blanks
        // before the hash.
        QTest::newRow("reported as read") << j("' #GG0000'") << fallback << "Error parsing color  #GG0000: ";
    }

    void colorStrings() {
        QFETCH(QString, value);
        QFETCH(quint32, expected);
        QFETCH(QString, message);
        // The value is inserted as raw JSON, which is why the string rows carry their own quotes
        // and the rows for 42 and null do not.
        const Loaded loaded = parse(j("{'id':'t','displayName':'T','colors':{'primary':") + value + j("}}"));
        QVERIFY(loaded.config);
        QCOMPARE(AppThemeData::colorsOf(*loaded.config->themeData).primary.rgba(), expected);
        if (message.isEmpty()) {
            QCOMPARE(loaded.console, QStringList());
        } else {
            // The size is compared first because a failed QCOMPARE leaves the test, so the index
            // below cannot run past an empty list.
            QCOMPARE(loaded.console.size(), 1);
            QVERIFY2(loaded.console[0].startsWith(message), qPrintable(loaded.console[0]));
        }
    }

    // Files that are rejected as a whole, and the line each prints.
    void rejectedFiles_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        const QString build = QStringLiteral("Error building theme from JSON: ");
        QTest::newRow("not JSON") << j("{'id':") << "Error parsing theme JSON: ";
        // A list is valid JSON, yet it is reported with the parse prefix because the root has to
        // be an object.
        QTest::newRow("root is a list") << j("[1,2]") << "Error parsing theme JSON: ";
        QTest::newRow("no displayName") << j("{'id':'x'}") << build + "Theme must have id and displayName";
        QTest::newRow("id null") << j("{'id':null,'displayName':'X'}") << build + "Theme must have id and displayName";
        // From here on only the prefix is compared; the reason that follows it is not fixed by
        // this table.
        QTest::newRow("id a number") << j("{'id':7,'displayName':'X'}") << build;
        QTest::newRow("isDark as text") << j("{'id':'x','displayName':'X','isDark':'true'}") << build;
        QTest::newRow("spacing as text") << j("{'id':'x','displayName':'X','spacing':{'md':'16'}}") << build;
        QTest::newRow("radius not an object") << j("{'id':'x','displayName':'X','radius':4}") << build;
        QTest::newRow("typography as text") << j("{'id':'x','displayName':'X','typography':'Inter'}") << build;
        QTest::newRow("colors a list") << j("{'id':'x','displayName':'X','colors':['#fff']}") << build;
        QTest::newRow("appBar height as text")
            << j("{'id':'x','displayName':'X','components':{'appBar':{'height':'64'}}}") << build;
        QTest::newRow("button not an object")
            << j("{'id':'x','displayName':'X','components':{'button':true}}") << build;
    }

    void rejectedFiles() {
        QFETCH(QString, json);
        QFETCH(QString, message);
        const Loaded loaded = parse(json);
        QVERIFY(!loaded.config);
        // Exactly one line per rejected file, so an error is neither swallowed nor reported twice.
        QCOMPARE(loaded.console.size(), 1);
        QVERIFY2(loaded.console[0].startsWith(message), qPrintable(loaded.console[0]));
    }

    void minimalFileTakesAllDefaults() {
        // The typography object has an unknown key and still gives the default typography without
        // a message. It must be an object, though: as text it rejects the file, as the table above
        // shows.
        const Loaded light = parse(j("{'id':'plain','displayName':'Plain','typography':{'anything':[1]}}"));
        QVERIFY(light.config);
        QCOMPARE(light.console, QStringList());
        QCOMPARE(light.config->description, QString());
        QVERIFY(!light.config->isDark);
        const ThemeData &data = *light.config->themeData;
        QVERIFY(!data.isDark());
        QCOMPARE(AppThemeData::colorsOf(data), AppColors::light());
        QCOMPARE(AppThemeData::spacingOf(data), AppSpacing());
        QCOMPARE(AppThemeData::typoOf(data), AppTypography());
        // The extensions are all attached even when the file names none of them, so widgets can
        // look up their tokens for any loaded theme.
        QCOMPARE(data.extensions.size(), 10);
        QCOMPARE(data.appBarTheme.backgroundColor, std::optional<QColor>(AppColors::light().surface));
        QCOMPARE(data.appBarTheme.foregroundColor, std::optional<QColor>(AppColors::light().onSurface));

        const Loaded dark = parse(j("{'id':'night','displayName':'Night','isDark':true,'description':'D'}"));
        QVERIFY(dark.config && dark.config->isDark);
        QCOMPARE(dark.config->description, QStringLiteral("D"));
        QVERIFY(dark.config->themeData->isDark());
        // The isDark flag also picks the palette that missing colours are taken from, here the
        // dark defaults instead of the light ones.
        QCOMPARE(AppThemeData::colorsOf(*dark.config->themeData), AppColors::dark());
    }

    void tokensFromFile() {
        // Mixes values that are taken over with ones that are not: the divider colour and iconSize
        // are ignored, and a null level5 counts as absent and keeps its default of 12.
        const Loaded loaded = parse(j("{'id':'t','displayName':'T','colors':{'surface':'#101010','divider':'#ff0000'},"
                                      "'spacing':{'md':20},'radius':{'md':12.5},'elevation':{'level5':null},"
                                      "'components':{'appBar':{'height':64},'button':{'mediumHeight':44,'iconSize':99},"
                                      "'input':{'borderRadius':4}}}"));
        QVERIFY(loaded.config);
        const ThemeData &data = *loaded.config->themeData;
        // The expected spacing is the default with one field changed, so the comparison also
        // proves that the other steps kept their defaults.
        AppSpacing spacing;
        spacing.md = 20;
        QCOMPARE(AppThemeData::spacingOf(data), spacing);
        QCOMPARE(AppThemeData::radiusOf(data).md, 12.5);
        QCOMPARE(AppThemeData::elevationOf(data).level5, 12.0);
        const AppColors colors = AppThemeData::colorsOf(data);
        QCOMPARE(colors.surface, QColor(0x10, 0x10, 0x10));
        QCOMPARE(colors.divider, AppColors::light().divider); // never from the file
        QCOMPARE(data.appBarTheme.toolbarHeight, std::optional<double>(64));
        // The file gives the app bar only a height. Its background therefore follows the file's
        // surface colour, and its foreground the onSurface colour, which stays at the default.
        QCOMPARE(data.appBarTheme.backgroundColor, std::optional<QColor>(QColor(0x10, 0x10, 0x10)));
        QCOMPARE(data.appBarTheme.foregroundColor, std::optional<QColor>(colors.onSurface));
        QCOMPARE(data.appBarTheme.elevation, std::optional<double>(0));
        QCOMPARE(data.appBarTheme.titleTextStyle->color, std::optional<QColor>(colors.onSurface));
        QCOMPARE(data.iconColor, std::optional<QColor>(colors.textPrimary));
        QCOMPARE(data.extension<AppButtonTokens>()->mediumHeight, 44.0);
        QCOMPARE(data.extension<AppButtonTokens>()->iconSize, 20.0); // only the four sizes are read
        QCOMPARE(data.extension<AppInputTokens>()->borderRadius, 4.0);
        // The input section sets only borderRadius; the other input tokens keep their defaults.
        QCOMPARE(data.extension<AppInputTokens>()->mediumHeight, 40.0);
    }

    void discovery_data() {
        QTest::addColumn<QStringList>("manifest");
        QTest::addColumn<QStringList>("expected");
        // The sort is case-sensitive and runs over the whole path: A comes before b, and b before
        // the s of sub. The .env entry is dropped.
        QTest::newRow("sorted, sub-folders count")
            << QStringList{"assets/themes/b.json", "assets/themes/sub/a.json", "assets/themes/A.json", "assets/.env"}
            << QStringList{"assets/themes/A.json", "assets/themes/b.json", "assets/themes/sub/a.json"};
        // A path has to begin with the themes folder, lie outside previews and end in lower-case
        // .json. Only ok.json meets all three conditions.
        QTest::newRow("previews and other suffixes left out")
            << QStringList{"assets/themes/previews/p.json", "assets/themes/x.JSON", "assets/themes/y.json.bak",
                           "assets/fonts/themes/z.json", "assets/themes/ok.json"}
            << QStringList{"assets/themes/ok.json"};
        QTest::newRow("nothing") << QStringList{"assets/fonts/Inter-Regular.otf"} << QStringList{};
    }

    void discovery() {
        QFETCH(QStringList, manifest);
        QFETCH(QStringList, expected);
        QCOMPARE(ThemeManager::discoverThemePaths(manifest), expected);
    }

    // The files that ship in the resources all load, completely, after the built-in themes.
    void shippedThemeFilesLoad() {
        QStringList console;
        ThemeRegistry registry;
        loadThemes(registry, AssetBundle(), console);
        QCOMPARE(console, QStringList());
        // The six built-in themes keep their places at the front, and the four shipped files
        // follow.
        QCOMPARE(ids(registry.getAllThemes()),
                 (QStringList{"light", "dark", "blue", "high_contrast", "brand_a", "brand_b", "aurora_modern_dark",
                              "aurora_modern", "cosmic_purple_dark", "cosmic_purple"}));
        QStringList shipped = ThemeManager::discoverThemePaths(AssetBundle().manifest());
        // Listing the themes folder alone finds the same files as the whole bundle's listing.
        QCOMPARE(ThemeManager::discoverThemePaths(AssetBundle().manifest(QStringLiteral("assets/themes"))), shipped);
        QStringList fallback = ThemeManager::fallbackThemePaths();
        // Both lists are sorted so that only their members are compared. A theme file added to the
        // resources must also be added to the fallback list, or this fails.
        shipped.sort();
        fallback.sort();
        QCOMPARE(shipped, fallback);
        for (const char *id : {"aurora_modern_dark", "cosmic_purple_dark"})
            QVERIFY(registry.getThemeByStringId(id)->isDark);
        // Every colour of a shipped file is its own, none left to a default by a typo.
        for (const QString &path : shipped) {
            // The raw JSON is read again because the loaded theme cannot show a missing key: a
            // default would already have taken its place.
            const QJsonObject colors =
                QJsonDocument::fromJson(AssetBundle().load(path)).object().value("colors").toObject();
            for (const auto &token : AppColors::tokens())
                QVERIFY2(colors.contains(QString(token.key)), qPrintable(path + ": " + QString(token.key)));
        }
    }

    // A folder of theme files with a broken one, clashing ids and files discovery must skip.
    void badFilesAreSkippedAndLaterFilesWin() {
        QTemporaryDir dir;
        const QString themes = dir.filePath("assets/themes/");
        // The leading letters fix the load order, since discovery sorts the paths. The two files
        // with the id dup are therefore read as First and then Second, with a broken file between
        // them.
        writeFile(themes + "a_first.json", j("{'id':'dup','displayName':'First'}").toUtf8());
        writeFile(themes + "b_broken.json", "{\"id\": \"broken\", ");
        writeFile(themes + "c_second.json", j("{'id':'dup','displayName':'Second'}").toUtf8());
        // This id belongs to a built-in theme, so the file has to replace that one.
        writeFile(themes + "d_dark.json", j("{'id':'dark','displayName':'My Dark','isDark':true}").toUtf8());
        writeFile(themes + "e_bad_spacing.json", j("{'id':'bad','displayName':'Bad','spacing':{'md':'16'}}").toUtf8());
        writeFile(themes + "previews/f.json", j("{'id':'preview','displayName':'P'}").toUtf8());
        writeFile(themes + "g.JSON", j("{'id':'upper','displayName':'U'}").toUtf8());

        QStringList console;
        ThemeRegistry registry;
        loadThemes(registry, AssetBundle(dir.path()), console);

        // Replacing keeps the position: dark stays second, and dup appears once, at the end. The
        // ids broken, bad, preview and upper are absent.
        QCOMPARE(ids(registry.getAllThemes()),
                 (QStringList{"light", "dark", "blue", "high_contrast", "brand_a", "brand_b", "dup"}));
        QCOMPARE(registry.getThemeByStringId("dup")->displayName, QStringLiteral("Second"));
        QCOMPARE(registry.getThemeByStringId("dark")->displayName, QStringLiteral("My Dark"));
        // Only the two bad files print a line, in load order. Replacing a theme with the same id
        // and skipping a file in discovery are both silent.
        QCOMPARE(console.size(), 2);
        QVERIFY2(console[0].startsWith("Error parsing theme JSON: "), qPrintable(console[0]));
        // The line names the file, which the loader's own message for a bare JSON text has no way
        // of knowing.
        QVERIFY(console[0].endsWith("(in assets/themes/b_broken.json)"));
        QVERIFY2(console[1].startsWith("Error building theme from JSON: \"spacing.md\" must be a number"),
                 qPrintable(console[1]));
        QVERIFY(console[1].endsWith("(in assets/themes/e_bad_spacing.json)"));
    }

    // Without any discoverable file the fixed fallback list is tried; missing files are reported.
    void fallbackListWhenNothingIsDiscovered() {
        // The folder stays empty, so discovery finds nothing and none of the fallback paths exists
        // either.
        QTemporaryDir dir;
        QStringList console;
        ThemeRegistry registry;
        loadThemes(registry, AssetBundle(dir.path()), console);
        // The failed loads leave the six built-in themes in place.
        QCOMPARE(registry.getAllThemes().size(), 6);
        QCOMPARE(console.size(), 4);
        // Each of the four fallback paths is tried even though the ones before it failed, and the
        // lines come in the order of the list.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(console[i].startsWith("Error loading theme from asset: "));
            QVERIFY(console[i].contains(ThemeManager::fallbackThemePaths()[i]));
        }
    }
};

QEV_TEST_CLASS(ThemeFilesTest)
#include "test_theme_files.moc"
