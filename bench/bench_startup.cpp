// Cold start to the first painted screen: Qev (the host, its first window and the sign-in page)
// against a minimal Qt Widgets window program, side by side, and against the sign-in page's parts
// put together with plain Qt Widgets (bench_startup_plain_form). Each iteration starts the program
// as a child process under the offscreen platform with a fresh data folder and stops the clock
// when the program reports that its first frame has been drawn (QEV_FIRST_PAINT_MARKER).
//
//   build/bench/bench_startup
//
// The difference to the minimal window is what the application adds to a bare window: loading the
// library, the settings, the theme files and the first screen; the difference to the plain form
// is what it adds to the page itself. Both yardsticks link Qt Widgets only. Besides the wall time,
// the CPU time the child had used by then (all its threads, read from /proc once it is stopped)
// tells work from waiting on a busy machine; both ratios (medians) are printed at the end.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <signal.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Per program, the samples of every iteration.
std::map<QString, std::vector<Sample>> &samples() {
    static std::map<QString, std::vector<Sample>> all;
    return all;
}

// CPU time used so far by every thread of process `pid` (nanoseconds in schedstat).
double cpuSecondsOf(qint64 pid) {
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        total += stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

QString programPath(const QString &relative) {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative);
}

// Starts `program` and waits for its first-frame line; the elapsed wall time and the CPU time the
// program had used by then, in seconds.
Sample timeToFirstPaint(const QString &program) {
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
    Sample sample{-1, 0};
    while (sample.wallSeconds < 0) {
        if (!process.waitForReadyRead(20000)) break;
        output += process.readAllStandardOutput();
        if (output.contains("QEV_FIRST_PAINT")) {
            sample.wallSeconds = clock.nsecsElapsed() / 1e9;
            // Stopped first: what it does after its first frame does not count.
            ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
            sample.cpuSeconds = cpuSecondsOf(process.processId());
        }
    }
    process.kill();
    process.waitForFinished(5000);
    if (sample.wallSeconds < 0) throw std::runtime_error(program.toStdString() + " never reported its first frame");
    return sample;
}

void runStartup(benchmark::State &state, const QString &program) {
    for (auto _ : state) {
        try {
            const Sample sample = timeToFirstPaint(program);
            samples()[program].push_back(sample);
            state.SetIterationTime(sample.wallSeconds);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void BM_Startup_MinimalQtWindow(benchmark::State &state) {
    runStartup(state, programPath(QStringLiteral("bench_startup_minimal_window")));
}

void BM_Startup_PlainForm(benchmark::State &state) {
    runStartup(state, programPath(QStringLiteral("bench_startup_plain_form")));
}

void BM_Startup_Qev(benchmark::State &state) { runStartup(state, programPath(QStringLiteral("../src/host/Qev"))); }

} // namespace

BENCHMARK(BM_Startup_MinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Startup_PlainForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Startup_Qev)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto medianOf = [](const QString &program, double Sample::*field) {
        const auto found = samples().find(programPath(program));
        if (found == samples().end()) return 0.0;
        std::vector<double> values;
        for (const Sample &sample : found->second) values.push_back(sample.*field);
        return median(values) * 1e3;
    };
    const QString qev = QStringLiteral("../src/host/Qev");
    const double wallQev = medianOf(qev, &Sample::wallSeconds);
    const double cpuQev = medianOf(qev, &Sample::cpuSeconds);
    for (const auto &[program, name] : {std::pair{QStringLiteral("bench_startup_minimal_window"), "the minimal window"},
                                        std::pair{QStringLiteral("bench_startup_plain_form"), "the plain form"}}) {
        const double wall = medianOf(program, &Sample::wallSeconds);
        const double cpu = medianOf(program, &Sample::cpuSeconds);
        if (wall <= 0 || wallQev <= 0) continue;
        std::printf("Medians to the first frame: wall %.1f ms vs %.1f ms (%.2fx), CPU %.1f ms vs %.1f ms (%.2fx), "
                    "Qev vs %s\n",
                    wallQev, wall, wallQev / wall, cpuQev, cpu, cpuQev / cpu, name);
    }
    return 0;
}
