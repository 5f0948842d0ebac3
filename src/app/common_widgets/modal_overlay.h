#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/utils/async.h"

#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QVBoxLayout;

namespace qev {

// The dimmed layer that holds one dialog or bottom sheet over a window (see dialogs.h).
class ModalOverlay : public Refreshable<QWidget> {
    Q_OBJECT
public:
    enum class Kind { dialog, bottomSheet };
    struct Options {
        bool dismissible = true;
        double barrierOpacity = 0.54;
        int maxWidth = 560;
        double maxHeightFactor = 0.9;
        bool showDragHandle = false;
        // Bottom sheets only; see BottomSheetOptions.
        bool bare = false;
        // Dialogs only; see DialogOptions.
        double widthFactor = 0;
        int minWidth = 0;
        double heightFactor = 0;
        int minHeight = 0;
        int maxHeight = 0;
        std::optional<QMargins> insets;
        int padding = 24;
    };
    struct Completion {
        asyncdetail::Completion signal;
        QVariant result;
    };

    ModalOverlay(QWidget *context, QWidget *content, Kind kind, Options options);
    ~ModalOverlay() override;

    std::shared_ptr<Completion> completion() const { return m_completion; }
    QWidget *panel() const;
    void finish(const QVariant &result);
    // While off, Escape, a click on the dimmed area and a drag do not close it (a step that must
    // not be walked away from is running).
    void setDismissible(bool dismissible) { m_options.dismissible = dismissible; }
    bool isDismissible() const { return m_options.dismissible; }

    static ModalOverlay *containing(QWidget *widget);

protected:
    void retranslate() override;
    void applyTheme() override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    bool blocks(QObject *target) const;
    void nameAfterContent();

    Kind m_kind;
    Options m_options;
    QFrame *m_panel = nullptr;
    QWidget *m_handle = nullptr;
    QPointer<QWidget> m_previousFocus;
    QPointer<QWidget> m_lastFocus;
    std::shared_ptr<Completion> m_completion;
    int m_dragStartY = -1;
    int m_dragOffset = 0;
    bool m_finished = false;
};

} // namespace qev
