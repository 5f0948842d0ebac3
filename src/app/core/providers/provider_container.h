#pragma once

// Provider container: the shared state of one app instance.
//
// Services, loaded lists and controllers are entries, declared once as global constants in the
// header of the feature that owns them. An entry only describes how to build its value; the value
// lives in a ProviderContainer, one per app instance (per window), so two windows never share
// state. Entries read each other through the Ref their factory gets; reading with `watch` records a
// dependency, so invalidating an entry drops it and every entry that watched it, and tells the
// listeners of each.
//
// Declaring entries
//
//   // Plain entry. The factory returns exactly T, or std::shared_ptr / std::unique_ptr to T (or to
//   // a derived class); anything else does not compile. Readers get std::shared_ptr<T> (keep it
//   // across co_await: an invalidation may drop the entry).
//   inline const Provider<SessionManager> sessionManagerProvider{
//       "sessionManagerProvider", [](Ref &ref) {
//           return std::make_shared<SessionManager>(ref.watch(accountStorageProvider));
//       }};
//
//   // Auto-disposed entry: dropped once nothing watches or listens to it (checked on the next
//   // turn of the event loop, so a read-and-forget value survives until then).
//   inline const Provider<QLocale> currentLocaleProvider{"currentLocaleProvider", factory, AutoDispose};
//
//   // Loading entry: the factory returns QCoro::Task<T>; readers get AsyncValue<T> (loading,
//   // data or error). A reload keeps the previous value (isReloading()), and so does a failure
//   // after a value. Watch what you depend on before the first co_await.
//   inline const FutureProvider<QList<PosArea>> posAreasProvider{
//       "posAreasProvider", [](Ref &ref) -> QCoro::Task<QList<PosArea>> {
//           auto api = ref.read(apiClientRegistryProvider);
//           co_return co_await loadAreas(api);
//       }};
//
//   // Family: one entry per argument (compared with == and qHash). Calling the family gives the
//   // member entry, usable everywhere an entry is.
//   inline const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider{
//       "posTablesProvider", [](Ref &ref, QString areaId) -> QCoro::Task<QList<PosTable>> {...}};
//   ... container.read(posTablesProvider(areaId)) ...
//   (also ProviderFamily<T, Arg> for plain members)
//
//   // Notifier entry: a plain entry whose value derives from Notifier<State> (notifier.h): a
//   // QObject holding an immutable state and emitting stateChanged on every setState. Watching
//   // the entry follows its state: each stateChanged rebuilds the entries that watched it and
//   // tells its listeners. `read` it to call its methods without depending on it.
//   class PendingOpenOrderNotifier : public Notifier<std::optional<PendingOpenOrder>> {
//       Q_OBJECT ...  void set(PendingOpenOrder o) { setState(std::move(o)); }
//   };
//   inline const NotifierProvider<PendingOpenOrderNotifier> pendingOpenOrderProvider{
//       "pendingOpenOrderProvider", [](Ref &) { return std::make_shared<PendingOpenOrderNotifier>(); }};
//   (AsyncNotifier<S> is a Notifier<AsyncValue<S>> with a load() helper.)
//
// Using entries
//
//   ProviderContainer container({sharedPreferencesProvider.overrideWithValue(store)});
//   auto manager = container.read(sessionManagerProvider);         // builds on first use
//   AsyncValue<QList<PosArea>> areas = container.read(posAreasProvider); // starts the load
//   QList<PosArea> list = co_await container.future(posAreasProvider);  // waits for the load
//   container.invalidate(sessionManagerProvider);  // drops it and everything that watched it
//   container.invalidate(posTablesProvider);       // every member of a family
//   container.refresh(posAreasProvider);           // invalidate, then read again
//
//   In a factory: ref.watch(entry) (dependency: rebuilt when the entry is rebuilt or its value
//   changes, a load ending included), ref.read(entry) (none), co_await ref.watchFuture(entry)
//   (waits for the load; rebuilt only when the entry is rebuilt), ref.onDispose(fn),
//   ref.invalidateSelf(), ref.container(). A Ref is a cheap handle and may be copied and kept;
//   after its build was dropped, watch acts as read.
//
//   GCC 12 destroys an aggregate temporary written inside a co_await expression twice
//   (co_await f(Options{...})): build such arguments in a local first.
//
//   Widgets follow entries with listen, bound to the widget's lifetime:
//     container.listen(currentLocaleProvider, this, [this](const std::shared_ptr<AppLocale> &l) {...});
//     container.listen(posAreasProvider, this, [this](const AsyncValue<QList<PosArea>> &v) {...},
//                      /*fireImmediately=*/true);
//   or keep the returned ProviderSubscription (closes when destroyed). The callback may also take
//   no argument. A listened entry is rebuilt at once when it is invalidated, then its listeners
//   are told; unlistened entries rebuild lazily on their next read.
//   ProviderContainer::of(widget) finds the container attached (attachTo) to the instance's root.
//
// Overrides (start-up, tests): entry.overrideWithValue(value), entry.overrideWith(factory),
// family.overrideWith(factory(Ref&, Arg)), passed to the container's constructor.
//
// Ownership: one container per app instance, a child of the instance's root widget, so it goes
// when the window goes; it owns its values (std::shared_ptr: a coroutine or another value that
// holds one keeps it alive a while longer, never the container).
//
// Disposal: dropping a build (invalidation, auto-disposal, container destruction) runs its
// onDispose callbacks (last registered first), releases the container's hold on the value and
// ignores a load still running for it. A QObject value is let go on the next turn of the event
// loop (deleteLater of a holder that is the container's child), so an object that triggers its
// own invalidation is not deleted under its own feet. Values are released at once when the
// container itself goes, or no event loop will run any more. The container drops dependents
// before what they depend on.

