#pragma once

class QWidget;

namespace app {

// Starts one instance of the application inside `window`. The host calls it once per window;
// each call builds its own state over the same local files.
void runInWindow(QWidget *window);

} // namespace app
