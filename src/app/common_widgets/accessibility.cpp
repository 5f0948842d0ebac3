#include "common_widgets/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QWidget>

#include <mutex>

namespace qev {

namespace {

constexpr const char *kRoleProperty = "qevAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), static_cast<QAccessible::Role>(role.toInt()));
}

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled()) return false;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
};

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    // One factory serves every instance: it reads the role each widget carries.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&roleFactory); });
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void announceAlert(QWidget *widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void pressOnEnter(QAbstractButton *button) { button->installEventFilter(new EnterPresses(button)); }

} // namespace qev