#include "core/providers/async_value.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_node.h"
#include "core/utils/next_emission.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace qev {

class ProviderContainer;
template<typename T>
class Provider;
template<typename T>
class FutureProvider;
template<typename Entry, typename Arg>
class Family;

// Entries that read each other in a loop.
class ProviderCycleError : public std::logic_error {
public:
    explicit ProviderCycleError(const QString &message) : std::logic_error(message.toStdString()) {}
};

// Replaces how an entry (or every member of a family) is built in one container.
class Override {
public:
    explicit Override(providerdetail::OverrideSpec overrideSpec) : m_spec(std::move(overrideSpec)) {}
    const providerdetail::OverrideSpec &overrideSpec() const { return m_spec; }

private:
    providerdetail::OverrideSpec m_spec;
};

// The handle a factory builds with.
class Ref {
public:
    template<typename T>
    std::shared_ptr<T> watch(const Provider<T> &entry) const;
    template<typename T>
    AsyncValue<T> watch(const FutureProvider<T> &entry) const;
    // Waits for the entry's load, depending on the entry.
    template<typename T>
    QCoro::Task<T> watchFuture(const FutureProvider<T> &entry) const;

    template<typename T>
    std::shared_ptr<T> read(const Provider<T> &entry) const;
    template<typename T>
    AsyncValue<T> read(const FutureProvider<T> &entry) const;

    template<typename E>
    void invalidate(const E &entry) const;
    // Drops the current build of this entry.
    void invalidateSelf() const;
    // Runs when this build is dropped; at once when it already was.
    void onDispose(std::function<void()> callback) const;
    // Whether this build is still the entry's current one.
    bool isActive() const;
    ProviderContainer &container() const;

private:
    friend class providerdetail::ContainerCore;
    Ref(std::weak_ptr<providerdetail::ContainerCore> core, std::shared_ptr<providerdetail::BuildScope> scope)
        : m_core(std::move(core)), m_scope(std::move(scope)) {}
    std::shared_ptr<providerdetail::ContainerCore> lockCore() const;
    providerdetail::Node *dependent() const;

    std::weak_ptr<providerdetail::ContainerCore> m_core;
    std::shared_ptr<providerdetail::BuildScope> m_scope;
};

namespace providerdetail {

struct FamilyMemberTag {};

// What a plain entry's factory may return: exactly T, or a std::shared_ptr / std::unique_ptr to T
// (or to a class derived from it). Anything else would be converted after the factory returned,
// when whatever a converted value refers to (the temporaries of a QStringBuilder expression, say)
// is already gone; such a factory does not compile.
template<typename T, typename R>
struct IsEntryResult : std::is_same<R, T> {};
template<typename T, typename U>
struct IsEntryResult<T, std::shared_ptr<U>> : std::is_convertible<U *, T *> {};
template<typename T, typename U, typename D>
struct IsEntryResult<T, std::unique_ptr<U, D>> : std::is_convertible<U *, T *> {};

template<typename T, typename R>
std::shared_ptr<T> toShared(R &&result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, T>) {
        return std::make_shared<T>(std::forward<R>(result));
    } else {
        return std::shared_ptr<T>(std::forward<R>(result));
    }
}

