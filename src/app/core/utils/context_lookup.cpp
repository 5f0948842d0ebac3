#include "core/utils/context_lookup.h"

#include <QPointer>
#include <QVariant>

namespace qev {

namespace contextlookup {

void setContextParent(QObject *object, QObject *contextParent) {
    object->setProperty(kContextParent, QVariant::fromValue(QPointer<QObject>(contextParent)));
}

namespace {
QObject *objectProperty(const QObject *object, const char *property) {
    // The links are dynamic properties. Asking property() first searches every declared property
    // of the class and its bases by name, for each ancestor of each widget that looks (thousands
    // of times before a window's first frame); most objects carry a few dynamic names at most.
    if (!object->dynamicPropertyNames().contains(property)) return nullptr;
    const QVariant value = object->property(property);
    if (!value.isValid()) return nullptr;
    if (value.canConvert<QPointer<QObject>>()) return value.value<QPointer<QObject>>().data();
    return value.value<QObject *>();
}
} // namespace

QObject *findInContext(const QObject *start, const char *property) {
    // Bounded, so that a wrongly linked chain cannot hang the lookup.
    const QObject *current = start;
    for (int steps = 0; current && steps < 10000; ++steps) {
        if (QObject *found = objectProperty(current, property)) return found;
        if (QObject *link = objectProperty(current, kContextParent)) {
            current = link;
            continue;
        }
        current = current->parent();
    }
    return nullptr;
}

} // namespace contextlookup

} // namespace qev
