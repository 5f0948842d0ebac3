#include "common_widgets/accessibility.h"

#include "localization/texts/layout_texts.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <mutex>

namespace qev {

namespace {

constexpr const char *kRoleProperty = "qevAccessibleRole";
constexpr const char *kHiddenProperty = "qevAccessibleHidden";

// A widget assistive clients pass over.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (object->property(kHiddenProperty).toBool()) return new HiddenAccessible(widget);
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void installRoleFactory() {
    // One factory serves every instance: it reads what each widget carries.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&roleFactory); });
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
    installRoleFactory();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void hideFromAccessibility(QWidget *widget) {
    installRoleFactory();
    widget->setProperty(kHiddenProperty, true);
}

void nameClearButton(QLineEdit *edit) {
    // Qt's own action, which the field shows as a small button while it holds text.
    auto *clear = edit->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    if (!clear) return;
    const QString name = localizedText(edit, texts::layout::kClearSearch);
    clear->setText(name);
    for (QObject *shown : clear->associatedObjects())
        if (auto *button = qobject_cast<QWidget *>(shown); button && button != edit) button->setAccessibleName(name);
}

void announceAlert(QWidget *widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void pressOnEnter(QAbstractButton *button) { button->installEventFilter(new EnterPresses(button)); }

} // namespace qev