QString familyMemberName(const QString &familyName, const ArgKey &arg);
[[noreturn]] void throwNoValue(const QString &name);

template<typename T>
std::shared_ptr<const Builder> plainBuilder(std::function<std::shared_ptr<T>(Ref &)> factory) {
    return std::make_shared<const Builder>([factory = std::move(factory)](ContainerCore &core, Node &node, Ref &ref) {
        std::shared_ptr<T> value = factory(ref);
        if (!value) throwNoValue(node.name);
        node.valueIsQObject = std::is_base_of_v<QObject, T>;
        node.value = value;
        if constexpr (std::is_base_of_v<NotifierBase, T>) core.watchNotifier(node, value.get());
    });
}

// Runs one load; `load` and `ref` live in this frame for as long as the load runs, so a factory
// may keep using its Ref& and its captures after co_await.
template<typename T>
QCoro::Task<void> runLoad(std::function<QCoro::Task<T>(Ref &)> load, Ref ref, std::weak_ptr<ContainerCore> weakCore,
                          std::shared_ptr<BuildScope> scope) {
    std::optional<T> result;
    std::exception_ptr error;
    try {
        result.emplace(co_await load(ref));
    } catch (...) {
        error = std::current_exception();
    }
    auto core = weakCore.lock();
    if (!core) co_return;
    core->settle(scope, [&](Node &node) {
        auto state = std::static_pointer_cast<AsyncValue<T>>(node.value);
        *state = result ? AsyncValue<T>::data(std::move(*result)) : state->failed(error);
    });
}

template<typename T>
std::shared_ptr<AsyncValue<T>> loadState(Node &node) {
    if (!node.value) node.value = std::make_shared<AsyncValue<T>>();
    return std::static_pointer_cast<AsyncValue<T>>(node.value);
}

template<typename T>
std::shared_ptr<const Builder> loadBuilder(std::function<QCoro::Task<T>(Ref &)> load) {
    return std::make_shared<const Builder>([load = std::move(load)](ContainerCore &core, Node &node, Ref &ref) {
        auto state = loadState<T>(node);
        *state = state->reloading();
        runLoad<T>(load, ref, core.weak_from_this(), node.scope);
    });
}

template<typename T>
std::shared_ptr<const Builder> loadedValueBuilder(T value) {
    return std::make_shared<const Builder>([value = std::move(value)](ContainerCore &, Node &node, Ref &) {
        *loadState<T>(node) = AsyncValue<T>::data(value);
    });
}

template<typename T>
Node &builtNode(ContainerCore &core, const Provider<T> &entry, Node *dependent) {
    Node &node = core.nodeFor(entry.key(), entry.name(), false, entry.builder());
    core.ensureBuilt(node);
    if (dependent) core.addDependency(*dependent, node);
    return node;
}

template<typename T>
Node &builtNode(ContainerCore &core, const FutureProvider<T> &entry, Node *dependent) {
    Node &node = core.nodeFor(entry.key(), entry.name(), true, entry.builder());
    core.ensureBuilt(node);
    if (dependent) core.addDependency(*dependent, node);
    return node;
}

template<typename T>
std::shared_ptr<T> read(ContainerCore &core, const Provider<T> &entry, Node *dependent) {
    Node &node = builtNode(core, entry, dependent);
    if (node.error) std::rethrow_exception(node.error);
    return std::static_pointer_cast<T>(node.value);
}

template<typename T>
AsyncValue<T> read(ContainerCore &core, const FutureProvider<T> &entry, Node *dependent) {
    Node &node = builtNode(core, entry, dependent);
    if (node.error) std::rethrow_exception(node.error);
    return *std::static_pointer_cast<AsyncValue<T>>(node.value);
}

