#pragma once

#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace qev {

// Escape and Alt+Left go back wherever a back arrow is shown, as the arrow would. The keys
// belong to `scope` and what it holds; while inactive they are left to other widgets (a drawer
// that Escape closes, a dialog), so the owner switches them with the arrow. Owned by `scope`.
class BackKeys : public QObject {
    Q_OBJECT
public:
    BackKeys(QWidget *scope, std::function<void()> goBack);

    void setActive(bool active);
    bool isActive() const { return m_active; }

private:
    std::function<void()> m_goBack;
    QShortcut *m_escape;
    QShortcut *m_altLeft;
    bool m_active = true;
};

} // namespace qev
