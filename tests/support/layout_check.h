#pragma once

#include <QSize>
#include <QStringList>

#include <functional>

class QWidget;

namespace qev::testsupport {

// What a cashier would notice in a window's layout, as readable lines:
// - a visible text that does not fit its widget (labels, buttons, check boxes, a line edit's text
//   or placeholder), unless it is elided on purpose: it ends with "…" or the widget carries
//   layoutintent::elidedProperty;
// - two visible sibling widgets that overlap, unless one carries layoutintent::overlayProperty;
// - a visible widget lying outside the window or sticking out of its parent (a scroll area's
//   content excepted: it is meant to be larger than its view).
// Widgets that paint their text themselves are not read; their children are.
QStringList layoutProblems(QWidget *window);

// The sizes every screen is checked at: 1280, 900 and 400 px wide, and the 800 × 600 minimum.
QList<QSize> layoutCheckSizes();

// Resizes the shown `window` to each of layoutCheckSizes(), lets it lay itself out, calls
// `atSize` (to open a drawer, take a screenshot...) and collects layoutProblems(), the
// accessibility pass's problems (accessibility_check.h, lines starting "accessibility: ") and,
// at each width, the texts and icons that do not stand out in some built-in theme
// (text_contrast.h, lines starting "contrast in <theme id>: "), each line starting with the size.
// The window is re-themed in place for that and gets its own theme back. A window that cannot
// take a size is a problem too.
QStringList layoutProblemsAtEachSize(QWidget *window, const std::function<void(QSize)> &atSize = {});
// layoutProblemsAtEachSize, calling `inDark` at each size, after `atSize`, while the window shows the dark theme (a
// screenshot in it): at the widths read in every theme, when the theme step puts the dark theme
// on anyway, so the window is not re-themed for it twice more; at the minimum size through inTheme.
QStringList layoutProblemsAtEachSizeLookingDark(QWidget *window, const std::function<void(QSize)> &atSize,
                                                const std::function<void(QSize)> &inDark);

// For QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems))): writes each problem to
// the test log on its own line (Qt Test cuts a long failure message) and returns a summary.
QString layoutReport(const QStringList &problems);

// Lets the widgets finish the layout work their last change queued.
void settleLayout();

} // namespace qev::testsupport
