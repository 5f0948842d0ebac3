/*
 * Checks the design tokens: how a widget finds them, how they blend and how component themes are
 * derived from them. A ThemeScope installed on a root widget holds the theme data, and an
 * AppThemeData made for a widget below it reads the token groups from there, with light defaults
 * for groups that are absent. The later tests need no widgets and work on the token values
 * directly, comparing copies, interpolations and derived themes with fixed numbers.
 */
#include "core/theme/app_theme.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/token_theme.h"
#include "core/theme/tokens/app_button_theme.h"
#include "core/theme/tokens/app_card_theme.h"
#include "core/theme/tokens/app_input_theme.h"
#include "test_registry.h"

#include <QTest>
#include <QWidget>

using namespace qev;

namespace {
// Reads the top byte as alpha, which the plain QColor(QRgb) constructor would ignore; the shadow
// colour 0x33000000 depends on this.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

// Takes the data by value, so a temporary is moved in while a named ThemeData is copied and stays
// usable.
std::shared_ptr<const ThemeData> shared(ThemeData data) { return std::make_shared<const ThemeData>(std::move(data)); }
} // namespace

class ThemeTokensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Widgets outside any themed tree, or under the older fixed themes (which carry no token
    // groups), read the light defaults whatever the brightness.
    void missingGroupsFallBackToLightDefaults() {
        QWidget outside;
        QCOMPARE(AppThemeData(&outside).colors(), AppColors::light());
        // A null widget is allowed and gives the defaults as well.
        QCOMPARE(AppThemeData(nullptr).spacing().md, 16.0);

        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            QWidget root;
            auto *child = new QWidget(&root);
            // Two levels below the root, so the lookup has to climb past a widget that has no
            // scope of its own. Both children belong to the root, which deletes them at the end of
            // each round.
            auto *grandChild = new QWidget(child);
            const AppTheme legacy(mode);
            ThemeScope::install(&root)->setThemeData(
                shared(mode == ThemeMode::dark ? legacy.darkTheme() : legacy.lightTheme()));
            const AppThemeData theme = ThemeGroupedX::theme(grandChild);
            // The same dark text colour is expected in both rounds, even when the installed theme
            // is the dark one.
            QCOMPARE(theme.colors().textPrimary, argb(0xFF1C1B1F));
            QCOMPARE(theme.spacing().md, 16.0);
            QCOMPARE(theme.radius().full, 9999.0);
            QCOMPARE(theme.elevation().level2, 3.0);
            QCOMPARE(theme.typo().bodyMedium.fontSize, 14.0);
            QCOMPARE(theme.typo().bodyMedium.fontFamily, QStringLiteral("Inter"));
        }
    }

    // A theme carrying only some groups: each group falls back on its own.
    void groupsFallBackEachOnItsOwn() {
        ThemeData data;
        AppSpacing spacing;
        spacing.md = 20;
        AppElevation elevation;
        elevation.level2 = 40;
        // Only spacing and elevation are supplied. Colours, radius and typography are left out on
        // purpose.
        data.extensions = {std::make_shared<AppSpacing>(spacing), std::make_shared<AppElevation>(elevation)};
        QWidget root;
        auto *child = new QWidget(&root);
        ThemeScope::install(&root)->setThemeData(shared(data));
        const AppThemeData theme(child);

        QCOMPARE(theme.mediumGap(), QSizeF(20, 20));
        // Only md was changed in the supplied spacing, so the small gap keeps its default of 8
        // while the medium one becomes 20.
        QCOMPARE(theme.smallGap(), QSizeF(8, 8));
        QCOMPARE(theme.mediumPadding(), QMarginsF(20, 20, 20, 20));
        QCOMPARE(theme.colors(), AppColors::light());
        // The card keeps the fixed level-2 shadow whatever the elevation numbers say.
        const AppBoxDecoration card = theme.cardDecoration();
        QCOMPARE(card.boxShadow.size(), 2);
        QCOMPARE(card.boxShadow[0].blurRadius, 3.0);
        QCOMPARE(card.boxShadow[0].spreadRadius, 1.0);
        QCOMPARE(card.boxShadow[0].color, argb(0x33000000));
        QCOMPARE(card.color, argb(0xFFFFFBFE));
        QCOMPARE(card.borderRadius, AppBorderRadius::circular(8));
        QCOMPARE(theme.captionStyle().color, std::optional<QColor>(argb(0xFF49454F)));
        QCOMPARE(theme.titleStyle().fontSize, 22.0);
    }

    void colorsCopyKeepsPaletteOnlyColours() {
        const AppColors dark = AppColors::dark();
        // One colour is replaced and the others must come from the dark palette. The divider shows
        // it: dark has 0x33 per channel where light has 0xE0.
        const AppColors copy = dark.copyWith({.primary = argb(0xFF123456)});
        QCOMPARE(copy.primary, argb(0xFF123456));
        QCOMPARE(copy.divider, argb(0xFF333333));
        QCOMPARE(copy.scaffoldBackground, argb(0xFF151521));
        QCOMPARE(copy.onPrimary, dark.onPrimary);
    }

    void interpolation() {
        AppSpacing to;
        to.xs = 8;
        // The default xs is 4, so halfway to 8 is 6. Fields that are equal on both sides, such as
        // md, do not move.
        const AppSpacing half = AppSpacing().lerp(to, 0.5);
        QCOMPARE(half.xs, 6.0);
        QCOMPARE(half.md, 16.0);
        QCOMPARE(half.xxl, 48.0);

        // Towards a group of another kind there is nothing to blend: the value stays itself.
        AppSpacing from;
        from.sm = 10;
        const AppRadius radius;
        const auto same = from.lerpExtension(&radius, 0.5);
        // The result comes back as the base type, so a cast is needed to compare it as spacing.
        // Its sm is still 10, although the blend was asked for at one half.
        QCOMPARE(*dynamic_cast<const AppSpacing *>(same.get()), from);
        // At 1.0 the blend has fully arrived at the target, so xs is 8.
        const auto blended = from.lerpExtension(&to, 1.0);
        QCOMPARE(dynamic_cast<const AppSpacing *>(blended.get())->xs, 8.0);

        const AppColors mid = AppColors::light().lerp(AppColors::dark(), 0.5);
        // Half of 255 is 127.5, which rounds up to 128. The divider rounds the same way: (224 +
        // 51) / 2 is 137.5, giving 138, or 0x8A.
        QCOMPARE(mid.onSuccess, QColor(128, 128, 128));  // white halfway to black
        QCOMPARE(mid.divider, QColor(0x8A, 0x8A, 0x8A)); // E0 and 33 meet at 8A

        AppTextStyle small{std::nullopt, 10, 400, std::nullopt, 1.0, QColor(0, 0, 0)};
        AppTextStyle large{QStringLiteral("Inter"), 20, 600, 1.0, 2.0, QColor(255, 255, 255)};
        const AppTextStyle text = AppTextStyle::lerp(small, large, 0.5);
        QCOMPARE(text.fontSize, 15.0);
        QCOMPARE(text.fontWeight, 500);
        // Only one side sets the letter spacing, and its value is taken whole; treating the unset
        // side as zero would give 0.5. The font family likewise comes from the side that has one.
        QCOMPARE(text.letterSpacing, std::optional<double>(1.0));
        QCOMPARE(text.height, std::optional<double>(1.5));
        QCOMPARE(text.fontFamily, std::optional<QString>(QStringLiteral("Inter")));

        // Shadow lists of different lengths: the extra shadow fades in.
        const AppElevation elevation;
        const QList<AppShadow> shadows = AppShadow::lerpList(elevation.level1Shadow(), elevation.level2Shadow(), 0.5);
        QCOMPARE(shadows.size(), 2);
        // The first shadows pair up: blur 2 and 3 meet at 2.5, spread 0 and 1 at 0.5. The second
        // has no partner, so its blur of 2 is scaled by 0.5 to 1.
        QCOMPARE(shadows[0].blurRadius, 2.5);
        QCOMPARE(shadows[0].spreadRadius, 0.5);
        QCOMPARE(shadows[1].blurRadius, 1.0);

        AppButtonTokens bigger;
        bigger.mediumPadding = QMarginsF(24, 12, 24, 12);
        // Each side blends separately from the default of 16 by 8: (16 + 24) / 2 is 20 and (8 +
        // 12) / 2 is 10.
        QCOMPARE(AppButtonTokens().lerp(bigger, 0.5).mediumPadding, QMarginsF(20, 10, 20, 10));
    }

    void componentThemesFollowColours() {
        const AppColors c = AppColors::light();
        const AppButtonTheme buttons = AppButtonTheme::fromColors(c);
        QCOMPARE(buttons.primary.background, c.primary);
        QCOMPARE(buttons.primary.disabledBackground, QColor(0x00, 0x55, 0xFF, 31)); // 0.12 of 255, rounded
        // 97 is 0.38 of 255 (96.9), rounded. The hover overlay's 10 below is 0.04 of 255 (10.2).
        QCOMPARE(buttons.primary.disabledForeground, QColor(0x1C, 0x1B, 0x1F, 97));
        QCOMPARE(buttons.outline.border, c.border);
        // Fully transparent, not merely black: QColor(0, 0, 0) has alpha 255 and would not compare
        // equal.
        QCOMPARE(buttons.ghost.border, argb(0x00000000));
        QCOMPARE(buttons.outline.hoverOverlay, QColor(0x00, 0x55, 0xFF, 10));
        QCOMPARE(buttons.danger.background, c.error);
        QCOMPARE(buttons.danger.foreground, c.onError);

        const AppInputTheme input = AppInputTheme::fromColors(c);
        QCOMPARE(input.selectionColor, QColor(0x00, 0x55, 0xFF, 102));
        QCOMPARE(input.focusedBorderColor, c.primary);

        AppRadius radius;
        radius.md = 14;
        const AppCardTheme card = AppCardTheme::fromTokens(c, AppElevation(), AppSpacing(), radius);
        QCOMPARE(card.borderRadius, 14.0);
        // This card uses the level-1 shadow, whereas cardDecoration() above gives the level-2 one.
        QCOMPARE(card.shadows, AppElevation().level1Shadow());
        QCOMPARE(card.compactPadding, QMarginsF(8, 8, 8, 8));

        // A theme built from tokens carries all ten groups in their fixed order.
        const ThemeData data = buildTokenThemeData(ThemeTokens{});
        QCOMPARE(data.extensions.size(), 10);
        // A cast to the wrong group yields null and fails the check, so these lines pin positions
        // 0, 1 and 9. Code that indexes the list relies on that order.
        QVERIFY(dynamic_cast<const AppColors *>(data.extensions[0].get()));
        QVERIFY(dynamic_cast<const AppTypography *>(data.extensions[1].get()));
        QVERIFY(dynamic_cast<const AppInputTheme *>(data.extensions[9].get()));
    }
};

QEV_TEST_CLASS(ThemeTokensTest)
#include "test_theme_tokens.moc"
