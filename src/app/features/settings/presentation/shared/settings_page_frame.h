#pragma once

#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace qev {

// The frame of a settings page: fills its whole area with the background colour and centres the
// child, at most 1180 logical pixels wide on desktop and 960 on tablet, the full width on mobile;
// it follows the window's width class as the window is resized. It neither scrolls nor adds a
// title or a back control: the content does.
class SettingsPageFrame : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDesktopMaxWidth = 1180;
    static constexpr int kTabletMaxWidth = 960;

    // Takes ownership of `child`. Without a background colour the theme's background is used.
    explicit SettingsPageFrame(QWidget *child, std::optional<QColor> backgroundColor = std::nullopt,
                               QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    QColor backgroundColor() const;

protected:
    void applyTheme() override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_child;
    std::optional<QColor> m_backgroundColor;
    QColor m_themeBackground;
};

} // namespace qev
