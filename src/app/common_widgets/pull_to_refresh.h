#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QFrame;
class QShortcut;
class QWidget;

namespace qev {

class ProgressSpinner;

// Pull-to-refresh for a scrolling list, as a desktop offers it: dragging the list down past its
// top with the mouse, turning the wheel up while the list is at its top, or pressing F5 while the
// focus is inside `keyScope` (and the list is shown) reloads the list. A spinner shows at the
// list's top from then until the reload has ended; a pull while a reload runs does nothing.
//
// A drag that became a pull clicks nothing: buttons in the list (rows that are buttons) are let
// go without a click. Owned by the scroll area it is attached to.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<void>()>;

    // How far the list must be pulled, in logical pixels of drag or in wheel angle (eighths of a
    // degree, 120 to a notch of a common wheel).
    static constexpr int kDragDistance = 72;
    static constexpr int kWheelAngle = 360;

    PullToRefresh(QAbstractScrollArea *area, Reload reload, QWidget *keyScope = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    // Starts a reload as a pull does; nothing when one runs.
    void refresh();

Q_SIGNALS:
    void refreshingChanged(bool refreshing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    bool atTop() const;
    void showIndicator(int offset);
    void placeIndicator();
    void endPull();
    QCoro::Task<void> run();

    QPointer<QAbstractScrollArea> m_area;
    Reload m_reload;
    QFrame *m_indicator;
    ProgressSpinner *m_spinner;
    QShortcut *m_shortcut;
    bool m_refreshing = false;
    // The drag in progress: where the press was, whether the list was at its top then, and how far
    // it has been pulled.
    bool m_pressed = false;
    bool m_pressAtTop = false;
    double m_pressY = 0;
    int m_pulled = 0;
    int m_wheel = 0;
    int m_indicatorOffset = 0;
    // Mouse events travel from a child up to its parents, each of which is watched: each event
    // is counted once.
    quint64 m_lastTimestamp = 0;
    int m_lastType = 0;
};

} // namespace qev
