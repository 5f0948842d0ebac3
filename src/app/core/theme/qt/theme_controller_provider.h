#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace qev {

class ThemeController;

// Carries an application instance's theme controller to every widget below its root, for
// widgets that list themes or change them.
class ThemeControllerProvider : public QObject {
    Q_OBJECT
public:
    // Places `controller` at `root`, replacing what was there.
    static ThemeControllerProvider *install(QWidget *root, ThemeController *controller);
    // The controller of the nearest logical ancestor (or the widget itself) that has one.
    static ThemeController *of(const QWidget *widget);

    ThemeController *controller() const { return m_controller; }
    void setController(ThemeController *controller);

Q_SIGNALS:
    // Another controller instance took the place of the one before.
    void controllerChanged();

private:
    explicit ThemeControllerProvider(QWidget *root);

    QPointer<ThemeController> m_controller;
};

} // namespace qev
