#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qev {

class ElidedLabel;
class LoadStateStack;
class ProgressSpinner;

// The bar over a store setup page: 48 high in the card colour, a back control at the left
// ("Quay lại" / "Back"; Escape and Alt+Left too), the title centred over the whole bar, an
// optional action at the right, and a one-pixel divider under it.
class SetupHeaderBar : public Refreshable<QWidget> {
    Q_OBJECT
public:
    SetupHeaderBar(LocalizedText title, std::function<void()> onBack, QWidget *parent = nullptr);

    // Puts `action` at the right end (the bar takes it over).
    void setTrailing(QWidget *action);
    void setBackEnabled(bool enabled);
    QToolButton *backButton() const { return m_back; }
    QString title() const;

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    LocalizedText m_title;
    QHBoxLayout *m_row;
    QToolButton *m_back;
    ElidedLabel *m_titleLabel;
    QWidget *m_balance;
    QWidget *m_trailing = nullptr;
};

// A tab of a SetupTabBar: a tap selects (after the double-click time has passed without a second
// press), a double tap asks to edit and does not select. Space and Enter select, F2 edits.
class SetupTab : public QAbstractButton {
    Q_OBJECT
public:
    SetupTab(QString id, const QString &name, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void doubleTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override {}

private:
    QString m_id;
    QTimer m_tap;
    bool m_doubled = false;
};

// The row of groups (or areas) over an editor's grid, 50 high: the tabs in one horizontally
// scrolling row, a small spinner in their place while they load, and at the right an add button
// (a filled plus in a circle).
class SetupTabBar : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Tab {
        QString id;
        QString name;
    };

    SetupTabBar(LocalizedText addTooltip, QWidget *parent = nullptr);

    void setTabs(const QList<Tab> &tabs, const std::optional<QString> &selectedId);
    void setLoading(bool loading);
    void setAddEnabled(bool enabled);
    QList<SetupTab *> tabs() const;
    SetupTab *tab(const QString &id) const;
    QToolButton *addButton() const { return m_add; }

Q_SIGNALS:
    void tabTapped(const QString &id);
    void tabDoubleTapped(const QString &id);
    void addClicked();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    LocalizedText m_addTooltip;
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    ProgressSpinner *m_spinner;
    QToolButton *m_add;
    QList<SetupTab *> m_tabs;
};

// One cell of an editor's grid: an empty slot or free cell (a large grey plus), a menu item (a
// coloured field with the initials over a strip with the name) or a table (a table icon over its
// name, a small circled cross in the corner).
class SetupTile : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { empty, item, table };

    explicit SetupTile(QWidget *parent = nullptr);

    void showEmpty(const QString &accessibleName);
    void showItem(const QString &name);
    void showTable(const QString &name);
    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind = Kind::empty;
    QString m_name;
};

// The cells of an editor in rows of five, 8 apart, each 1.25 times as wide as high (at most 170
// wide), centred; its height follows its width.
class SetupTileGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kGap = 8;
    static constexpr int kMaxTileWidth = 170;

    explicit SetupTileGrid(QWidget *parent = nullptr);

    // Makes `count` cells (keeping the ones there), each tap telling `tileTapped` its index.
    void setCount(int count);
    int count() const { return int(m_tiles.size()); }
    SetupTile *tile(int index) const { return m_tiles.value(index); }
    const QList<SetupTile *> &tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tileTapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<SetupTile *> m_tiles;
};

// The layout both editors share: the header, then the editing area (the tab bar over the grid's
// load states) with, on windows of at least 1100 logical pixels, a 300-wide help panel behind a
// vertical divider at its right, holding a move icon, the title, the help text and "Kết thúc chỉnh
// sửa" at its foot.
class StoreSetupEditorFrame : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kHelpMinWindowWidth = 1100;
    static constexpr int kHelpWidth = 300;

    StoreSetupEditorFrame(LocalizedText title, LocalizedText help, LocalizedText addTooltip, const QString &gridName,
                          std::function<void()> onLeave, QWidget *parent = nullptr);

    SetupHeaderBar *header() const { return m_header; }
    SetupTabBar *tabBar() const { return m_tabBar; }
    SetupTileGrid *grid() const { return m_grid; }
    LoadStateStack *gridStates() const { return m_states; }
    QWidget *helpPanel() const { return m_help; }
    QPushButton *finishButton() const { return m_finish; }
    void setRetryText(const QString &text);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    LocalizedText m_title;
    LocalizedText m_helpText;
    SetupHeaderBar *m_header;
    SetupTabBar *m_tabBar;
    SetupTileGrid *m_grid;
    QScrollArea *m_gridScroll;
    LoadStateStack *m_states;
    QWidget *m_help;
    QWidget *m_helpDivider;
    QLabel *m_helpIcon;
    QLabel *m_helpTitle;
    QLabel *m_helpBody;
    QPushButton *m_finish;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace qev
