#pragma once

#include <QObject>
#include <functional>
#include <memory>

// Test classes register themselves here; one main per test folder runs them. The folder's
// program takes an optional class name before Qt Test's own arguments:
//
//   test_core_sync                               every class
//   test_core_sync OutboxPushTest                one class
//   test_core_sync OutboxPushTest someFunction   one function (Qt Test's arguments follow)
//   test_core_sync someFunction                  the classes that have that function
//   test_core_sync --list-classes                the class names, one a line (CTest reads these)
namespace qev::testsupport {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

int registerTestClass(const char *name, const QMetaObject *meta, TestFactory factory);
// Prints the registered class names, one a line.
void listRegisteredClasses();
int runRegisteredTests(int argc, char **argv);

} // namespace qev::testsupport

#define QEV_TEST_CLASS(Class)                                                                                          \
    static const int qevRegistered_##Class = ::qev::testsupport::registerTestClass(                                    \
        #Class, &Class::staticMetaObject, [] { return std::make_unique<Class>(); });
