#pragma once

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

} // namespace qev::testsupport
