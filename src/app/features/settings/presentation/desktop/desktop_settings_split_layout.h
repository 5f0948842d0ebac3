#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/presentation/shared/settings_entries.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qev {

class ProviderContainer;
class SettingsLogoutButton;

// One entry of the desktop settings sidebar: its title and a chevron at the right, the whole tile
// reacting to a click, Space or Enter. A selected tile shows title and chevron in the primary
// colour, the title bold, on the primary colour at 12 % opacity; another has no background and a
// chevron in the disabled colour. Assistive clients meet it as a checked (selected) button.
class MenuTile : public QAbstractButton {
    Q_OBJECT
public:
    MenuTile(QString title, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void nextCheckState() override {} // a press navigates; the route decides what is selected
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont titleFont() const;
    bool m_hovered = false;
};

// The settings on desktop: a sidebar 320 wide with the title "Cài đặt" / "Settings" and the three
// sections of entries (scrolling), a divider and the sign-out button under them; a gap of 16; and
// the open screen (`child`) filling the rest, clipped to rounded corners. The entry of `section`
// is highlighted (none without a section). A tile replaces the current location with its route.
// The table management entry shows only while the store manages tables.
class DesktopSettingsSplitLayout : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kSidebarWidth = 320;
    static constexpr int kGap = 16;

    // Takes ownership of `child`.
    DesktopSettingsSplitLayout(ProviderContainer &container, std::optional<DesktopSettingsSection> section,
                               QWidget *child, QWidget *parent = nullptr);

    std::optional<DesktopSettingsSection> section() const { return m_section; }
    QWidget *child() const { return m_child; }
    QList<MenuTile *> tiles() const;
    // The highlighted tile's route, or none.
    QString selectedRoute() const;

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTableEntry();

    std::optional<DesktopSettingsSection> m_section;
    QWidget *m_child;
    QWidget *m_childHolder;
    QFrame *m_sidebar;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QList<QLabel *> m_sectionLabels;
    QList<std::pair<MenuTile *, SettingsEntry>> m_tiles;
    QFrame *m_divider;
    SettingsLogoutButton *m_logout;
    std::function<bool()> m_tableSwitch;
};

// The desktop settings root: the split layout with nothing highlighted and the centred text
// "Chọn danh mục cài đặt ở bên trái".
QWidget *buildDesktopSettingsScreen(ProviderContainer &container);

} // namespace qev
