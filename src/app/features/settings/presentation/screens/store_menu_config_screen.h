#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace qev {

class ProviderContainer;
class StoreMenuConfigController;
class StoreSetupEditorFrame;

// The favourite menu editor: the store's menu groups as tabs (a tap selects, a double tap renames
// or deletes, "+" adds one) over the selected group's 25 slots, five to a row; a tap on a slot
// picks a product or a discount for it, or empties it. The state and the writes live in its
// StoreMenuConfigController; the screen asks the questions (dialogs, the slot picker). Leaving it
// makes the sale screen load its menus again.
class StoreMenuConfigScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StoreMenuConfigScreen(ProviderContainer &container, QWidget *parent = nullptr);

    StoreMenuConfigController *controller() const { return m_controller; }
    StoreSetupEditorFrame *frame() const { return m_frame; }
    // The slot picker is being prepared or shown.
    bool isPicking() const { return m_picking; }

protected:
    bool event(QEvent *event) override;

private:
    void render();
    void leave();
    QCoro::Task<void> createMenu();
    QCoro::Task<void> editMenu(QString favouriteId);
    QCoro::Task<void> editSlot(int slot);

    ProviderContainer &m_container;
    StoreMenuConfigController *m_controller;
    StoreSetupEditorFrame *m_frame;
    bool m_started = false;
    bool m_picking = false;
};

} // namespace qev