template<typename T>
QCoro::Task<T> awaitLoad(std::weak_ptr<ContainerCore> weakCore, FutureProvider<T> entry) {
    auto signal = std::make_shared<ChangeSignal>();
    std::uint64_t listenerId = 0;
    {
        auto core = weakCore.lock();
        if (!core) throw ProviderStateError(QStringLiteral("The provider container is gone"));
        Node &node = builtNode(*core, entry, nullptr);
        // Listening keeps an auto-disposed entry alive while we wait for it.
        listenerId = core->addListener(node, Listener{[s = signal.get()] { Q_EMIT s->changed(); },
                                                      [s = signal.get()] {
                                                          s->closed = true;
                                                          Q_EMIT s->changed();
                                                      }});
    }
    struct Unlisten {
        std::weak_ptr<ContainerCore> core;
        EntryKey key;
        std::uint64_t id;
        ~Unlisten() {
            if (auto c = core.lock()) c->removeListener(key, id);
        }
    } unlisten{weakCore, entry.key(), listenerId};
    for (;;) {
        {
            auto core = weakCore.lock();
            if (!core || signal->closed) throw ProviderStateError(QStringLiteral("The provider container is gone"));
            AsyncValue<T> state = read(*core, entry, nullptr);
            if (!state.isLoading()) {
                if (state.hasError()) std::rethrow_exception(state.error());
                co_return state.value();
            }
        }
        co_await nextEmission(signal.get(), &ChangeSignal::changed);
    }
}

template<typename F>
constexpr bool takesNoArgument = std::is_invocable_v<F &>;

} // namespace providerdetail

namespace providerdetail {
// What every entry handle holds: its key (identity and family argument), name and builder.
class EntryHandle {
public:
    const QString &name() const { return m_name; }
    const EntryKey &key() const { return m_key; }
    const std::shared_ptr<const Builder> &builder() const { return m_builder; }

protected:
    EntryHandle(EntryKey key, QString name, std::shared_ptr<const Builder> builder)
        : m_key(std::move(key)), m_name(std::move(name)), m_builder(std::move(builder)) {}
    static EntryKey declare(const QString &name, Disposal disposal) {
        return {std::make_shared<const EntryIdentity>(name, disposal), nullptr};
    }
    Override replacedBy(std::shared_ptr<const Builder> builder) const {
        return Override({m_key, false, [builder](const EntryKey &) { return builder; }});
    }

private:
    EntryKey m_key;
    QString m_name;
    std::shared_ptr<const Builder> m_builder;
};
} // namespace providerdetail

// A plain entry giving std::shared_ptr<T>.
template<typename T>
class Provider : public providerdetail::EntryHandle {
public:
    using Value = T;
    using Factory = std::function<std::shared_ptr<T>(Ref &)>;

    template<typename F>
    Provider(QString name, F factory, Disposal disposal = Disposal::KeepAlive)
        : EntryHandle(declare(name, disposal), name, providerdetail::plainBuilder<T>(makeFactory(std::move(factory)))) {
    }

    Provider(providerdetail::FamilyMemberTag, providerdetail::EntryKey key, QString name, Factory factory)
        : EntryHandle(std::move(key), std::move(name), providerdetail::plainBuilder<T>(std::move(factory))) {}

    template<typename F>
    static Factory makeFactory(F factory) {
        static_assert(std::is_invocable_v<F &, Ref &>, "a provider factory takes Ref&");
        static_assert(providerdetail::IsEntryResult<T, std::remove_cvref_t<std::invoke_result_t<F &, Ref &>>>::value,
                      "a provider factory returns exactly the entry's type, or a std::shared_ptr or "
                      "std::unique_ptr to it; convert inside the factory (e.g. QString(a + b)), never after");
        return [factory = std::move(factory)](Ref &ref) { return providerdetail::toShared<T>(factory(ref)); };
    }

    Override overrideWithValue(std::shared_ptr<T> value) const {
        return overrideWith([value](Ref &) { return value; });
    }
    template<typename F>
    Override overrideWith(F factory) const {
        return replacedBy(providerdetail::plainBuilder<T>(makeFactory(std::move(factory))));
    }
};

// A notifier entry is a plain entry whose value derives from Notifier<S>.
template<typename N>
using NotifierProvider = Provider<N>;

// A loading entry giving AsyncValue<T>.
template<typename T>
class FutureProvider : public providerdetail::EntryHandle {
public:
    using Value = T;
    using Factory = std::function<QCoro::Task<T>(Ref &)>;

