#pragma once

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <chrono>
#include <memory>

class QWidget;

namespace qev {

class ThemeData;
class ThemeCrossFade;

// Sets a widget's palette so that it lasts under style sheets (see set()).
struct ThemePaletteSetter {
    // Gives `widget` `palette` for good: a widget already styled by a sheet is styled again around
    // it (by its first polish when it has had none yet), so a later sheet change on the widget or
    // an ancestor keeps it instead of bringing back the palette it had when the sheet first
    // applied. For palettes a widget chooses itself (a heading's colour) as much as for the theme's.
    static void set(QWidget *widget, const QPalette &palette);
};

// Holds the theme in force for one widget tree (an application instance's window) and applies it
// to Qt: a palette, a base font and a generated style sheet on the tree's root, so stock widgets
// look right without styling themselves. Widgets find it through their logical ancestors (parents,
// or the context an overlay was opened from). Widgets that paint read tokens through AppThemeData
// when they paint, and are repainted on a theme change (they receive QEvent::StyleChange); a
// widget that keeps values derived from tokens re-reads them on that event or on themeChanged.
class ThemeScope : public QObject {
    Q_OBJECT
public:
    // The scope of `root`, created (with the default look applied) on first use. A scope may sit
    // inside another's tree: its part of the tree then follows it alone.
    static ThemeScope *install(QWidget *root);
    // As install, with the style sheet held until the root is first shown (see
    // holdStyleSheetUntilShown) from the start: the default look's sheet never goes on a root that
    // takes its own theme before it shows.
    static ThemeScope *installHeld(QWidget *root);
    // The scope of the nearest ancestor (or the widget itself) that has one; none outside a tree.
    static ThemeScope *nearest(const QWidget *widget);
    // The theme in force for `widget`: its scope's, else a theme without token groups, under which
    // every token reads its light default.
    static std::shared_ptr<const ThemeData> themeOf(const QWidget *widget);

    QWidget *root() const { return m_root; }
    std::shared_ptr<const ThemeData> themeData() const { return m_data; }

    // Applies `data` to the whole tree at once and emits themeChanged. With a cross-fade set and
    // the root on screen, the old look fades out over the new one.
    void setThemeData(std::shared_ptr<const ThemeData> data);
    void setCrossFadeDuration(std::chrono::milliseconds duration) { m_crossFade = duration; }
    std::chrono::milliseconds crossFadeDuration() const { return m_crossFade; }

    // Keeps the style sheet off the root until the root is first shown (nothing to do when it is
    // shown already); palettes, the base font and theme changes apply as usual meanwhile, and the
    // sheet of the theme then in force goes on when it shows. Qt polishes a widget again for the
    // sheet each time it moves into a styled tree, so a tree whose pages and forms are built and
    // moved into place before it shows (a window's first page) is styled once, not at every move.
    void holdStyleSheetUntilShown();

    // Gives `widget` the tree's palette, unless the widget chose a palette of its own; a window
    // linked to the tree only by its context gets the style sheet too.
    void applyPalette(QWidget *widget);
    // applyPalette for a widget about to be polished for the first time.
    void applyPaletteBeforePolish(QWidget *widget);
    // Marks the palette of `widget`, styled before it is in any tree, as one a scope may replace
    // once it is: a sheet's palette, not a palette of the widget's own choosing.
    static void claimPalette(QWidget *widget);
    // applyPalette on `tree` and every widget in it that this scope themes. Run after a part of the
    // tree changed its style sheet: Qt then gives a widget under a sheet rule of its own the
    // palette it had when that rule first applied, an older theme's or none.
    void applyPalettes(QWidget *tree);

Q_SIGNALS:
    void themeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ThemeScope(QWidget *root);
    static ThemeScope *install(QWidget *root, bool holdSheet);
    void apply();
    // Puts the sheet on the root, or none when an enclosing scope's equal sheet already covers it.
    void applyRootSheet();
    ThemeScope *enclosingScopeWithSameSheet() const;
    // The sheet the root carries: none under an enclosing scope's equal one, else the theme's.
    QString rootSheet() const;
    // applyPalettes for a tree whose sheet is replaced next: that restyle keeps the palettes.
    void preparePalettes(QWidget *tree);
    bool isInTree(const QWidget *widget) const;
    // A window linked to the tree only by its context carries the sheet itself.
    void linkWindow(QWidget *widget);

    QWidget *m_root;
    std::shared_ptr<const ThemeData> m_data;
    QPalette m_palette;
    // The sheet of m_data, built on first use (see sheet()).
    const QString &sheet() const;
    mutable QString m_sheet;
    mutable std::shared_ptr<const ThemeData> m_sheetData;
    QList<QPointer<QWidget>> m_linkedWindows;
    std::chrono::milliseconds m_crossFade{0};
    QPointer<ThemeCrossFade> m_fade;
    // The enclosing scope whose sheet stands for this root's own while the two are equal.
    QPointer<ThemeScope> m_outer;
    bool m_sheetHeld = false;
};

} // namespace qev
