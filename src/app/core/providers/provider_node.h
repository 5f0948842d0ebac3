#pragma once

// Internal machinery of the provider container; include provider_container.h instead.

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qev {

class ProviderContainer;
class Ref;
class NotifierBase;

// Whether an entry is dropped once nothing watches or listens to it any more.
enum class Disposal { KeepAlive, Auto };
inline constexpr Disposal AutoDispose = Disposal::Auto;

namespace providerdetail {

// The argument of a family member, compared by value.
class ArgKey {
public:
    virtual ~ArgKey() = default;
    virtual size_t hash() const = 0;
    virtual bool equals(const ArgKey &other) const = 0;
    virtual QString describe() const = 0;
};

template<typename A>
class TypedArgKey final : public ArgKey {
public:
    explicit TypedArgKey(A v) : value(std::move(v)) {}
    size_t hash() const override { return static_cast<size_t>(qHash(value)); }
    bool equals(const ArgKey &other) const override {
        auto *typed = dynamic_cast<const TypedArgKey<A> *>(&other);
        return typed && typed->value == value;
    }
    QString describe() const override {
        if constexpr (std::is_convertible_v<A, QString>) return QString(value);
        else if constexpr (std::is_arithmetic_v<A>) return QString::number(value);
        else return QStringLiteral("…");
    }
    A value;
};

// Identity of a declared entry or family: its name and disposal.
class EntryIdentity {
public:
    EntryIdentity(QString name, Disposal disposal) : name(std::move(name)), disposal(disposal) {}
    const QString name;
    const Disposal disposal;
};

struct EntryKey {
    std::shared_ptr<const EntryIdentity> identity;
    std::shared_ptr<const ArgKey> arg; // null unless a family member

    bool operator==(const EntryKey &o) const {
        if (identity != o.identity) return false;
        if (arg == o.arg) return true;
        return arg && o.arg && arg->equals(*o.arg);
    }
};

struct EntryKeyHash {
    size_t operator()(const EntryKey &k) const {
        const size_t h = std::hash<const void *>()(k.identity.get());
        return k.arg ? h ^ (k.arg->hash() * 0x9e3779b97f4a7c15ULL) : h;
    }
};

class ContainerCore;
struct Node;

// What is alive of one build of an entry: refs made for it check `active`, and its disposers run
// when the build is dropped.
struct BuildScope {
    Node *node = nullptr;
    bool active = true;
    std::vector<std::function<void()>> disposers;
};

// (Re)creates a node's value. For a loading entry it starts the load.
using Builder = std::function<void(ContainerCore &, Node &, Ref &)>;

struct Listener {
    std::function<void()> onChange;
    std::function<void()> onClose; // the container went away first
};

struct Node {
    EntryKey key;
    QString name;
    Disposal disposal = Disposal::KeepAlive;
    bool loads = false; // an AsyncValue entry
    std::shared_ptr<const Builder> builder;

    bool dirty = true;
    bool building = false;
    bool notifyQueued = false;
    bool disposalCheckQueued = false;
    // Plain entries: the value of the current build. Loading entries: the AsyncValue, which
    // outlives builds so that a reload keeps the previous value.
    std::shared_ptr<void> value;
    bool valueIsQObject = false;
    std::exception_ptr error; // failure of the last build (plain entries)
    QMetaObject::Connection notifierConnection;
    std::shared_ptr<BuildScope> scope;

    std::unordered_set<Node *> dependencies; // what this build watched
    // Builds that watched this one, and whether each also follows changes of the value in place
    // (a load ending, a notifier's new state) or only the entry being rebuilt.
    std::unordered_map<Node *, bool> dependents;
    std::map<std::uint64_t, Listener> listeners;
};

// An override: replaces the builder of an entry, or of every member of a family.
struct OverrideSpec {
    EntryKey key; // arg null and wholeFamily set: every member
    bool wholeFamily = false;
    std::function<std::shared_ptr<const Builder>(const EntryKey &)> makeBuilder;
};

// The non-template part of the container: nodes, dependencies, invalidation, notification.
class ContainerCore : public std::enable_shared_from_this<ContainerCore> {
public:
    explicit ContainerCore(ProviderContainer *owner);
    ~ContainerCore();

    ProviderContainer *owner() const { return m_owner; }
    void detachOwner();

    void addOverride(OverrideSpec overrideSpec);

    // The node of an entry, created (not built) when missing.
    Node &nodeFor(const EntryKey &key, const QString &name, bool loads, const std::shared_ptr<const Builder> &builder);
    Node *findNode(const EntryKey &key);
    // Builds the node when it is dirty. A loop of entries reading each other throws.
    void ensureBuilt(Node &node);
    void addDependency(Node &dependent, Node &dependency, bool followsChanges = true);

    void invalidate(const EntryKey &key);
    void invalidateFamily(const std::shared_ptr<const EntryIdentity> &identity);
    // The node's value changed in place (a load ended, a notifier's state changed): dependents
    // are invalidated and listeners told.
    void nodeChanged(Node &node);
    void watchNotifier(Node &node, NotifierBase *notifier);

    std::uint64_t addListener(Node &node, Listener listener);
    void removeListener(const EntryKey &key, std::uint64_t id);

    // Runs `apply` on the scope's node if that build is still current, then reports the change.
    void settle(const std::shared_ptr<BuildScope> &scope, const std::function<void(Node &)> &apply);

    void disposeAll();

private:
    void build(Node &node);
    void markDirty(Node &node);
    void disposeBuild(Node &node);
    void releaseValue(Node &node);
    void queueNotify(Node &node);
    void flush();
    void scheduleDisposalCheck(Node &node);
    void runDisposalChecks();
    void removeNode(Node &node);
    QString describeCycle(const Node &repeated) const;

    ProviderContainer *m_owner;
    std::unordered_map<EntryKey, std::unique_ptr<Node>, EntryKeyHash> m_nodes;
    std::vector<OverrideSpec> m_overrides;
    std::vector<Node *> m_buildStack;
    std::vector<EntryKey> m_notifyQueue;
    std::vector<EntryKey> m_disposalQueue;
    bool m_disposalScheduled = false;
    bool m_flushing = false;
    bool m_disposing = false;
    std::uint64_t m_nextListenerId = 1;
};

// Signal used by waiters on a loading entry.
class ChangeSignal : public QObject {
    Q_OBJECT
public:
    bool closed = false;
Q_SIGNALS:
    void changed();
};

// Logs a failure that no caller can receive (a listener, a rebuild for a listener).
void logFailure(const QString &what, std::exception_ptr error);

} // namespace providerdetail

} // namespace qev
