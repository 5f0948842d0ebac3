#pragma once

#include "layout_check.h"

#include <QSize>
#include <QStringList>

#include <functional>

class QWidget;

namespace qev::testsupport {

// The theme step of the layout check done the way a user switches while the screen stays open:
// the app's theme controller takes each theme it offers in turn (lowContrastAfterLiveSwitch), and
// every text and icon is measured in it. Lines start with "live <theme id>: ".
QStringList liveThemeSwitchProblems(QWidget *window);

// layoutProblemsAtEachSize with liveThemeSwitchProblems as its theme step at each width, in place
// of re-theming the window directly: the same number of restyles, through the path a user takes.
// For a screen that belongs to an app instance; elsewhere it reads the window as it is.
QStringList layoutProblemsAtEachSizeSwitchingLive(QWidget *window, const std::function<void(QSize)> &atSize = {});

// layoutProblemsAtEachSize with `themeStep` as its theme step (none: no theme step).
QStringList layoutProblemsAtEachSizeWith(QWidget *window, const std::function<void(QSize)> &atSize,
                                         const std::function<QStringList(QWidget *)> &themeStep);

// layoutProblemsAtEachSize for one of the rows of a test that show the same screen state, each
// started in its own theme `rowTheme`: the "light" row takes the theme step (every theme at each
// width); the others, whose theme step would read the same again, check the layout and the
// accessibility at each size, and read their own theme's contrast in `atSize`.
inline QStringList layoutProblemsAtEachSizeOfThemeRow(QWidget *window, const QString &rowTheme,
                                                      const std::function<void(QSize)> &atSize) {
    if (rowTheme == QLatin1String("light")) return layoutProblemsAtEachSize(window, atSize);
    return layoutProblemsAtEachSizeWith(window, atSize, {});
}

} // namespace qev::testsupport
