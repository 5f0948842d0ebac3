/*
 * Turns a theme's tokens into the text of one Qt style sheet, and works out the matching font for
 * a label. buildThemeStyleSheet reads the token groups, stores their values under short names in a
 * Sheet, expands a large template with them, then appends the rules for button variants and label
 * text styles. A name must be stored before the text that uses it is added, because Sheet::add
 * expands at once. Rule order is part of the result: where two matching selectors are equally
 * specific, the later rule wins.
 */
#include "core/theme/qt/theme_style_sheet.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_application.h"
#include "core/theme/qt/theme_icons.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/theme_data.h"
#include "core/theme/tokens/app_button_theme.h"
#include "core/theme/tokens/app_button_tokens.h"
#include "core/theme/tokens/app_card_theme.h"
#include "core/theme/tokens/app_input_theme.h"
#include "core/theme/tokens/app_input_tokens.h"
#include "core/theme/tokens/theme_lerp.h"

#include <QFont>
#include <QHash>

#include <cmath>
#include <optional>

namespace qev {

using themelerp::withOpacity;

// Opaque colours become #rrggbb. The rest carry their opacity as a percentage with one decimal, so
// an alpha of 128 is written as 50.2%.
QString cssColor(const QColor &color) {
    if (color.alpha() == 255) return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4%)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * 100.0, 'f', 1));
}

namespace {
// Rounds to whole pixels and stops at zero, so a subtraction that goes below zero in a caller
// gives "0px" and not a negative length: 13.5 becomes "14px" and -3 becomes "0px".
QString px(double value) { return QString::number(std::max(0L, std::lround(value))) + QStringLiteral("px"); }

// Fills `{name}` placeholders of a template.
class Sheet {
public:
    // Setting a name again replaces its value for later add calls only, as text already added has
    // been expanded. addButtonVariant relies on this to reuse the same names for every variant.
    void set(const QString &name, const QString &value) { m_values.insert(name, value); }
    void color(const QString &name, const QColor &value) { set(name, cssColor(value)); }
    void length(const QString &name, double value) { set(name, px(value)); }

    // One pass over the template: a brace pair that names no value (a rule's block) stays as it is.
    void add(QStringView text) {
        // The extra quarter is only a guess at how much the values lengthen the text; a wrong
        // guess costs a reallocation, not correctness.
        m_text.reserve(m_text.size() + text.size() * 5 / 4);
        qsizetype from = 0;
        while (from < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('{'), from);
            if (open < 0) break;
            const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
            if (close < 0) break;
            const auto value = m_values.constFind(text.mid(open + 1, close - open - 1).toString());
            // In "{sel} { color: {fg}; }" the second brace pairs with the first closing one,
            // giving " color: {fg" as a name. That is unknown, so only the text up to and
            // including the opening brace is copied, and the search resumes right behind it, where
            // {fg} is found. A misspelt placeholder takes this path too and stays in the sheet as
            // written.
            if (value == m_values.cend()) {
                m_text += text.mid(from, open + 1 - from);
                from = open + 1;
                continue;
            }
            // The value is appended without being scanned, so placeholders inside a value are not
            // expanded.
            m_text += text.mid(from, open - from);
            m_text += *value;
            from = close + 1;
        }
        m_text += text.mid(from);
    }
    QString text() const { return m_text; }

private:
    QHash<QString, QString> m_values;
    QString m_text;
};

// Label text styles beyond the typography's roles: a role with a colour of the theme.
constexpr const char *kCompositeLabelStyles[] = {"body", "caption", "title", "label"};

// The style of a label whose textStyle is `name`: a typography role, or one of the composites.
std::optional<AppTextStyle> labelTextStyle(const AppTypography &typo, const AppColors &c, QStringView name) {
    // Roles are tried first, so a role that shared its name with a composite would take precedence
    // over it. A role is returned as the typography has it, possibly without a colour, while the
    // composites below always set one.
    for (const auto &role : AppTypography::roles())
        if (name == role.name) return typo.*role.member;
    if (name == u"body") return typo.bodyMedium.withColor(c.textPrimary);
    if (name == u"caption") return typo.bodySmall.withColor(c.textSecondary);
    if (name == u"title") return typo.titleLarge.withColor(c.textPrimary);
    if (name == u"label") return typo.labelLarge.withColor(c.textPrimary);
    return std::nullopt;
}

