#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Test classes register themselves here; one main per test folder runs them all in turn.
namespace testsupport {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

int registerTestClass(const char *name, TestFactory factory);
int runRegisteredTests(int argc, char **argv);

} // namespace testsupport

#define QEV_TEST_CLASS(Class)                                                                      \
    static const int qevRegistered_##Class =                                                       \
        ::testsupport::registerTestClass(#Class, [] { return std::make_unique<Class>(); });
