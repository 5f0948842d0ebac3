#include "test_registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace qev::testsupport {
namespace {
struct TestClass {
    const char *name;
    const QMetaObject *meta;
    TestFactory factory;
};

std::vector<TestClass> &registry() {
    static std::vector<TestClass> classes;
    return classes;
}

const TestClass *findClass(const char *name) {
    for (const TestClass &c : registry()) {
        if (std::strcmp(c.name, name) == 0) return &c;
    }
    return nullptr;
}

// Qt Test's options that take a value, so that the value is not read as a function name.
bool takesValue(const QByteArray &option) {
    static const QSet<QByteArray> options{
        "-o",      "-maxwarnings",  "-eventdelay",   "-keydelay", "-mousedelay", "-iterations",
        "-median", "-minimumvalue", "-minimumtotal", "-seed",     "-repeat",     "-perfcounter"};
    return options.contains(option);
}

// The test functions named on the command line ("name" or "name:data tag").
QList<QByteArray> functionArguments(const std::vector<char *> &args) {
    QList<QByteArray> functions;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const QByteArray arg(args[i]);
        if (arg.startsWith('-')) {
            if (takesValue(arg)) ++i;
            continue;
        }
        const qsizetype tag = arg.indexOf(':');
        functions << (tag < 0 ? arg : arg.left(tag));
    }
    return functions;
}

bool hasFunction(const QMetaObject *meta, const QByteArray &function) {
    const int index = meta->indexOfMethod(QByteArray(function + "()").constData());
    return index >= 0 && meta->method(index).methodType() == QMetaMethod::Slot;
}

int runClass(const TestClass &testClass, std::vector<char *> &args) {
    auto object = testClass.factory();
    const int result = QTest::qExec(object.get(), static_cast<int>(args.size()), args.data());
    if (result != 0) std::fprintf(stderr, "FAILED: %s (%d)\n", testClass.name, result);
    return result;
}
} // namespace

int registerTestClass(const char *name, const QMetaObject *meta, TestFactory factory) {
    registry().push_back({name, meta, std::move(factory)});
    return static_cast<int>(registry().size());
}

void listRegisteredClasses() {
    for (const TestClass &c : registry()) std::printf("%s\n", c.name);
}

int runRegisteredTests(int argc, char **argv) {
    std::vector<char *> args(argv, argv + argc);
    // A first argument naming a class selects it; the rest goes to Qt Test.
    if (args.size() > 1) {
        if (const TestClass *selected = findClass(args[1])) {
            args.erase(args.begin() + 1);
            return runClass(*selected, args) == 0 ? 0 : 1;
        }
    }
    // Function names without a class run in the classes that have all of them, since Qt Test
    // fails a class that lacks a named function.
    const QList<QByteArray> functions = functionArguments(args);
    std::vector<const TestClass *> chosen;
    for (const TestClass &c : registry()) {
        const bool hasAll = std::all_of(functions.begin(), functions.end(),
                                        [&](const QByteArray &f) { return hasFunction(c.meta, f); });
        if (hasAll) chosen.push_back(&c);
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "No test class has %s. Classes:\n", functions.join(", ").constData());
        listRegisteredClasses();
        return 1;
    }
    int failed = 0;
    for (const TestClass *c : chosen) {
        if (runClass(*c, args) != 0) failed += 1;
    }
    return failed == 0 ? 0 : 1;
}

namespace {
// Whether a thread of the process has a network manager's name (Qt names the thread each
// QNetworkAccessManager sends its HTTP requests from).
bool networkThreadRunning() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM")) return true;
    }
    return false;
}

// Called once the tests have run, with the application still whole.
void settleNetworkThreads() {
    // A request still out when the last test ends (its back office gone with the test, the reply
    // not yet told) keeps its manager and that manager's thread. Left to the process's end, the
    // thread may take the request up again while the process tears down Qt's globals, and crash
    // it after every test passed. The loop runs until the managers have heard and gone: a few
    // milliseconds where a request was out, nothing otherwise.
    QDeadlineTimer deadline(5000);
    while (networkThreadRunning() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    if (networkThreadRunning())
        std::fprintf(stderr, "A network request was still out 5 s after the last test; the process ends with it.\n");
}
} // namespace
} // namespace qev::testsupport

int main(int argc, char **argv) {
    // Listing needs no application (CTest asks for it when it registers the tests).
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        qev::testsupport::listRegisteredClasses();
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never touch the developer's own settings, logs or databases.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QevTests"));
    QTest::setMainSourcePath(__FILE__);
    const int result = qev::testsupport::runRegisteredTests(argc, argv);
    qev::testsupport::settleNetworkThreads();
    return result;
}