// Returns bare declarations without braces, to be placed inside a rule's block. Without a colour
// in the style no colour is written, and the text keeps what other rules or the palette give it.
// Where the block also sets a colour earlier, as the input rule does, a colour from here wins
// because it comes later.
QString fontRules(const AppTextStyle &style) {
    QString rules = QStringLiteral("font-size: %1; font-weight: %2;").arg(px(style.fontSize)).arg(style.fontWeight);
    if (style.color) rules += QStringLiteral(" color: %1;").arg(cssColor(*style.color));
    return rules;
}

// A button variant's look in every state. State overlays tint the fill; on a filled variant an
// overlay of its own colour would not show, so there the foreground tints it instead.
void addButtonVariant(Sheet &sheet, const QString &selector, const AppButtonVariantTheme &v, const QColor &surface) {
    // Any visible background counts as filled, even a translucent one. An unfilled variant writes
    // its overlays as they are, with their own alpha, so what lies behind the button still shows
    // through them.
    const bool filled = v.background.alpha() > 0;
    const QColor base = filled ? v.background : surface;
    auto state = [&](const QColor &overlay) {
        // Only the strength of the overlay is kept for a filled variant: an overlay with an alpha
        // of 0.08 becomes the foreground colour at 0.08, laid over the fill.
        const QColor tint = filled ? withOpacity(v.foreground, overlay.alphaF()) : overlay;
        return cssColor(filled ? compositeColor(base, tint) : tint);
    };
    sheet.set(QStringLiteral("sel"), selector);
    sheet.set(QStringLiteral("bg"), filled ? cssColor(v.background) : QStringLiteral("transparent"));
    sheet.color(QStringLiteral("fg"), v.foreground);
    // A variant without a border gets a transparent one instead of none, so the 1px that the size
    // rules allow for stays in place and variants of one size line up.
    sheet.set(QStringLiteral("bd"), v.border.alpha() > 0 ? cssColor(v.border) : QStringLiteral("transparent"));
    sheet.set(QStringLiteral("hover"), state(v.hoverOverlay));
    sheet.set(QStringLiteral("focus"), state(v.focusOverlay));
    sheet.set(QStringLiteral("pressed"), state(v.pressedOverlay));
    sheet.set(QStringLiteral("disBg"), v.disabledBackground.alpha() > 0
                                           ? cssColor(compositeColor(surface, v.disabledBackground))
                                           : QStringLiteral("transparent"));
    // A variant with a border shows it in the disabled fill's colour when disabled, so the outline
    // blends into the fill; the others stay transparent.
    sheet.set(QStringLiteral("disBd"), v.border.alpha() > 0 ? cssColor(compositeColor(surface, v.disabledBackground))
                                                            : QStringLiteral("transparent"));
    sheet.color(QStringLiteral("disFg"), compositeColor(surface, v.disabledForeground));
    // The state selectors are equally specific, so their order decides when several states hold:
    // hover beats focus, pressed or checked beats both, and disabled comes last to override them
    // all. Moving a line changes which state shows.
    sheet.add(QStringLiteral("{sel} { background-color: {bg}; color: {fg}; border-color: {bd}; }\n"
                             "{sel}:focus { background-color: {focus}; }\n"
                             "{sel}:hover { background-color: {hover}; }\n"
                             "{sel}:pressed, {sel}:checked { background-color: {pressed}; }\n"
                             "{sel}:disabled { background-color: {disBg}; color: {disFg}; border-color: {disBd}; }\n"));
}
} // namespace

