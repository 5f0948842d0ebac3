#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class QColor;
class QWidget;

namespace qev {
struct AppThemeConfig;
}

namespace qev::testsupport {

// Which themes the theme steps below walk, set per run by QEV_TEST_THEMES: "all" (the default)
// walks every theme offered; "light-dark" walks one light and one dark theme. The sanitizer build
// runs its tests with "light-dark": it is there for memory and undefined behaviour, and every
// theme's looks are already read in the optimised build. Any other value stops the test.
enum class ThemeSet { All, LightAndDark };
ThemeSet checkedThemeSet();
// The themes of `offered` a theme step walks under checkedThemeSet(), in their order; says which
// on the test's output, once per list.
QList<AppThemeConfig> themesToCheck(const QList<AppThemeConfig> &offered);

// The contrast ratio of two colours as WCAG 2 defines it: 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// Every visible, enabled text and icon of `window` that does not stand out enough from what is
// drawn behind it: 4.5:1 for body text, 3:1 for large text (24 px, or 18.67 px bold), icons and
// an empty field's placeholder (a hint in the theme's dimmed hint colour). Texts are labels,
// button texts, a field's text (its placeholder when empty) and a text area's text; icons are
// button icons (a field's action icons included) and icon-sized label pictures.
// Each is measured as drawn: the window is rendered with and without it, and its strongest pixel
// is compared with the same pixel without it, so a text in the wrong colour, on the wrong
// background or under a veil fails. A text that changes no pixel of the window is drawn alone as
// well: one that paints where it shows, in the very colour of what is behind it, fails at 1:1.
// Texts are measured with the icons hidden and icons with the texts in place, so one never speaks
// for the other. Only what lies inside `within` (the whole window when null) is read. One line per text or icon, e.g.
// "QLabel#storeTitle "Chọn cửa hàng": 1.18:1 (#1c1b1f on #151521)" or
// "icon of QToolButton#deleteLine: 1.40:1 (#1c1b1f on #1c1b1f)".
QStringList lowContrastTexts(QWidget *window, const QWidget *within = nullptr);

// lowContrastTexts in each built-in theme, light and dark: the theme scope of `window` takes each
// theme in turn (no cross-fade, the same widgets), and gets its own theme back at the end. Each
// line starts with the theme's id: "dark: QLabel#x ...". A window without a theme scope is read
// once, in the look it has.
QStringList lowContrastInEachTheme(QWidget *window, const QWidget *within = nullptr);
// The same, calling `look` with each theme's id while the window shows that theme, before it is
// read: a screenshot in the dark theme taken there costs no re-theming of its own (see inTheme).
QStringList lowContrastInEachTheme(QWidget *window, const QWidget *within,
                                   const std::function<void(const QString &themeId)> &look);

// lowContrastTexts after switching the theme the way a user does while `window` is open: the
// app's theme controller takes each theme it offers in turn (without the cross-fade, which only
// blends the old look out), and `window` is read in it; then, its screens' forms built again under
// that theme (the window taken to a width of another class and back, as a page opened after the
// switch builds its own), read once more. It gets the theme it had back at the end. Each line
// starts with "live <theme id>: ". `window` must belong to an app instance (a theme controller in its provider
// container); elsewhere it is read once as it is.
QStringList lowContrastAfterLiveSwitch(QWidget *window, const QWidget *within = nullptr);

// Runs `look` with `window` in the built-in theme `themeId` (a screenshot in a dark theme), the
// same widgets re-themed in place without a cross-fade, then gives the window its own theme back.
// A window without a theme scope, or an unknown id, runs it as it is.
void inTheme(QWidget *window, const QString &themeId, const std::function<void()> &look);

} // namespace qev::testsupport
