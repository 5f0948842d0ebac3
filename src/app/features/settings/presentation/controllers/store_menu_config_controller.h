#pragma once

#include "core/utils/latest_load.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace qev {

class ProviderContainer;

// The favourite menu editor's state and its back-office flows: the store's menu groups, the
// selected group and its items, and the writes (create, rename, delete a group; change a slot).
// Groups and items are held as the back office sent them, so a write sends back every key it got.
//
// Rules it keeps:
// - Only the newest load of the groups and of the items applies, and items only while their group
//   is still the selected one: the grid never shows, and a slot change never sends, another
//   group's items.
// - A slot change is built from the selected group's loaded items at the moment it is made; while
//   they load, or after their load failed, slots cannot change (canEditSlots), so a change never
//   sends a list missing the group's other items.
// - A rename sends the group's own items: the selected group's loaded ones, else those of a fresh
//   load of that group (nothing is sent when that load fails).
// - One write at a time (saving); after each, the groups or items load again and the sale
//   screen's menu entries are invalidated.
// - Without a session payload nothing is sent and nothing is said; a failure is told through
//   `failed` ("Lỗi: " + message), the lists keeping what they showed.
//
// Owned by its screen (its QObject parent); its flows end at their next step once it is gone.
class StoreMenuConfigController : public QObject {
    Q_OBJECT
public:
    struct State {
        QList<QJsonObject> groups; // by position
        bool groupsLoaded = false; // a load of the groups has succeeded
        QString groupsFailure;     // the last load of the groups failed with this text
        std::optional<QString> selectedId;
        QList<QJsonObject> items; // the selected group's, as last loaded
        bool itemsLoaded = false; // `items` is the selected group's list
        QString itemsFailure;     // the last load of the selected group's items failed
        bool groupsLoading = true;
        bool itemsLoading = false;
        bool saving = false;
    };

    StoreMenuConfigController(ProviderContainer &container, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // The loaded group whose id (as text) is the selected one.
    std::optional<QJsonObject> selectedMenu() const;
    bool canEditSlots() const;

    QCoro::Task<void> loadMenus();
    QCoro::Task<void> loadItems(QString favouriteId);
    // A tab tap: selects the group at once and loads its items.
    void select(const QString &favouriteId);
    // The item loads again (after a failed load).
    void retryItems();

    QCoro::Task<void> createMenu(QString name);
    QCoro::Task<void> renameMenu(QJsonObject group, QString name);
    QCoro::Task<void> deleteMenu(QJsonObject group);
    // Puts `item` in `slot` of the selected group `favouriteId`, or empties the slot (none). Does
    // nothing unless that group is still selected and its slots can change.
    QCoro::Task<void> setSlot(QString favouriteId, int slot, std::optional<QJsonObject> item);

    void invalidatePosMenuProviders();

Q_SIGNALS:
    void stateChanged();
    void failed(const QString &text);

private:
    void setState(State state);
    void finishWrite();
    // The selected group's items are loaded, not loading and not failed.
    bool itemsReady() const;

    QPointer<ProviderContainer> m_container;
    State m_state;
    LatestLoad m_groupLoads;
    LatestLoad m_itemLoads;
};

} // namespace qev
