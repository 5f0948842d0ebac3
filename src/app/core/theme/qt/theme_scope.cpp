#include "core/theme/qt/theme_scope.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_application.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_data.h"
#include "core/utils/context_lookup.h"

#include <QEvent>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace qev {

namespace {
// Root property through which widgets (and overlays linked to the tree) find the scope.
const char *const scopeProperty = "qevThemeScope";
// Marks palettes the scope gave, so a widget's own palette is told apart from the theme's.
const char *const themedPaletteProperty = "qevThemedPalette";
// The cache key of the scope palette a style sheet keeps as the widget's own (see
// ThemePaletteSetter).
const char *const sheetBaseProperty = "qevSheetBasePalette";

// Whether `widget` set a palette of its own (not one the scope gave).
bool choseOwnPalette(const QWidget *widget) {
    return widget->testAttribute(Qt::WA_SetPalette) && !widget->property(themedPaletteProperty).toBool();
}

const std::shared_ptr<const ThemeData> &themeWithoutTokens() {
    static const auto empty = std::make_shared<const ThemeData>();
    return empty;
}

// The style sheet of `data`, built once per theme object (theme objects do not change): a window
// and each page with a fixed look of its own ask for it, the first ones before the theme they
// end with is known.
QString styleSheetOf(const std::shared_ptr<const ThemeData> &data) {
    struct Built {
        std::weak_ptr<const ThemeData> data;
        QString sheet;
    };
    static std::vector<Built> built;
    std::erase_if(built, [](const Built &entry) { return entry.data.expired(); });
    for (const Built &entry : built)
        if (entry.data.lock() == data) return entry.sheet;
    built.push_back({data, buildThemeStyleSheet(*data)});
    return built.back().sheet;
}
} // namespace

ThemeScope::ThemeScope(QWidget *root) : QObject(root), m_root(root), m_data(themeWithoutTokens()) {
    setObjectName(QStringLiteral("qev_theme_scope"));
    // Its Show (for a held sheet) and its moves (the enclosing scope may change).
    root->installEventFilter(this);
}

ThemeScope *ThemeScope::install(QWidget *root) { return install(root, false); }

ThemeScope *ThemeScope::installHeld(QWidget *root) { return install(root, true); }

ThemeScope *ThemeScope::install(QWidget *root, bool holdSheet) {
    if (auto *existing = root->findChild<ThemeScope *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (holdSheet) existing->holdStyleSheetUntilShown();
        return existing;
    }
    prepareThemeApplication();
    auto *scope = new ThemeScope(root);
    root->setProperty(scopeProperty, QVariant::fromValue<QObject *>(scope));
    if (holdSheet && !root->isVisible()) scope->m_sheetHeld = true;
    scope->apply();
    return scope;
}

const QString &ThemeScope::sheet() const {
    if (m_sheetData != m_data) {
        m_sheet = styleSheetOf(m_data);
        m_sheetData = m_data;
    }
    return m_sheet;
}

void ThemeScope::claimPalette(QWidget *widget) {
    if (!widget->testAttribute(Qt::WA_SetPalette)) widget->setProperty(themedPaletteProperty, true);
}

ThemeScope *ThemeScope::nearest(const QWidget *widget) {
    if (!widget) return nullptr;
    return qobject_cast<ThemeScope *>(contextlookup::findInContext(widget, scopeProperty));
}

std::shared_ptr<const ThemeData> ThemeScope::themeOf(const QWidget *widget) {
    if (const ThemeScope *scope = nearest(widget)) return scope->m_data;
    return themeWithoutTokens();
}

void ThemeScope::setThemeData(std::shared_ptr<const ThemeData> data) {
    if (!data) data = themeWithoutTokens();
    if (m_crossFade.count() > 0 && m_root->isVisible() && !m_root->size().isEmpty()) {
        if (m_fade) m_fade->deleteLater();
        m_fade = ThemeCrossFade::start(m_root, m_crossFade);
    }
    m_data = std::move(data);
    apply();
    Q_EMIT themeChanged();
}

void ThemeScope::holdStyleSheetUntilShown() {
    if (m_sheetHeld || m_root->isVisible()) return;
    m_sheetHeld = true;
    if (!m_root->styleSheet().isEmpty()) m_root->setStyleSheet(QString());
}

