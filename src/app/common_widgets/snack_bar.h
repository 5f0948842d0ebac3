#pragma once

#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace qev {

class ProgressSpinner;
class StatusIcon;

// Failures red, successes green, missing preconditions orange; plain is the neutral default.
enum class SnackBarKind { plain, failure, success, warning };
enum class SnackBarIcon { none, error, check, info, progress };

struct SnackBarOptions {
    QString text;
    SnackBarKind kind = SnackBarKind::plain;
    // Replaces the kind's colour (a theme colour, for instance).
    std::optional<QColor> background = std::nullopt;
    SnackBarIcon icon = SnackBarIcon::none;
    std::chrono::milliseconds duration = std::chrono::seconds(4);
    QString actionLabel = {};
    std::function<void()> onAction = {};
    // Stays for its whole duration: hideCurrent() leaves it on screen and what comes next waits
    // behind it. For an outcome the user must not miss (a payment recorded).
    bool holds = false;
};

QColor snackBarColor(SnackBarKind kind);

// The message bar at the bottom of one window. Messages are shown one after the other, each for
// its duration counted from the first frame that paints it (from the call while the window is
// not on screen); hideCurrent() makes room for the next at once. One host per window, created on
// first use by SnackBarHost::of.
class SnackBarHost : public Refreshable<QFrame> {
    Q_OBJECT
public:
    static SnackBarHost *of(QWidget *context);

    // Queues a message; shown at once when nothing else is.
    void present(SnackBarOptions options);
    // Closes the message on screen, unless it holds; the next queued one follows.
    void hideCurrent();
    // Takes a message off, on screen or still queued: one about a page that has gone.
    void withdraw(const QString &text);
    // Closes the message on screen and drops the queued ones.
    void clear();

    bool isShowingMessage() const { return m_current.has_value(); }
    // Places the message again (and on top), after something it avoids opened or closed.
    void reposition();
    QString currentText() const { return m_current ? m_current->text : QString(); }

Q_SIGNALS:
    void messageShown(const QString &text);
    void messageHidden(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit SnackBarHost(QWidget *window);
    void close();
    void showNext();
    void place();

    std::deque<SnackBarOptions> m_queue;
    std::optional<SnackBarOptions> m_current;
    QHBoxLayout *m_layout;
    StatusIcon *m_icon;
    ProgressSpinner *m_spinner;
    QLabel *m_text;
    QPushButton *m_action;
    QTimer *m_timer;
    // The message on screen waits for its first painted frame to start its time.
    bool m_timerOnPaint = false;
};

// Shortcuts for the usual messages, on the window of `context`.
void showSnackBar(QWidget *context, const QString &text, SnackBarKind kind = SnackBarKind::plain);
void showSnackBar(QWidget *context, SnackBarOptions options);
void hideCurrentSnackBar(QWidget *context);

} // namespace qev
