// Cold start to the first painted screen: Qev (the host, its first window and the sign-in page)
// against a minimal Qt Widgets window program, side by side. Each iteration starts the program
// as a child process under the offscreen platform with a fresh data folder and stops the clock
// when the program reports that its first frame has been drawn (QEV_FIRST_PAINT_MARKER).
//
//   build/bench/bench_startup
//
// The difference between the two is what the application adds to a bare window: loading the
// library, the settings, the theme files and the first screen.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

QString programPath(const QString &relative) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

// Starts `program` and waits for its first-frame line; the elapsed wall time in seconds.
double timeToFirstPaint(const QString &program) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QEV_FIRST_PAINT_MARKER"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000)) throw std::runtime_error("could not start " + program.toStdString());
    QByteArray output;
    double seconds = -1;
    while (seconds < 0) {
        if (!process.waitForReadyRead(20000)) break;
        output += process.readAllStandardOutput();
        if (output.contains("QEV_FIRST_PAINT")) seconds = clock.nsecsElapsed() / 1e9;
    }
    process.kill();
    process.waitForFinished(5000);
    if (seconds < 0) throw std::runtime_error(program.toStdString() + " never reported its first frame");
    return seconds;
}

void runStartup(benchmark::State &state, const QString &program) {
    for (auto _ : state) {
        try {
            state.SetIterationTime(timeToFirstPaint(program));
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void BM_Startup_MinimalQtWindow(benchmark::State &state) {
    runStartup(state, programPath(QStringLiteral("bench_startup_minimal_window")));
}

void BM_Startup_Qev(benchmark::State &state) { runStartup(state, programPath(QStringLiteral("../src/host/Qev"))); }

} // namespace

BENCHMARK(BM_Startup_MinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Startup_Qev)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
