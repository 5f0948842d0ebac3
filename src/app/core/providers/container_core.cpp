#include "core/providers/provider_container.h"

#include "core/utils/async.h"

#include <QStringList>

#include <utility>

namespace qev {

// The dependency graph behind every ProviderContainer: builds entries on first read, records who
// watches whom, invalidates and disposes along the graph and tells listeners once things settle.
// The container's public face (ProviderContainer, Ref, ProviderSubscription) is in
// provider_container.cpp; the class itself is declared in provider_node.h.

namespace {
// Keeps an object value that a build let go of until the next turn of the event loop, so that an
// object that triggers its own invalidation is not deleted under its own feet. It is a child of
// the container and released with deleteLater: it goes with the container at the latest.
class ReleasedValue final : public QObject {
public:
    ReleasedValue(std::shared_ptr<void> value, QObject *container) : QObject(container), m_value(std::move(value)) {}

private:
    std::shared_ptr<void> m_value;
};
} // namespace

namespace providerdetail {

void logFailure(const QString &what, std::exception_ptr error) { logDetachedFailure(what, describeException(error)); }

QString familyMemberName(const QString &familyName, const ArgKey &arg) {
    return familyName + QLatin1Char('(') + arg.describe() + QLatin1Char(')');
}

void throwNoValue(const QString &name) {
    throw ProviderStateError(name + QStringLiteral(" was built without a value"));
}

ContainerCore::ContainerCore(ProviderContainer *owner) : m_owner(owner) {}

ContainerCore::~ContainerCore() { disposeAll(); }

void ContainerCore::detachOwner() { m_owner = nullptr; }

void ContainerCore::addOverride(OverrideSpec overrideSpec) { m_overrides.push_back(std::move(overrideSpec)); }

Node *ContainerCore::findNode(const EntryKey &key) {
    auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second.get();
}

Node &ContainerCore::nodeFor(const EntryKey &key, const QString &name, bool loads,
                             const std::shared_ptr<const Builder> &builder) {
    if (Node *existing = findNode(key)) return *existing;
    if (m_disposing) throw ProviderStateError(QStringLiteral("The provider container is being destroyed"));
    auto node = std::make_unique<Node>();
    node->key = key;
    node->name = name;
    node->disposal = key.identity->disposal;
    node->loads = loads;
    node->builder = builder;
    // An override of this very entry wins over one of its whole family.
    const OverrideSpec *chosen = nullptr;
    for (const OverrideSpec &o : m_overrides) {
        if (!o.wholeFamily && o.key == key) {
            chosen = &o;
            break;
        }
        if (o.wholeFamily && o.key.identity == key.identity && key.arg && !chosen) chosen = &o;
    }
    if (chosen) node->builder = chosen->makeBuilder(key);
    Node &result = *node;
    m_nodes.emplace(key, std::move(node));
    scheduleDisposalCheck(result);
    return result;
}

QString ContainerCore::describeCycle(const Node &repeated) const {
    QStringList names;
    bool inLoop = false;
    for (const Node *n : m_buildStack) {
        if (n == &repeated) inLoop = true;
        if (inLoop) names << n->name;
    }
    names << repeated.name;
    return QStringLiteral("Provider loop: ") + names.join(QStringLiteral(" → "));
}

void ContainerCore::ensureBuilt(Node &node) {
    if (node.building) throw ProviderCycleError(describeCycle(node));
    if (node.dirty) build(node);
}

void ContainerCore::build(Node &node) {
    auto self = shared_from_this();
    node.building = true;
    node.dirty = false;
    node.error = nullptr;
    node.scope = std::make_shared<BuildScope>();
    node.scope->node = &node;
    m_buildStack.push_back(&node);
    Ref ref(weak_from_this(), node.scope);
    try {
        (*node.builder)(*this, node, ref);
    } catch (...) {
        node.error = std::current_exception();
    }
    m_buildStack.pop_back();
    node.building = false;
}

void ContainerCore::addDependency(Node &dependent, Node &dependency, bool followsChanges) {
    if (&dependent == &dependency) return;
    dependent.dependencies.insert(&dependency);
    bool &follows = dependency.dependents.try_emplace(&dependent, false).first->second;
    follows = follows || followsChanges;
}

void ContainerCore::invalidate(const EntryKey &key) {
    if (Node *node = findNode(key)) {
        auto self = shared_from_this();
        markDirty(*node);
        flush();
    }
}

void ContainerCore::invalidateFamily(const std::shared_ptr<const EntryIdentity> &identity) {
    auto self = shared_from_this();
    std::vector<EntryKey> keys;
    for (const auto &[key, node] : m_nodes) {
        if (key.identity == identity) keys.push_back(key);
    }
    for (const EntryKey &key : keys) {
        if (Node *node = findNode(key)) markDirty(*node);
    }
    flush();
}

void ContainerCore::markDirty(Node &node) {
    // A build in progress is not torn down under itself; it finishes with what it read.
    if (node.dirty || node.building) return;
    node.dirty = true;
    // Dependents go first, so that they are disposed while what they use still exists.
    std::vector<Node *> dependents;
    for (const auto &[d, follows] : node.dependents) dependents.push_back(d);
    for (Node *d : dependents) markDirty(*d);
    disposeBuild(node);
    queueNotify(node);
}

void ContainerCore::nodeChanged(Node &node) {
    auto self = shared_from_this();
    // Only builds that used the value itself are dropped; one that waited for a load has what it
    // waited for.
    std::vector<Node *> dependents;
    for (const auto &[d, follows] : node.dependents) {
        if (follows) dependents.push_back(d);
    }
    for (Node *d : dependents) markDirty(*d);
    queueNotify(node);
    flush();
}

void ContainerCore::settle(const std::shared_ptr<BuildScope> &scope, const std::function<void(Node &)> &apply) {
    if (!scope || !scope->active || !scope->node) return;
    Node &node = *scope->node;
    apply(node);
    // A load that ends while its entry is still being built is simply part of that build.
    if (!node.building) nodeChanged(node);
}

void ContainerCore::watchNotifier(Node &node, NotifierBase *notifier) {
    std::weak_ptr<ContainerCore> weak = weak_from_this();
    EntryKey key = node.key;
    node.notifierConnection = QObject::connect(notifier, &NotifierBase::stateChanged, [weak, key] {
        auto core = weak.lock();
        if (!core || core->m_disposing) return;
        if (Node *n = core->findNode(key)) core->nodeChanged(*n);
    });
}

void ContainerCore::disposeBuild(Node &node) {
    if (node.scope) {
        std::shared_ptr<BuildScope> scope = std::move(node.scope);
        scope->active = false;
        auto disposers = std::move(scope->disposers);
        for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
            try {
                (*it)();
            } catch (...) {
                logFailure(node.name + QStringLiteral(" dispose"), std::current_exception());
            }
        }
    }
    QObject::disconnect(node.notifierConnection);
    for (Node *dependency : node.dependencies) {
        dependency->dependents.erase(&node);
        scheduleDisposalCheck(*dependency);
    }
    node.dependencies.clear();
    node.error = nullptr;
    if (!node.loads) releaseValue(node);
}

void ContainerCore::releaseValue(Node &node) {
    std::shared_ptr<void> value = std::move(node.value);
    node.value.reset();
    // Without a loop to come (the container or the application going away) it goes at once.
    const bool deferred = node.valueIsQObject && !m_disposing && m_owner && !applicationClosing();
    node.valueIsQObject = false;
    if (deferred && value) (new ReleasedValue(std::move(value), m_owner))->deleteLater();
}

void ContainerCore::queueNotify(Node &node) {
    if (node.notifyQueued) return;
    node.notifyQueued = true;
    m_notifyQueue.push_back(node.key);
}

void ContainerCore::flush() {
    if (m_flushing) return;
    m_flushing = true;
    auto self = shared_from_this();
    for (size_t i = 0; i < m_notifyQueue.size() && !m_disposing; ++i) {
        const EntryKey key = m_notifyQueue[i];
        Node *node = findNode(key);
        if (!node) continue;
        node->notifyQueued = false;
        std::vector<std::uint64_t> ids;
        for (const auto &[id, listener] : node->listeners) ids.push_back(id);
        for (std::uint64_t id : ids) {
            // A listener may close itself or others, or tear the container down.
            node = m_disposing ? nullptr : findNode(key);
            if (!node) break;
            auto it = node->listeners.find(id);
            if (it == node->listeners.end()) continue;
            auto onChange = it->second.onChange;
            try {
                onChange();
            } catch (...) {
                logFailure(key.identity->name + QStringLiteral(" listener"), std::current_exception());
            }
        }
    }
    m_notifyQueue.clear();
    m_flushing = false;
}

std::uint64_t ContainerCore::addListener(Node &node, Listener listener) {
    const std::uint64_t id = m_nextListenerId++;
    node.listeners.emplace(id, std::move(listener));
    return id;
}

void ContainerCore::removeListener(const EntryKey &key, std::uint64_t id) {
    Node *node = findNode(key);
    if (!node) return;
    node->listeners.erase(id);
    scheduleDisposalCheck(*node);
}

void ContainerCore::scheduleDisposalCheck(Node &node) {
    if (node.disposal != Disposal::Auto || node.disposalCheckQueued || m_disposing) return;
    node.disposalCheckQueued = true;
    m_disposalQueue.push_back(node.key);
    if (m_disposalScheduled || !m_owner || applicationClosing()) return;
    m_disposalScheduled = true;
    std::weak_ptr<ContainerCore> weak = weak_from_this();
    QMetaObject::invokeMethod(
        m_owner,
        [weak] {
            if (auto core = weak.lock()) core->runDisposalChecks();
        },
        Qt::QueuedConnection);
}

void ContainerCore::runDisposalChecks() {
    auto self = shared_from_this();
    // Removing a node may leave what it watched unused; those are checked in the same pass.
    while (!m_disposalQueue.empty() && !m_disposing) {
        std::vector<EntryKey> keys;
        keys.swap(m_disposalQueue);
        for (const EntryKey &key : keys) {
            Node *node = findNode(key);
            if (!node) continue;
            node->disposalCheckQueued = false;
            if (node->listeners.empty() && node->dependents.empty() && !node->building) removeNode(*node);
        }
    }
    m_disposalScheduled = false;
}

void ContainerCore::removeNode(Node &node) {
    disposeBuild(node);
    node.value.reset();
    m_nodes.erase(node.key);
}

void ContainerCore::disposeAll() {
    if (m_disposing) return;
    m_disposing = true;
    // Waiters are told first, so that none waits for a load that will never end.
    for (auto &[key, node] : m_nodes) {
        auto listeners = std::move(node->listeners);
        node->listeners.clear();
        for (auto &[id, listener] : listeners) {
            if (listener.onClose) listener.onClose();
        }
    }
    while (!m_nodes.empty()) {
        std::vector<Node *> unused;
        for (auto &[key, node] : m_nodes) {
            if (node->dependents.empty()) unused.push_back(node.get());
        }
        if (unused.empty()) unused.push_back(m_nodes.begin()->second.get());
        for (Node *node : unused) {
            for (const auto &[d, follows] : node->dependents) d->dependencies.erase(node);
            node->dependents.clear();
            removeNode(*node);
        }
    }
    m_overrides.clear();
}

} // namespace providerdetail

} // namespace qev