    template<typename F>
    FutureProvider(QString name, F factory, Disposal disposal = Disposal::KeepAlive)
        : EntryHandle(declare(name, disposal), name, providerdetail::loadBuilder<T>(makeFactory(std::move(factory)))) {}

    FutureProvider(providerdetail::FamilyMemberTag, providerdetail::EntryKey key, QString name, Factory factory)
        : EntryHandle(std::move(key), std::move(name), providerdetail::loadBuilder<T>(std::move(factory))) {}

    template<typename F>
    static Factory makeFactory(F factory) {
        static_assert(std::is_invocable_v<F &, Ref &>, "a loading entry's factory takes Ref&");
        static_assert(std::is_same_v<std::invoke_result_t<F &, Ref &>, QCoro::Task<T>>,
                      "a loading entry's factory returns exactly QCoro::Task<T> of the entry's type");
        return Factory(std::move(factory));
    }

    // Loaded at once with `value`.
    Override overrideWithValue(T value) const {
        return replacedBy(providerdetail::loadedValueBuilder<T>(std::move(value)));
    }
    template<typename F>
    Override overrideWith(F factory) const {
        return replacedBy(providerdetail::loadBuilder<T>(makeFactory(std::move(factory))));
    }
};

// Entries keyed by an argument: family(arg) is the member entry for that argument.
template<typename Entry, typename Arg>
class Family {
public:
    template<typename F>
    Family(QString name, F factory, Disposal disposal = Disposal::KeepAlive)
        : m_identity(std::make_shared<const providerdetail::EntryIdentity>(std::move(name), disposal)),
          m_bind([factory = std::move(factory)](Arg arg) { return bind(factory, std::move(arg)); }) {}

    Entry operator()(Arg arg) const {
        providerdetail::EntryKey key{m_identity, std::make_shared<const providerdetail::TypedArgKey<Arg>>(arg)};
        QString name = providerdetail::familyMemberName(m_identity->name, *key.arg);
        return Entry(providerdetail::FamilyMemberTag{}, std::move(key), std::move(name), m_bind(std::move(arg)));
    }

    const QString &name() const { return m_identity->name; }
    const std::shared_ptr<const providerdetail::EntryIdentity> &identity() const { return m_identity; }

    // Builds every member with `factory(Ref&, Arg)` instead.
    template<typename F>
    Override overrideWith(F factory) const {
        std::function<typename Entry::Factory(Arg)> bound = [factory](Arg arg) {
            return bind(factory, std::move(arg));
        };
        return Override(
            {{m_identity, nullptr}, true, [bound](const providerdetail::EntryKey &key) {
                 auto *typed = dynamic_cast<const providerdetail::TypedArgKey<Arg> *>(key.arg.get());
                 return Entry(providerdetail::FamilyMemberTag{}, key, QString(), bound(typed->value)).builder();
             }});
    }

private:
    template<typename F>
    static typename Entry::Factory bind(const F &factory, Arg arg) {
        return Entry::makeFactory([factory, arg = std::move(arg)](Ref &ref) { return factory(ref, arg); });
    }

    std::shared_ptr<const providerdetail::EntryIdentity> m_identity;
    std::function<typename Entry::Factory(Arg)> m_bind;
};

template<typename T, typename Arg>
using ProviderFamily = Family<Provider<T>, Arg>;
template<typename T, typename Arg>
using FutureProviderFamily = Family<FutureProvider<T>, Arg>;

// A listener registration; closing it (or destroying it) stops the notifications.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(std::weak_ptr<providerdetail::ContainerCore> core, providerdetail::EntryKey key,
                         std::uint64_t id)
        : m_core(std::move(core)), m_key(std::move(key)), m_id(id) {}
    ProviderSubscription(ProviderSubscription &&other) noexcept;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;
    ~ProviderSubscription();

    void close();
    bool isActive() const { return m_id != 0 && !m_core.expired(); }

private:
    std::weak_ptr<providerdetail::ContainerCore> m_core;
    providerdetail::EntryKey m_key;
    std::uint64_t m_id = 0;
};

