#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Test classes register themselves here; one main per test folder runs them all in turn.
namespace qev::testsupport {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

int registerTestClass(const char *name, TestFactory factory);
int runRegisteredTests(int argc, char **argv);

} // namespace qev::testsupport

#define QEV_TEST_CLASS(Class)                                                                      \
    static const int qevRegistered_##Class =                                                       \
        ::qev::testsupport::registerTestClass(#Class, [] { return std::make_unique<Class>(); });
