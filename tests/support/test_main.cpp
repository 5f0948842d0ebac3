#include "test_registry.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <utility>
#include <vector>

namespace qev::testsupport {
namespace {
std::vector<std::pair<const char *, TestFactory>> &registry() {
    static std::vector<std::pair<const char *, TestFactory>> classes;
    return classes;
}
} // namespace

int registerTestClass(const char *name, TestFactory factory) {
    registry().emplace_back(name, std::move(factory));
    return static_cast<int>(registry().size());
}

int runRegisteredTests(int argc, char **argv) {
    int failed = 0;
    for (auto &[name, factory] : registry()) {
        auto object = factory();
        const int result = QTest::qExec(object.get(), argc, argv);
        if (result != 0) {
            std::fprintf(stderr, "FAILED: %s (%d)\n", name, result);
            failed += 1;
        }
    }
    return failed == 0 ? 0 : 1;
}
} // namespace qev::testsupport

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never touch the developer's own settings, logs or databases.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QevTests"));
    QTest::setMainSourcePath(__FILE__);
    return qev::testsupport::runRegisteredTests(argc, argv);
}