class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(std::vector<Override> overrides = {}, QObject *parent = nullptr);
    ~ProviderContainer() override;

    template<typename T>
    std::shared_ptr<T> read(const Provider<T> &entry) {
        return providerdetail::read(*m_core, entry, nullptr);
    }
    template<typename T>
    AsyncValue<T> read(const FutureProvider<T> &entry) {
        return providerdetail::read(*m_core, entry, nullptr);
    }
    // Completes with the entry's value once its current load ends (or rethrows its failure).
    template<typename T>
    QCoro::Task<T> future(const FutureProvider<T> &entry) {
        return providerdetail::awaitLoad<T>(m_core, entry);
    }

    template<typename E>
    void invalidate(const E &entry) {
        m_core->invalidate(entry.key());
    }
    template<typename E, typename A>
    void invalidate(const Family<E, A> &family) {
        m_core->invalidateFamily(family.identity());
    }
    template<typename E>
    auto refresh(const E &entry) {
        invalidate(entry);
        return read(entry);
    }

    // Calls `callback` with the entry's value (std::shared_ptr<T> or AsyncValue<T>), or with no
    // argument, whenever the entry is rebuilt or its value changes.
    template<typename E, typename F>
    [[nodiscard]] ProviderSubscription listen(const E &entry, F callback, bool fireImmediately = false);
    // The same, for as long as `context` lives.
    template<typename E, typename F>
    void listen(const E &entry, QObject *context, F callback, bool fireImmediately = false);

    // Lets ProviderContainer::of find this container from `root` and everything inside it.
    void attachTo(QObject *root);
    // The container attached to `object` or one of its ancestors; throws ProviderStateError if none.
    static ProviderContainer &of(const QObject *object);

private:
    std::shared_ptr<providerdetail::ContainerCore> m_core;
};

// Ref template members

template<typename T>
std::shared_ptr<T> Ref::watch(const Provider<T> &entry) const {
    return providerdetail::read(*lockCore(), entry, dependent());
}
template<typename T>
AsyncValue<T> Ref::watch(const FutureProvider<T> &entry) const {
    return providerdetail::read(*lockCore(), entry, dependent());
}
template<typename T>
QCoro::Task<T> Ref::watchFuture(const FutureProvider<T> &entry) const {
    auto core = lockCore();
    // Rebuilt when the entry is, not when its load ends: that end is what this waits for.
    providerdetail::Node &node = providerdetail::builtNode(*core, entry, nullptr);
    if (providerdetail::Node *self = dependent()) core->addDependency(*self, node, false);
    return providerdetail::awaitLoad<T>(core, entry);
}
template<typename T>
std::shared_ptr<T> Ref::read(const Provider<T> &entry) const {
    return providerdetail::read(*lockCore(), entry, nullptr);
}
template<typename T>
AsyncValue<T> Ref::read(const FutureProvider<T> &entry) const {
    return providerdetail::read(*lockCore(), entry, nullptr);
}
template<typename E>
void Ref::invalidate(const E &entry) const {
    container().invalidate(entry);
}

// Container template members

template<typename E, typename F>
ProviderSubscription ProviderContainer::listen(const E &entry, F callback, bool fireImmediately) {
    std::weak_ptr<providerdetail::ContainerCore> weak = m_core;
    auto notify = [weak, entry, callback = std::move(callback)]() mutable {
        auto core = weak.lock();
        if (!core) return;
        try {
            auto value = providerdetail::read(*core, entry, nullptr);
            if constexpr (providerdetail::takesNoArgument<F>) {
                callback();
            } else {
                callback(value);
            }
        } catch (...) {
            providerdetail::logFailure(entry.name(), std::current_exception());
        }
    };
    try {
        providerdetail::builtNode(*m_core, entry, nullptr);
    } catch (...) {
        providerdetail::logFailure(entry.name(), std::current_exception());
    }
    // builtNode created the node before building it, so it exists even when the build failed.
    const std::uint64_t id = m_core->addListener(*m_core->findNode(entry.key()), providerdetail::Listener{notify, {}});
    if (fireImmediately) notify();
    return ProviderSubscription(m_core, entry.key(), id);
}

template<typename E, typename F>
void ProviderContainer::listen(const E &entry, QObject *context, F callback, bool fireImmediately) {
    auto subscription = std::make_shared<ProviderSubscription>(listen(entry, std::move(callback), fireImmediately));
    // The connection owns the subscription: it closes when the context is destroyed, and goes
    // with the container otherwise.
    connect(context, &QObject::destroyed, this, [subscription] { subscription->close(); });
}

} // namespace qev