bool ThemeScope::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_root) {
        // The root's own Show comes after its children's, when the forms they build on show exist.
        if (event->type() == QEvent::Show && m_sheetHeld) {
            m_sheetHeld = false;
            applyRootSheet();
        } else if (event->type() == QEvent::ParentChange && !m_sheetHeld) {
            applyRootSheet();
        }
    }
    return QObject::eventFilter(watched, event);
}

ThemeScope *ThemeScope::enclosingScopeWithSameSheet() const {
    QWidget *parent = m_root->parentWidget();
    ThemeScope *outer = parent ? nearest(parent) : nullptr;
    if (!outer || outer->sheet() != sheet()) return nullptr;
    // Only a root under the outer root's sheet alone (no sheet of its own between them; not an
    // overlay linked only by its context) looks the same without a sheet of its own.
    for (QWidget *w = parent; w != outer->m_root; w = w->parentWidget())
        if (!w || !w->styleSheet().isEmpty()) return nullptr;
    return outer;
}

void ThemeScope::applyRootSheet() {
    // A scope inside another that gives the same sheet leaves its root under that one: an equal
    // sheet of its own changes no rule, but makes Qt style the whole part again (about a tenth of
    // a window's start-up when the first page is such a part). It takes its own sheet again once
    // the outer one changes.
    ThemeScope *outer = enclosingScopeWithSameSheet();
    if (outer != m_outer) {
        if (m_outer) disconnect(m_outer, &ThemeScope::themeChanged, this, &ThemeScope::applyRootSheet);
        m_outer = outer;
        if (outer) connect(outer, &ThemeScope::themeChanged, this, &ThemeScope::applyRootSheet);
    }
    const QString own = outer ? QString() : sheet();
    if (m_root->styleSheet() != own) {
        m_root->setStyleSheet(own);
        applyPalettes(m_root);
    }
}

void ThemeScope::applyPalettes(QWidget *tree) {
    // A part of the tree with a scope of its own (a page with a fixed look) keeps its palette.
    applyPalette(tree);
    for (QWidget *widget : tree->findChildren<QWidget *>())
        if (nearest(widget) == this) applyPalette(widget);
}

void ThemePaletteSetter::set(QWidget *widget, const QPalette &palette) {
    // Qt's style sheet style keeps the palette a widget had when a sheet first styled it, puts it
    // back each time the widget is styled again (a sheet set on it or on an ancestor), and lays
    // the sheet's colours on it. A palette set in between lasts only until then: the widget falls
    // back to an older theme's palette, or to Qt's default one when it was first styled outside
    // the tree (a dialog built before it is shown). Styled again around the new palette, the
    // widget keeps it, with its sheet's colours on top.
    if (!widget->testAttribute(Qt::WA_StyleSheet)) {
        widget->setPalette(palette);
        return;
    }
    QStyle *style = widget->style();
    style->unpolish(widget);
    widget->setPalette(palette);
    // A widget a sheet styled before its first polish (a page's heading, built and themed before
    // the page joins its window, under its card's sheet) is styled around the palette by that
    // polish; styled now, the polish would bring back the palette it had when the sheet came.
    if (widget->testAttribute(Qt::WA_WState_Polished)) style->polish(widget);
}

void ThemeScope::applyPalette(QWidget *widget) {
    const bool ownPalette = choseOwnPalette(widget);
    // A widget that has this palette already keeps what its sheet laid on it ("color: …").
    const qint64 key = m_palette.cacheKey();
    if (!ownPalette && widget->property(sheetBaseProperty).toLongLong() != key) {
        widget->setProperty(themedPaletteProperty, true);
        ThemePaletteSetter::set(widget, m_palette);
        widget->setProperty(sheetBaseProperty, key);
    }
    linkWindow(widget);
}

