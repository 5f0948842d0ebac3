#pragma once

#include "common_widgets/drawn_icon.h"
#include "common_widgets/ui_refresh.h"
#include "localization/texts/layout_texts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qev {

class ProviderContainer;

// One destination of the navigation drawer.
struct DrawerDestination {
    LocalizedText label;
    DrawnIcon icon;
    QString path;
};

// The six destinations, in drawer order, whatever the user's role or the store's settings.
const QList<DrawerDestination> &drawerDestinations();

// Whether the drawer marks `destination` as where the user is at `path`: the path is the
// destination or lies beneath it; "/reports" stands for the sales history and unpaid orders too.
bool isDrawerDestinationActive(const QString &destination, const QString &path);

// A destination row of the drawer: icon and label in capitals, filled when active.
class DrawerItem : public QAbstractButton {
    Q_OBJECT
public:
    DrawerItem(const DrawerDestination &destination, QWidget *parent = nullptr);

    const QString &destinationPath() const { return m_destination.path; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setLabelText(const QString &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    DrawerDestination m_destination;
    bool m_active = false;
    bool m_hovered = false;
};

// The navigation drawer: the store's name and address on its own dark palette, then the six
// destinations. It tells which one was chosen; the layout closes it and navigates.
class AppDrawer : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit AppDrawer(ProviderContainer &container, QWidget *parent = nullptr);

    // Marks the destinations active for the location's path.
    void setPath(const QString &path);
    // Shows the current session's store again.
    void refreshHeader();

    QList<DrawerItem *> items() const { return m_items; }

Q_SIGNALS:
    void destinationChosen(const QString &path);

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent *event) override;
    // Clicks on the drawer stay in it rather than reaching the dimmed layer behind.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<ProviderContainer> m_container;
    QLabel *m_storeName;
    QLabel *m_storeAddress;
    QList<DrawerItem *> m_items;
};

} // namespace qev