// Gives the size and weight that the sheet's QLabel rule for `textStyle` would give, starting from
// the parent's font. It must change together with fontRules, or the font computed here and the one
// the sheet applies drift apart. The style's colour plays no part, as a QFont holds none.
QFont themedLabelFont(const ThemeData &data, QStringView textStyle, const QFont &parentFont) {
    QFont font = parentFont;
    const std::optional<AppTextStyle> style = labelTextStyle(AppThemeData::typoOf(data), AppThemeData::colorsOf(data),
                                                             textStyle);
    // An unknown or empty style name matches no label rule either, so the parent's font is
    // returned unchanged.
    if (!style) return font;
    // As fontRules writes them: whole pixels and the weight; the rest comes from the parent.
    font.setPixelSize(int(std::max(1L, std::lround(style->fontSize))));
    // The lower limit of 1 on the size above differs from the 0 in px because QFont does not
    // accept a pixel size of zero.
    font.setWeight(QFont::Weight(style->fontWeight));
    return font;
}

QString buildThemeStyleSheet(const ThemeData &data) {
    const AppColors c = AppThemeData::colorsOf(data);
    const AppTypography typo = AppThemeData::typoOf(data);
    const AppSpacing spacing = AppThemeData::spacingOf(data);
    const AppRadius radius = AppThemeData::radiusOf(data);
    const auto buttons = extensionOr<AppButtonTokens>(data);
    const auto inputs = extensionOr<AppInputTokens>(data);
    // Component themes that the data does not carry are derived from this theme's own colours and
    // tokens, so their look follows the theme in force and not a fixed default.
    const auto buttonTheme = extensionOr<AppButtonTheme>(data, AppButtonTheme::fromColors(c));
    const auto card = extensionOr<AppCardTheme>(
        data, AppCardTheme::fromTokens(c, AppThemeData::elevationOf(data), spacing, radius));
    const auto input = extensionOr<AppInputTheme>(data, AppInputTheme::fromColors(c));

    Sheet s;
    s.color(QStringLiteral("textPrimary"), c.textPrimary);
    s.color(QStringLiteral("textSecondary"), c.textSecondary);
    s.color(QStringLiteral("textDisabled"), c.textDisabled);
    s.color(QStringLiteral("surface"), c.surface);
    s.color(QStringLiteral("surfaceVariant"), c.surfaceVariant);
    s.color(QStringLiteral("onSurfaceVariant"), c.onSurfaceVariant);
    s.color(QStringLiteral("primary"), c.primary);
    s.color(QStringLiteral("onPrimary"), c.onPrimary);
    s.color(QStringLiteral("primaryContainer"), c.primaryContainer);
    s.color(QStringLiteral("onPrimaryContainer"), c.onPrimaryContainer);
    // The inverse pair is the normal surface pair swapped, which makes tooltips stand out against
    // the window.
    s.color(QStringLiteral("inverseSurface"), c.onSurface);
    s.color(QStringLiteral("onInverseSurface"), c.surface);
    s.color(QStringLiteral("divider"), c.divider);
    s.color(QStringLiteral("borderVariant"), c.borderVariant);
    // Both tints are blended with the surface here, so the sheet gets a finished colour. The
    // scroll handle colours further down stay translucent and let the content behind them show.
    s.color(QStringLiteral("hoverTint"), compositeColor(c.surface, withOpacity(c.primary, 0.08)));
    s.color(QStringLiteral("itemHover"), compositeColor(c.surface, withOpacity(c.primary, 0.04)));
    s.color(QStringLiteral("scrollHandle"), withOpacity(c.border, 0.5));
    s.color(QStringLiteral("scrollHandleHover"), withOpacity(c.border, 0.8));
    s.length(QStringLiteral("xs"), spacing.xs);
    s.length(QStringLiteral("sm"), spacing.sm);
    s.length(QStringLiteral("md"), spacing.md);
    s.length(QStringLiteral("radiusSm"), radius.sm);
    s.length(QStringLiteral("radiusMd"), radius.md);

    // Inputs. Padding gives way to the thicker focus border so the text does not move.
    const QMarginsF pad = inputs.mediumPadding;
    // Fills and the selection are blended with the surface before they are written, so a
    // translucent token does not pick up whatever lies behind the field. The border colours are
    // passed on as they are.
    s.color(QStringLiteral("inFill"), compositeColor(c.surface, input.fillColor));
    s.color(QStringLiteral("inHover"), compositeColor(c.surface, input.hoverFillColor));
    s.color(QStringLiteral("inDisabled"), compositeColor(c.surface, withOpacity(c.onSurface, 0.04)));
    s.color(QStringLiteral("inBorder"), input.borderColor);
    s.color(QStringLiteral("inFocus"), input.focusedBorderColor);
    s.color(QStringLiteral("inError"), input.errorBorderColor);
    s.color(QStringLiteral("inSelection"), compositeColor(c.surface, input.selectionColor));
    s.length(QStringLiteral("inBw"), inputs.borderWidth);
    s.length(QStringLiteral("inFbw"), inputs.focusedBorderWidth);
    s.length(QStringLiteral("inRadius"), inputs.borderRadius);
    // Border plus padding must come to the same total in both states. With a padding of 12, a
    // border of 1 and a focus border of 2, the padding is 11 normally and 10 with focus, and the
    // text stays 12 from the edge. Each part is rounded on its own, so the totals are exact for
    // whole token values.
    s.length(QStringLiteral("inPadV"), pad.top() - inputs.borderWidth);
    s.length(QStringLiteral("inPadH"), pad.left() - inputs.borderWidth);
    s.length(QStringLiteral("inFPadV"), pad.top() - inputs.focusedBorderWidth);
    s.length(QStringLiteral("inFPadH"), pad.left() - inputs.focusedBorderWidth);
    // In a style sheet min-height covers the content only, with padding and border added outside
    // it. For a height of 48 and a padding of 12 it is 24; the padding of 11 and border of 1 on
    // either side bring it back to 48.
    s.length(QStringLiteral("inMinH"), inputs.mediumHeight - 2 * pad.top());
    // This value is a run of whole declarations, not a single one, so the template places it where
    // a declaration could stand.
    s.set(QStringLiteral("inFont"), fontRules(inputs.mediumTextStyle));
    s.set(QStringLiteral("chevronDown"), themeChevronIcon(false, c.onSurfaceVariant));
    s.set(QStringLiteral("chevronUp"), themeChevronIcon(true, c.onSurfaceVariant));
    // The muted arrows serve disabled fields and also the `:off` state, which a spin box's arrow
    // has when the value cannot go further that way.
    s.set(QStringLiteral("chevronDownOff"), themeChevronIcon(false, c.textDisabled));
    s.set(QStringLiteral("chevronUpOff"), themeChevronIcon(true, c.textDisabled));

    // Buttons.
    s.length(QStringLiteral("btRadius"), buttons.borderRadius);
    // Stores one button size under names that begin with `prefix`, such as btSPadV for the small
    // one. The template spells these names out, so a new prefix needs rules there as well. Only
    // the top and left padding are read, and each stands for its opposite side too.
    auto buttonSize = [&s](const QString &prefix, double height, const QMarginsF &padding, double minWidth,
                           const AppTextStyle &text) {
        // The 1 taken off is the border width fixed in the template's QPushButton rule, and the
        // two must change together. With a height of 40 and a padding of 10 by 24, the vertical
        // padding is 9 and the content height 20, so 20 + 18 + 2 gives 40 again. A minimum width
        // of 64 leaves 16 for the content.
        s.length(prefix + QStringLiteral("PadV"), padding.top() - 1);
        s.length(prefix + QStringLiteral("PadH"), padding.left() - 1);
        s.length(prefix + QStringLiteral("MinH"), height - 2 * padding.top());
        s.length(prefix + QStringLiteral("MinW"), minWidth - 2 * padding.left());
        s.set(prefix + QStringLiteral("Font"), fontRules(text));
    };
    buttonSize(QStringLiteral("bt"), buttons.mediumHeight, buttons.mediumPadding, buttons.minWidth,
               buttons.mediumTextStyle);
    buttonSize(QStringLiteral("btS"), buttons.smallHeight, buttons.smallPadding, buttons.minWidth,
               buttons.smallTextStyle);
    buttonSize(QStringLiteral("btL"), buttons.largeHeight, buttons.largePadding, buttons.minWidth,
               buttons.largeTextStyle);

    // Cards.
    s.color(QStringLiteral("cardBg"), card.backgroundColor);
    s.color(QStringLiteral("cardBorder"), card.borderColor);
    s.length(QStringLiteral("cardBw"), card.borderWidth);
    s.length(QStringLiteral("cardRadius"), card.borderRadius);

    // Order matters within the template. The error rule follows the focus rule, equally specific,
    // so a focused field in error keeps the error colour at the focus thickness; the disabled rule
    // follows both. The spin box's padding-right lines must come after the shared padding rules,
    // which would reset them. Their 28px and 27px assume a focus border one pixel thicker than the
    // normal one, so a change to those border tokens needs new numbers here. The combo box popup
    // keeps its square corners despite the later QAbstractItemView rule, because its descendant
    // selector is more specific.
    s.add(QStringLiteral(R"(
QToolTip { background-color: {inverseSurface}; color: {onInverseSurface}; border: none; border-radius: {radiusSm}; padding: {xs} {sm}; }
QDialog { background-color: {surface}; }

QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
  background-color: {inFill}; color: {textPrimary}; border: {inBw} solid {inBorder}; border-radius: {inRadius};
  padding: {inPadV} {inPadH}; selection-background-color: {inSelection}; selection-color: {textPrimary}; {inFont}
}
QLineEdit, QAbstractSpinBox, QComboBox { min-height: {inMinH}; }
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover { background-color: {inHover}; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus, QComboBox:on {
  border: {inFbw} solid {inFocus}; padding: {inFPadV} {inFPadH};
}
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"], QAbstractSpinBox[error="true"], QComboBox[error="true"] { border-color: {inError}; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
  background-color: {inDisabled}; color: {textDisabled}; border-color: {borderVariant};
}
QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: center right; width: 32px; border: none; background: transparent; }
QComboBox::down-arrow { image: url("{chevronDown}"); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url("{chevronDownOff}"); }
QAbstractSpinBox { padding-right: 28px; }
QAbstractSpinBox:focus { padding-right: 27px; }
QAbstractSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 28px; border: none; background: transparent; margin-top: 2px; }
QAbstractSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 28px; border: none; background: transparent; margin-bottom: 2px; }
QAbstractSpinBox::up-arrow { image: url("{chevronUp}"); width: 12px; height: 12px; }
QAbstractSpinBox::down-arrow { image: url("{chevronDown}"); width: 12px; height: 12px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url("{chevronUpOff}"); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: url("{chevronDownOff}"); }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background-color: {hoverTint}; border-radius: {radiusSm}; }
QComboBox QAbstractItemView { border: 1px solid {borderVariant}; border-radius: 0px; padding: {xs}; }