void ThemeScope::applyPaletteBeforePolish(QWidget *widget) {
    const bool ownPalette = choseOwnPalette(widget);
    if (!ownPalette) {
        // A sheet may have styled the widget before its first polish (a sheet set on an ancestor
        // styles every widget under it at once): the palette it kept from then goes, and the one
        // given here is what the polish that follows keeps.
        if (widget->testAttribute(Qt::WA_StyleSheet)) widget->style()->unpolish(widget);
        widget->setProperty(themedPaletteProperty, true);
        widget->setPalette(m_palette);
        widget->setProperty(sheetBaseProperty, m_palette.cacheKey());
    }
    linkWindow(widget);
}

void ThemeScope::linkWindow(QWidget *widget) {
    // A window linked to the tree only by its context (an overlay opened from it) is outside the
    // root's style sheet, so it carries the sheet itself.
    if (widget->isWindow() && widget != m_root && !isInTree(widget)) {
        if (!m_linkedWindows.contains(widget)) m_linkedWindows.append(widget);
        if (widget->styleSheet() != sheet()) widget->setStyleSheet(sheet());
    }
}

bool ThemeScope::isInTree(const QWidget *widget) const {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == m_root) return true;
    return false;
}

namespace {
// Whether Qt restyles `tree` when its sheet is replaced: only when something in it is polished.
bool anyPolished(const QWidget *tree) {
    if (tree->testAttribute(Qt::WA_WState_Polished)) return true;
    for (const QWidget *widget : tree->findChildren<QWidget *>())
        if (widget->testAttribute(Qt::WA_WState_Polished)) return true;
    return false;
}
} // namespace

QString ThemeScope::rootSheet() const { return enclosingScopeWithSameSheet() ? QString() : sheet(); }

void ThemeScope::preparePalettes(QWidget *tree) {
    // The sheet that goes on next styles every widget of the tree again, keeping the palette each
    // has then: so the palette goes on without styling the widget under the old sheet first.
    const qint64 key = m_palette.cacheKey();
    const auto prepare = [&](QWidget *widget) {
        // What the old sheet laid on the widget goes first (as taking the sheet off would do): the
        // palette the sheet set is not one the widget chose. A widget the sheet styled before its
        // first polish has only that palette, marked as set, until then.
        if (widget->testAttribute(Qt::WA_StyleSheet)) widget->style()->unpolish(widget);
        if (!choseOwnPalette(widget) && widget->property(sheetBaseProperty).toLongLong() != key) {
            widget->setProperty(themedPaletteProperty, true);
            widget->setPalette(m_palette);
            widget->setProperty(sheetBaseProperty, key);
        }
        linkWindow(widget);
    };
    prepare(tree);
    for (QWidget *widget : tree->findChildren<QWidget *>())
        if (nearest(widget) == this) prepare(widget);
}

void ThemeScope::apply() {
    const ThemeData &data = *m_data;
    m_palette = buildThemePalette(data);
    // The sheet itself is built when first put on a widget: a root held until shown has its final
    // theme by then.
    m_linkedWindows.removeAll(nullptr);
    QList<QWidget *> trees{m_root};
    for (QWidget *window : std::as_const(m_linkedWindows)) trees.append(window);
    for (QWidget *tree : trees) {
        const bool isRoot = tree == m_root;
        const bool sheetChanges = isRoot ? !m_sheetHeld && tree->styleSheet() != rootSheet()
                                         : tree->styleSheet() != sheet();
        if (sheetChanges && anyPolished(tree)) {
            // Replacing the sheet styles the whole tree once; the palettes go on just before.
            preparePalettes(tree);
        } else {
            // Qt keeps the old sheet's rules for a tree with nothing polished yet (dialogs and
            // linked windows built before they show) when a sheet replaces it, so the old sheet
            // is taken off first; nothing is styled yet, so that costs little.
            if (sheetChanges && !tree->styleSheet().isEmpty()) tree->setStyleSheet(QString());
            applyPalettes(tree);
        }
        // Under a style sheet a widget's font follows its parent's, so each tree carries the base font.
        tree->setFont(AppThemeData::typoOf(data).bodyMedium.toFont(themeFontFamily(data)));
        if (!isRoot) {
            if (tree->styleSheet() != sheet()) {
                tree->setStyleSheet(sheet());
                applyPalettes(tree);
            }
        } else if (!m_sheetHeld) {
            applyRootSheet();
        }
    }
}

} // namespace qev
