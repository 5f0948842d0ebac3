/*
 * Exercises ProviderContainer through a fixed set of providers whose factories count their builds
 * and note their disposals in shared globals, which is how a test tells a rebuild from a cached
 * read. The providers form small graphs: a chain of three joined by watch, a reader that stays
 * outside it, an async load with dependents, a notifier with a watcher, and a loop. Loads stay
 * open until the test opens or fails a Gate, which the factories reach through activeGate, so that
 * pointer has to be set before a gated provider is first read. Containers are local to the tests;
 * only the globals outlive them.
 */
#include "core/providers/provider_container.h"
#include "core/utils/context_lookup.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qev;

namespace {

// Lets a test decide when a load ends and with what.
class Gate : public QObject {
    Q_OBJECT
public:
    // Several coroutines may wait here at once. One emission of opened() resumes them all, and
    // each then reads the shared failure and value. An empty failure counts as success, so failing
    // with an empty message would return the old value instead of throwing.
    QCoro::Task<QString> wait() {
        waiting += 1;
        // A signal sent while nobody is suspended here is lost, so a load must have started before
        // the test opens the gate.
        co_await qCoro(this, &Gate::opened);
        // Lowered before the throw below, so the count is right whichever way the wait ends.
        waiting -= 1;
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        // QCoro moves from an lvalue given to co_return; return a copy, not the member.
        QString result = value;
        co_return result;
    }
    // Both fields are set before the signal, because the waiters read them when they resume.
    // Clearing failure lets a gate that has failed once succeed later.
    void open(const QString &v) {
        value = v;
        failure.clear();
        Q_EMIT opened();
    }
    // Leaves value untouched; wait() looks at failure first, so an older value is not returned by
    // mistake.
    void fail(const QString &message) {
        failure = message;
        Q_EMIT opened();
    }
    // Coroutines now suspended in wait(); two loads held by the same gate make it 2.
    int waiting = 0;
    QString value;
    QString failure;
Q_SIGNALS:
    void opened();
};

// Raised by the factories. They start each test at zero, so the first build in a test is number 1.
int baseBuilds = 0;
int middleBuilds = 0;
int topBuilds = 0;
int readerBuilds = 0;
// Names in the order the onDispose callbacks ran; tests compare the order as well as the content.
QStringList disposed;

// Carries the build number out of the factory, so a value shows which build it came from.
struct Counter {
    int generation = 0;
};

const Provider<Counter> baseProvider{"baseProvider", [](Ref &ref) {
                                         ref.onDispose([] { disposed << QStringLiteral("base"); });
                                         return Counter{++baseBuilds};
                                     }};
const Provider<QString> middleProvider{"middleProvider", [](Ref &ref) {
                                           ref.onDispose([] { disposed << QStringLiteral("middle"); });
                                           ++middleBuilds;
                                           // The base's generation is part of the text: build 1
                                           // gives "m1" and build 2 gives "m2", so a stale
                                           // dependent shows in its value.
                                           return QStringLiteral("m%1").arg(ref.watch(baseProvider)->generation);
                                       }};
// The result is a QString before the factory returns, not a QStringBuilder over temporaries.
const Provider<QString> topProvider{"topProvider", [](Ref &ref) -> QString {
                                        ref.onDispose([] { disposed << QStringLiteral("top"); });
                                        ++topBuilds;
                                        return *ref.watch(middleProvider) + QStringLiteral("!");
                                    }};
// Reads without watching: not rebuilt when the base changes.
const Provider<int> readerProvider{"readerProvider", [](Ref &ref) {
                                       ++readerBuilds;
                                       return ref.read(baseProvider)->generation;
                                   }};

// The text depends on the argument alone, so a rebuilt entry reads the same as before and tests
// must compare pointers to notice it.
const ProviderFamily<QString, int> greetingProvider{
    "greetingProvider", [](Ref &, int table) { return QStringLiteral("table %1").arg(table); }};

struct Preferences {
    QString locale;
};
// Has no usable default: reading it, or localeProvider which watches it, throws unless the
// container overrides it.
const Provider<Preferences> preferencesProvider{
    "preferencesProvider",
    [](Ref &) -> Preferences { throw std::runtime_error("SharedPreferences must be initialized in main()"); }};
const Provider<QString> localeProvider{"localeProvider",
                                       [](Ref &ref) { return ref.watch(preferencesProvider)->locale; }};

// Not owned: it points at a Gate on the running test's stack, and the tests set it back to null
// when they are done with it. The factories dereference it as soon as a load starts.
Gate *activeGate = nullptr;
int accountLoads = 0;
const FutureProvider<QString> accountProvider{"accountProvider", [](Ref &) -> QCoro::Task<QString> {
                                                  // Counted before the load suspends, so a load whose
                                                  // result is later ignored counts too.
                                                  ++accountLoads;
                                                  co_return co_await activeGate->wait();
                                              }};
// Captures the account the way a route guard does: the previous value while loading.
const Provider<QString> guardProvider{"guardProvider", [](Ref &ref) {
                                          // During a first load this gives "none"; once loaded,
                                          // "an"; during a reload, still "an". "failed" needs an
                                          // error with no earlier value, since a failed reload
                                          // keeps the old one and takes the value branch.
                                          AsyncValue<QString> account = ref.watch(accountProvider);
                                          if (account.isLoading())
                                              return account.hasValue() ? *account.valueOrNull()
                                                                        : QStringLiteral("none");
                                          return account.hasValue() ? account.value() : QStringLiteral("failed");
                                      }};

const FutureProviderFamily<QString, QString> searchProvider{"searchProvider",
                                                            [](Ref &, const QString &keyword) -> QCoro::Task<QString> {
                                                                // The keyword is read again after this suspension.
                                                                // The coroutine holds only a reference to it, so the
                                                                // argument must outlive the load.
                                                                const QString result = co_await activeGate->wait();
                                                                co_return keyword + QLatin1Char(':') + result;
                                                            },
                                                            AutoDispose};

int summaryLoads = 0;
// Waits for the account's load, the way a data source waits for the session.
const FutureProvider<QString> summaryProvider{"summaryProvider", [](Ref &ref) -> QCoro::Task<QString> {
                                                  ++summaryLoads;
                                                  // Both waits for the account and depends on it:
                                                  // invalidating the account starts this load again,
                                                  // while the end of the awaited load only resumes it.
                                                  const QString account = co_await ref.watchFuture(accountProvider);
                                                  co_return QStringLiteral("summary of ") + account;
                                              }};

class CartNotifier : public Notifier<QStringList> {
    Q_OBJECT
public:
    // Hands setState() a new list instead of changing the current one in place; setState() is what
    // reaches the listeners and the watchers.
    void add(const QString &line) { setState(state() + QStringList{line}); }
};
const NotifierProvider<CartNotifier> cartProvider{"cartProvider",
                                                  [](Ref &) { return std::make_shared<CartNotifier>(); }};
int cartSizeBuilds = 0;
const Provider<int> cartSizeProvider{"cartSizeProvider", [](Ref &ref) {
                                         ++cartSizeBuilds;
                                         return static_cast<int>(ref.watch(cartProvider)->state().size());
                                     }};

// Starts its first load in the constructor, which cannot return the task and so keeps it in
// pending. change() gives its task to the caller instead.
class LocaleNotifier : public AsyncNotifier<QString> {
    Q_OBJECT
public:
    explicit LocaleNotifier(Gate *gate) { pending = load(gate->wait()); }
    QCoro::Task<void> change(Gate *gate) { return load(gate->wait()); }
    std::optional<QCoro::Task<void>> pending;
};

// A QObject so that a QPointer can show when it is deleted.
struct Tracked : QObject {
    Q_OBJECT
};
const Provider<Tracked> trackedProvider{"trackedProvider", [](Ref &) { return std::make_shared<Tracked>(); }};

int autoBuilds = 0;
const Provider<int> autoProvider{"autoProvider",
                                 [](Ref &ref) {
                                     ref.onDispose([] { disposed << QStringLiteral("auto"); });
                                     // The value is the build number, so a read after disposal
                                     // gives 2 where a kept entry would still give 1.
                                     return ++autoBuilds;
                                 },
                                 AutoDispose};

// Declared ahead so that loopB's factory can name it. The factories run on a read, not when these
// globals are set up, so the order of the two definitions does not matter.
extern const Provider<int> loopA;
const Provider<int> loopB{"loopB", [](Ref &ref) { return *ref.watch(loopA) + 1; }};
const Provider<int> loopA{"loopA", [](Ref &ref) { return *ref.watch(loopB) + 1; }};

// Leaves summaryLoads and activeGate alone; the tests that use them set them themselves.
void resetCounters() {
    baseBuilds = middleBuilds = topBuilds = readerBuilds = cartSizeBuilds = autoBuilds = accountLoads = 0;
    disposed.clear();
}

} // namespace

class ProviderContainerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, which lets the tests state absolute build
    // numbers.
    void init() { resetCounters(); }

    void buildsOnceAndCascadesInvalidation() {
        ProviderContainer container;
        // Building the top pulls in the chain below it: generation 1 becomes "m1", then "m1!".
        QCOMPARE(*container.read(topProvider), QStringLiteral("m1!"));
        QCOMPARE(*container.read(readerProvider), 1);
        QCOMPARE(*container.read(topProvider), QStringLiteral("m1!"));
        QCOMPARE(topBuilds, 1);
        QCOMPARE(baseBuilds, 1);

        QStringList heard;
        // The callback holds heard by reference, so heard is declared first and outlives the
        // subscription.
        auto subscription = container.listen(topProvider, [&](const std::shared_ptr<QString> &v) { heard << *v; });
        container.invalidate(baseProvider);
        // The listened entry is rebuilt at once and its listener told; dependents are disposed
        // before what they depend on.
        QCOMPARE(heard, QStringList{QStringLiteral("m2!")});
        QCOMPARE(disposed, (QStringList{QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("base")}));
        QCOMPARE(middleBuilds, 2);
        // A reader that did not watch keeps its value.
        QCOMPARE(*container.read(readerProvider), 1);
        QCOMPARE(readerBuilds, 1);

        // Invalidating a leaf leaves what it depends on alone.
        container.invalidate(topProvider);
        // The rebuilt text is "m2!" once more, yet the listener is told again: a rebuild is
        // reported even when the value is equal.
        QCOMPARE(heard.size(), 2);
        QCOMPARE(baseBuilds, 2);
        QCOMPARE(middleBuilds, 2);
    }

    void containersAreIndependent() {
        ProviderContainer first;
        ProviderContainer second;
        QCOMPARE(first.read(baseProvider)->generation, 1);
        // The build counter is shared by both containers, so generation 2 proves that the second
        // one built its own entry.
        QCOMPARE(second.read(baseProvider)->generation, 2);
        first.invalidate(baseProvider);
        QCOMPARE(second.read(baseProvider)->generation, 2);
    }

    void familyKeepsOneEntryPerArgument() {
        ProviderContainer container;
        // Held for the whole test: while the old object is alive, a rebuilt one cannot land on the
        // same address and pass for it in the pointer comparison.
        auto seven = container.read(greetingProvider(7));
        QCOMPARE(*seven, QStringLiteral("table 7"));
        QCOMPARE(*container.read(greetingProvider(8)), QStringLiteral("table 8"));
        QCOMPARE(container.read(greetingProvider(7)).get(), seven.get());
        QCOMPARE(greetingProvider(7).name(), QStringLiteral("greetingProvider(7)"));

        auto eight = container.read(greetingProvider(8));
        container.invalidate(greetingProvider(7));
        QVERIFY(container.read(greetingProvider(7)).get() != seven.get());
        QCOMPARE(container.read(greetingProvider(8)).get(), eight.get());
        // Given the family rather than one argument, so the entry for 8 goes too, which the call
        // for 7 left alone.
        container.invalidate(greetingProvider);
        QVERIFY(container.read(greetingProvider(8)).get() != eight.get());
    }

    void overridesReplaceEntriesPerContainer() {
        ProviderContainer plain;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, plain.read(localeProvider));
        // The macro above checks only the type of the exception; the message has to be compared in
        // a catch block.
        try {
            plain.read(preferencesProvider);
            QFAIL("expected a failure");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("SharedPreferences must be initialized in main()"));
        }

        // Overrides a plain value, a whole family and one member of that family. Argument 1 takes
        // the member's override although the family's also matches it, and argument 2 falls back
        // to the family's. localeProvider is not overridden itself but picks up "en" through its
        // watch.
        ProviderContainer overridden({
            preferencesProvider.overrideWithValue(std::make_shared<Preferences>(Preferences{QStringLiteral("en")})),
            greetingProvider.overrideWith([](Ref &, int table) { return QStringLiteral("bàn %1").arg(table); }),
            greetingProvider(1).overrideWith([](Ref &) { return QStringLiteral("counter"); }),
        });
        QCOMPARE(*overridden.read(localeProvider), QStringLiteral("en"));
        QCOMPARE(*overridden.read(greetingProvider(2)), QStringLiteral("bàn 2"));
        QCOMPARE(*overridden.read(greetingProvider(1)), QStringLiteral("counter"));
    }

    void asyncEntryKeepsPreviousValueWhileReloadingAndOnFailure() {
        Gate gate;
        activeGate = &gate;
        ProviderContainer container;
        QList<AsyncValue<QString>> heard;
        // The initial loading state is not reported to this listener: the first value it hears is
        // the loaded one.
        auto subscription = container.listen(accountProvider, [&](const AsyncValue<QString> &v) { heard << v; });

        QVERIFY(container.read(accountProvider).isLoading());
        QVERIFY(!container.read(accountProvider).hasValue());
        QCOMPARE(*container.read(guardProvider), QStringLiteral("none"));
        gate.open(QStringLiteral("an"));
        // Spins the event loop until the load has passed through its coroutines to the listener.
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 2000);
        QVERIFY(heard.last().hasData());
        QCOMPARE(heard.last().value(), QStringLiteral("an"));
        QCOMPARE(*container.read(guardProvider), QStringLiteral("an"));

        // Reload: loading again, the previous value still there (and seen by dependents).
        container.invalidate(accountProvider);
        // Compared without waiting, because the invalidation itself starts the reload and tells
        // the listener.
        QCOMPARE(heard.size(), 2);
        QVERIFY(heard.last().isReloading());
        QCOMPARE(heard.last().value(), QStringLiteral("an"));
        QCOMPARE(*container.read(guardProvider), QStringLiteral("an"));

        // The reload fails: the error is reported, the previous value kept.
        gate.fail(QStringLiteral("No internet connection"));
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 3, 2000);
        const AsyncValue<QString> failed = container.read(accountProvider);
        QVERIFY(!failed.isLoading());
        QVERIFY(failed.hasError());
        QCOMPARE(failed.errorText(), QStringLiteral("No internet connection"));
        QCOMPARE(failed.value(), QStringLiteral("an"));
        // Reading the failed entry neither told the listener again nor started a third load.
        QCOMPARE(heard.size(), 3);
        QCOMPARE(accountLoads, 2);
        activeGate = nullptr;
    }

    void failureWithoutPreviousValueIsRaised() {
        Gate gate;
        activeGate = &gate;
        ProviderContainer container;
        QVERIFY(container.read(accountProvider).isLoading());
        // The load is still running and there is no earlier value, so value() has nothing to
        // return.
        QVERIFY_THROWS_EXCEPTION(ProviderStateError, container.read(accountProvider).value());
        gate.fail(QStringLiteral("boom"));
        QTRY_VERIFY_WITH_TIMEOUT(!container.read(accountProvider).isLoading(), 2000);
        // Unlike a failed reload, where value() still gives the old data, a first load that fails
        // leaves only its error, and both value() and the future raise it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(accountProvider).value());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::runTask(container.future(accountProvider)));
        activeGate = nullptr;
    }

    void staleLoadIsIgnored() {
        Gate gate;
        activeGate = &gate;
        ProviderContainer container;
        container.read(accountProvider);
        container.invalidate(accountProvider);
        container.read(accountProvider); // a second load now waits too
        // Invalidating does not cancel the first load: it is still suspended next to its
        // replacement.
        QCOMPARE(gate.waiting, 2);
        // One signal ends both loads, the outdated one included.
        gate.open(QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(!container.read(accountProvider).isLoading(), 2000);
        // An extra turn lets whatever is left of the outdated load finish before the value is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(container.read(accountProvider).value(), QStringLiteral("x"));
        QCOMPARE(accountLoads, 2);
        activeGate = nullptr;
    }

    void waitingForALoadRunsOncePerLoad() {
        Gate gate;
        activeGate = &gate;
        summaryLoads = 0;
        ProviderContainer container;
        // Listening builds the summary, which in turn starts the account's load, so the gate
        // already has a waiter when it opens on the next line.
        auto subscription = container.listen(summaryProvider, [] {});
        gate.open(QStringLiteral("an"));
        QTRY_VERIFY_WITH_TIMEOUT(container.read(summaryProvider).hasData(), 2000);
        QCOMPARE(container.read(summaryProvider).value(), QStringLiteral("summary of an"));
        // The account's load ending did not start the summary again.
        QCOMPARE(summaryLoads, 1);
        // A new account does: the summary reloads, keeping its value meanwhile.
        container.invalidate(accountProvider);
        QVERIFY(container.read(summaryProvider).isReloading());
        gate.open(QStringLiteral("bình"));
        // Waits for the new text rather than for data, because the reloading summary still holds
        // "summary of an".
        QTRY_COMPARE_WITH_TIMEOUT(container.read(summaryProvider).valueOr(QString()), QStringLiteral("summary of bình"),
                                  2000);
        QCOMPARE(summaryLoads, 2);
        activeGate = nullptr;
    }

    void futureWaitsForTheLoad() {
        Gate gate;
        activeGate = &gate;
        ProviderContainer container;
        // Opens the gate from the event loop that runTask() spins, when the load is already
        // waiting; opening it here directly would come too early.
        QTimer::singleShot(0, &gate, [&] { gate.open(QStringLiteral("ready")); });
        QCOMPARE(testsupport::runTask(container.future(searchProvider(QStringLiteral("tea")))),
                 QStringLiteral("tea:ready"));
        activeGate = nullptr;
    }

    void futureFailsWhenTheContainerGoes() {
        Gate gate;
        activeGate = &gate;
        auto container = std::make_unique<ProviderContainer>();
        // Destroys the container from inside the event loop, while the future is still pending on
        // it.
        QTimer::singleShot(0, &gate, [&] { container.reset(); });
        QVERIFY_THROWS_EXCEPTION(ProviderStateError, testsupport::runTask(container->future(accountProvider)));
        // The load itself ends later, into a container that is gone.
        gate.open(QStringLiteral("late"));
        // The count reaching 0 shows that the orphaned load ran on past its wait. The gate must
        // live until then, as wait() touches its members on resuming.
        QTRY_COMPARE(gate.waiting, 0);
        activeGate = nullptr;
    }

    void notifierStateRebuildsWatchers() {
        ProviderContainer container;
        QCOMPARE(*container.read(cartSizeProvider), 0);
        int heard = 0;
        auto subscription = container.listen(cartProvider, [&] { ++heard; });
        container.read(cartProvider)->add(QStringLiteral("Cà phê sữa"));
        QCOMPARE(heard, 1);
        QCOMPARE(*container.read(cartSizeProvider), 1);
        // One build for the first read and one after the change of state.
        QCOMPARE(cartSizeBuilds, 2);
        // A change of state rebuilds the watchers, not the notifier, so the line just added is
        // still there.
        QCOMPARE(container.read(cartProvider)->state(), QStringList{QStringLiteral("Cà phê sữa")});
    }

    void asyncNotifierKeepsValueWhileReloading() {
        Gate gate;
        // Used without a container: the notifier tracks loading, data and errors by itself.
        LocaleNotifier notifier(&gate);
        QVERIFY(notifier.state().isLoading());
        gate.open(QStringLiteral("vi"));
        QTRY_VERIFY_WITH_TIMEOUT(notifier.state().hasData(), 2000);
        QCOMPARE(notifier.state().value(), QStringLiteral("vi"));
        auto change = notifier.change(&gate);
        QVERIFY(notifier.state().isReloading());
        gate.fail(QStringLiteral("Locale fr is not supported"));
        QTRY_VERIFY_WITH_TIMEOUT(notifier.state().hasError(), 2000);
        QCOMPARE(notifier.state().value(), QStringLiteral("vi"));
    }

    void listenerBoundToContextStops() {
        ProviderContainer container;
        int heard = 0;
        auto context = std::make_unique<QObject>();
        // No subscription is kept, as the context object decides how long the listener lives. The
        // final true makes it run at once, so heard is 1 before anything is invalidated.
        container.listen(
            baseProvider, context.get(), [&](const std::shared_ptr<Counter> &) { ++heard; }, true);
        QCOMPARE(heard, 1);
        container.invalidate(baseProvider);
        QCOMPARE(heard, 2);
        context.reset();
        // A listener that outlived its context would raise heard to 3.
        container.invalidate(baseProvider);
        QCOMPARE(heard, 2);
    }

    void autoDisposedEntryLivesWhileListened() {
        ProviderContainer container;
        auto subscription = container.listen(autoProvider, [] {});
        QCOMPARE(*container.read(autoProvider), 1);
        // Gives a disposal that was wrongly scheduled the chance to run; the entry has to survive
        // it.
        QCoreApplication::processEvents();
        QCOMPARE(*container.read(autoProvider), 1);
        subscription.close();
        // close() only schedules the disposal, so a listener that returns within the same turn
        // could still find the entry.
        QVERIFY(disposed.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(disposed, QStringList{QStringLiteral("auto")}, 2000);
        QCOMPARE(*container.read(autoProvider), 2);
    }

    void disposalReleasesOwnedObjects() {
        QPointer<Tracked> tracked;
        {
            ProviderContainer container;
            // Only the raw pointer is kept. A shared_ptr held here would keep the object alive and
            // hide its release.
            tracked = container.read(trackedProvider).get();
            container.invalidate(trackedProvider);
            // Released on the next turn of the event loop.
            QVERIFY(tracked);
            QTRY_VERIFY_WITH_TIMEOUT(!tracked, 2000);
            tracked = container.read(trackedProvider).get();
            // Builds the whole chain, so that the destructor has dependents to put in order.
            container.read(topProvider);
        }
        // Destroying the container releases everything, dependents first.
        QVERIFY(!tracked);
        QCOMPARE(disposed, (QStringList{QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("base")}));
    }

    void readerKeepsItsValueAcrossInvalidation() {
        ProviderContainer container;
        // The shared_ptr keeps the first Counter alive after its entry is gone, so generation 1
        // stays readable beside the new 2.
        auto held = container.read(baseProvider);
        container.invalidate(baseProvider);
        QCOMPARE(held->generation, 1);
        QCOMPARE(container.read(baseProvider)->generation, 2);
    }

    void loopIsReported() {
        ProviderContainer container;
        try {
            // loopA watches loopB, which watches loopA while it is still being built; the error
            // spells out that path.
            container.read(loopA);
            QFAIL("expected a loop error");
        } catch (const ProviderCycleError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("loopA → loopB → loopA")), e.what());
        }
    }

    void containerIsFoundFromWidgetsAndLinkedOverlays() {
        ProviderContainer container;
        QObject root;
        QObject child(&root);
        QObject overlay;
        container.attachTo(&root);
        QCOMPARE(&ProviderContainer::of(&child), &container);
        QVERIFY_THROWS_EXCEPTION(ProviderStateError, ProviderContainer::of(&overlay));
        // With the link the search runs from overlay to child and on to root, where the container
        // is attached.
        contextlookup::setContextParent(&overlay, &child);
        QCOMPARE(&ProviderContainer::of(&overlay), &container);
    }
};

QEV_TEST_CLASS(ProviderContainerTest)
#include "test_provider_container.moc"