QPushButton { border: 1px solid transparent; border-radius: {btRadius}; padding: {btPadV} {btPadH}; min-height: {btMinH}; min-width: {btMinW}; {btFont} }
QPushButton[size="small"] { padding: {btSPadV} {btSPadH}; min-height: {btSMinH}; min-width: {btSMinW}; {btSFont} }
QPushButton[size="large"] { padding: {btLPadV} {btLPadH}; min-height: {btLMinH}; min-width: {btLMinW}; {btLFont} }
QToolButton { background-color: transparent; color: {textPrimary}; border: none; border-radius: {btRadius}; padding: {xs}; }
QToolButton:hover { background-color: {hoverTint}; }
QToolButton:pressed, QToolButton:checked { background-color: {primaryContainer}; color: {onPrimaryContainer}; }
QToolButton:disabled { color: {textDisabled}; }

QFrame[card="true"] { background-color: {cardBg}; border: {cardBw} solid {cardBorder}; border-radius: {cardRadius}; }
QFrame[card="true"] QLabel { background: transparent; border: none; }

QAbstractItemView {
  background-color: {surface}; color: {textPrimary}; border: 1px solid {borderVariant}; border-radius: {radiusMd};
  outline: 0; selection-background-color: {primaryContainer}; selection-color: {onPrimaryContainer};
}
QAbstractItemView::item { padding: {xs} {sm}; min-height: 24px; border: none; }
QAbstractItemView::item:hover { background-color: {itemHover}; }
QAbstractItemView::item:selected { background-color: {primaryContainer}; color: {onPrimaryContainer}; }
QAbstractItemView::item:disabled { color: {textDisabled}; }
QTableView { gridline-color: {divider}; }
QHeaderView::section { background-color: {surfaceVariant}; color: {onSurfaceVariant}; border: none; border-bottom: 1px solid {borderVariant}; padding: {xs} {sm}; font-weight: 500; }
QTableCornerButton::section { background-color: {surfaceVariant}; border: none; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: {scrollHandle}; border-radius: 3px; }
QScrollBar::handle:hover { background: {scrollHandleHover}; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu { background-color: {surface}; color: {textPrimary}; border: 1px solid {borderVariant}; border-radius: {radiusSm}; padding: {xs}; }
QMenu::item { padding: 6px {md} 6px {sm}; border-radius: {radiusSm}; }
QMenu::item:selected { background-color: {hoverTint}; }
QMenu::item:disabled { color: {textDisabled}; }
QMenu::separator { height: 1px; background: {divider}; margin: {xs} {sm}; }

QTabWidget::pane { border: 1px solid {borderVariant}; border-radius: {radiusMd}; top: -1px; }
QTabBar::tab { background: transparent; color: {textSecondary}; padding: {sm} {md}; border: none; border-bottom: 2px solid transparent; }
QTabBar::tab:hover { color: {textPrimary}; }
QTabBar::tab:selected { color: {primary}; border-bottom-color: {primary}; }

QGroupBox { border: 1px solid {borderVariant}; border-radius: {radiusMd}; margin-top: {md}; padding-top: {sm}; }
QGroupBox::title { subcontrol-origin: margin; left: {md}; padding: 0 {xs}; color: {textSecondary}; }
QProgressBar { background-color: {surfaceVariant}; border: none; border-radius: {radiusSm}; text-align: center; color: {textPrimary}; min-height: 8px; }
QProgressBar::chunk { background-color: {primary}; border-radius: {radiusSm}; }
QCheckBox, QRadioButton { spacing: {sm}; color: {textPrimary}; min-height: 24px; }
QCheckBox:disabled, QRadioButton:disabled { color: {textDisabled}; }
QSplitter::handle { background: {divider}; }
)"));

    // Button variants; a button that names none is an outline button.
    addButtonVariant(s, QStringLiteral("QPushButton"), buttonTheme.outline, c.surface);
    // The attribute makes these selectors more specific than the plain QPushButton rules, so a
    // named variant overrides the outline look in each state. The outline rules themselves must
    // come after the template: its QPushButton rule sets a transparent border with equal
    // specificity and would otherwise erase the outline's border colour.
    for (const auto &variant : AppButtonTheme::variants())
        addButtonVariant(s, QStringLiteral("QPushButton[variant=\"%1\"]").arg(variant.name),
                         buttonTheme.*variant.member, c.surface);

    // Text roles for labels.
    for (const auto &role : AppTypography::roles())
        s.add(QStringLiteral("QLabel[textStyle=\"%1\"] { %2 }\n").arg(role.name, fontRules(typo.*role.member)));
    // The result is dereferenced unchecked, so each name in kCompositeLabelStyles needs a matching
    // branch in labelTextStyle; a name added to the list alone would read an empty optional. The
    // braces in these rules pass through Sheet::add untouched, since their contents match no
    // stored name.
    for (const char *name : kCompositeLabelStyles)
        s.add(QStringLiteral("QLabel[textStyle=\"%1\"] { %2 }\n")
                  .arg(QLatin1String(name), fontRules(*labelTextStyle(typo, c, QString::fromLatin1(name)))));
    return s.text();
}

} // namespace qev
