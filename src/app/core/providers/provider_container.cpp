/*
 * Implements the non-template side of the container, its build handles and its listener
 * registrations, which all work through one shared ContainerCore. The container holds that core
 * strongly, while Ref and ProviderSubscription hold it weakly and lock it per call, so both may
 * outlive the container. Widgets reach a container through a dynamic property that attachTo sets
 * on a root object.
 */
#include "core/providers/provider_container.h"

#include "core/utils/async.h"
#include "core/utils/context_lookup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

#include <QStringList>

#include <utility>

namespace qev {

namespace {
constexpr const char *kContainerProperty = "qevProviderContainer";
} // namespace

// Ref

std::shared_ptr<providerdetail::ContainerCore> Ref::lockCore() const {
    auto core = m_core.lock();
    if (!core) throw ProviderStateError(QStringLiteral("The provider container is gone"));
    return core;
}

// Null once the build is dropped, which makes the read helpers skip addDependency.
providerdetail::Node *Ref::dependent() const { return m_scope && m_scope->active ? m_scope->node : nullptr; }

void Ref::invalidateSelf() const {
    auto core = m_core.lock();
    // A handle kept from a dropped build must not invalidate the build that replaced it.
    if (!core || !m_scope || !m_scope->active || !m_scope->node) return;
    core->invalidate(m_scope->node->key);
}

void Ref::onDispose(std::function<void()> callback) const {
    if (m_scope && m_scope->active) {
        m_scope->disposers.push_back(std::move(callback));
    } else {
        callback();
    }
}

bool Ref::isActive() const { return m_scope && m_scope->active && !m_core.expired(); }

ProviderContainer &Ref::container() const {
    auto core = lockCore();
    // Someone else's lock can keep the core alive after its container has detached.
    if (!core->owner()) throw ProviderStateError(QStringLiteral("The provider container is gone"));
    return *core->owner();
}

// ProviderSubscription

ProviderSubscription::ProviderSubscription(ProviderSubscription &&other) noexcept
    : m_core(std::move(other.m_core)), m_key(std::move(other.m_key)), m_id(std::exchange(other.m_id, 0)) {}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept {
    if (this != &other) {
        // Overwriting m_id first would leave the old listener registered with nothing left to
        // remove it.
        close();
        m_core = std::move(other.m_core);
        m_key = std::move(other.m_key);
        // Id 0 means closed, so the moved-from object's destructor leaves the listener alone.
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription() { close(); }

void ProviderSubscription::close() {
    if (m_id == 0) return;
    if (auto core = m_core.lock()) core->removeListener(m_key, m_id);
    m_id = 0;
}

// ProviderContainer

ProviderContainer::ProviderContainer(std::vector<Override> overrides, QObject *parent)
    : QObject(parent), m_core(std::make_shared<providerdetail::ContainerCore>(this)) {
    for (const Override &o : overrides) m_core->addOverride(o.overrideSpec());
}

ProviderContainer::~ProviderContainer() {
    // Runs before detachOwner so that onDispose callbacks can still use Ref::container().
    m_core->disposeAll();
    m_core->detachOwner();
}

void ProviderContainer::attachTo(QObject *root) {
    // QPointer turns null if the container dies before the root.
    root->setProperty(kContainerProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

ProviderContainer &ProviderContainer::of(const QObject *object) {
    auto *container = qobject_cast<ProviderContainer *>(contextlookup::findInContext(object, kContainerProperty));
    if (!container) throw ProviderStateError(QStringLiteral("No provider container is attached above this widget"));
    return *container;
}

} // namespace qev
