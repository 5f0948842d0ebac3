/*
 * Ties two keys to one callback, which runs only while the switch set by setActive() is on and a
 * callback was given.
 */
#include "common_widgets/back_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace qev {

BackKeys::BackKeys(QWidget *scope, std::function<void()> goBack) : QObject(scope), m_goBack(std::move(goBack)) {
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), scope);
    m_altLeft = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), scope);
    for (QShortcut *shortcut : {m_escape, m_altLeft}) {
        // The default context is the whole window; this one needs the focus on `scope` or inside
        // it.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_active && m_goBack) m_goBack();
        });
    }
}

void BackKeys::setActive(bool active) {
    m_active = active;
    m_escape->setEnabled(active);
    m_altLeft->setEnabled(active);
}

} // namespace qev
