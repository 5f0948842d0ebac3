/*
 * Reads the .env file if it can and puts a centred label with the production base URL into the
 * given window.
 */
#include "main/app_entry.h"

#include "core/constants/api_constants.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace app {

void runInWindow(QWidget *window) {
    std::optional<EnvFile> env;
    try {
        env = EnvFile::load(EnvFile::defaultPath());
        std::puts("✅ .env file loaded successfully");
    } catch (const std::exception &e) {
        // A std::exception from the load leaves env empty, and ApiConstants is then built without
        // a file.
        std::puts("Warning: .env file not found, using default values");
        std::printf("Error details: %s\n", e.what());
    }
    std::fflush(stdout);
    const ApiConstants constants(env);

    auto *root = new QWidget(window);
    auto *layout = new QVBoxLayout(root);
    auto *label = new QLabel(QStringLiteral("Qev — %1").arg(constants.getBaseUrl(QStringLiteral("production"))), root);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // Without a layout, root is still a child of window.
    if (auto *l = window->layout()) l->addWidget(root);
}

} // namespace app
