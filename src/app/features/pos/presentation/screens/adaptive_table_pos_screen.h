#pragma once

#include "common_widgets/adaptive_screen.h"

#include <memory>

namespace qev {

class ProviderContainer;
class SaleOrderController;
class TablePosActions;

// "/table-pos": the sale screen. It owns the order logic (one SaleOrderController) and shows it in
// the form of the window's width class: the desktop form from 1200 logical pixels, the tablet form
// from 768 (both TablePosLargeForm), and below that the phone form (TablePosMobileForm).
// Crossing a width class builds the other form over the same controller, so the order, the drafts
// of the tables and the writes in flight carry on.
//
// The screen answers the controller's questions (confirmations, the line editor) and shows its
// messages, and its payment's, in the window's snack bar. The controller is a child of the screen
// and the payment a child of the controller; the forms reach them through QPointers, and their
// own coroutines stop once they are gone.
class AdaptiveTablePosScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveTablePosScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~AdaptiveTablePosScreen() override;

    SaleOrderController *controller() const { return m_controller; }
    std::shared_ptr<TablePosActions> actions() const { return m_actions; }

protected:
    QWidget *buildForm(WidthClass widthClass) override;
    void showEvent(QShowEvent *event) override;

private:
    void wireController();

    ProviderContainer &m_container;
    std::shared_ptr<TablePosActions> m_actions;
    SaleOrderController *m_controller;
};

} // namespace qev
