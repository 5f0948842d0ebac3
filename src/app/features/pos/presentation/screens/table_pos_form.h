#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace qev {

class LoadStateStack;
class SaleOrderController;
class TablePosActions;

// What the sale screen's forms have in common: each is a view of the screen's controller that the
// adaptive screen throws away when the window crosses a width class, and nothing of the order is
// lost. Before the order can be rung up a form shows why not (no store chosen, the areas loading,
// failing or missing); then the body that rings it up, with or without table management, which
// each form builds its own way.
class TablePosForm : public Refreshable<QWidget> {
    Q_OBJECT
public:
    enum class Body { noStore, loadingAreas, areasFailed, noAreas, withTables, productsOnly };
    Q_ENUM(Body)

    Body body() const { return m_body; }
    // The text shown when the order cannot be rung up ("" otherwise).
    QString messageText() const;

protected:
    TablePosForm(ProviderContainer &container, SaleOrderController *controller,
                 std::shared_ptr<TablePosActions> actions, QWidget *parent);

    // Starts following the store in use, its table-management switch and its areas; the end of
    // the subclass's constructor calls it, once the subclass can build.
    void start();
    // Builds the body that rings up the order, placed with setReady(); called when the form goes
    // over to that body from another.
    virtual void buildReady(bool withTables) = 0;
    // The areas, on every refresh of the body with tables (after buildReady the first time).
    virtual void showAreas(const QList<PosArea> &) {}
    // After every refresh that shows the order.
    virtual void readyShown() {}
    // The parent for the body that rings up the order.
    QWidget *readyHost() const { return m_readyHost; }
    // Puts `ready` in place of the body shown before, which goes.
    void setReady(QWidget *ready);

    ProviderContainer &m_container;
    QPointer<SaleOrderController> m_controller;
    std::shared_ptr<TablePosActions> m_actions;

private:
    void refreshBody();

    Body m_body = Body::noStore;
    std::optional<ProviderSubscription> m_areasSubscription;
    LoadStateStack *m_states;
    QWidget *m_readyHost;
    QPointer<QWidget> m_ready;
};

} // namespace qev
