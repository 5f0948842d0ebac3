#pragma once

#include "core/utils/console_line.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace qev {

class WindowManager;
struct WindowOptions;

// The window as start-up prepares it: 1200 × 800, centred, at least 800 × 600, transparent
// background, shown in the task bar, title bar hidden.
WindowOptions startupWindowOptions();

// Prepares the window: waits for the window manager, then for the window to be ready, at most
// `readyLimit`; once ready (even late) the window is shown, its title bar hidden with the buttons
// kept, maximised and focused. Never fails: a window manager that is missing, slow or failing
// only prints one line, and a slow window delays nothing but the window.
QCoro::Task<void> setUpWindow(std::shared_ptr<WindowManager> manager, ConsoleLineSink console,
                              std::chrono::milliseconds readyLimit = std::chrono::seconds(2));

} // namespace qev
