#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>

#include <memory>

namespace qev {

class OrderSummaryPanel;
class ProviderContainer;
class SaleOrderController;
class TablePosActions;

// The order sheet of the sale screen's phone-wide form: a surface with rounded top corners
// holding the order panel's phone-wide form, as tall as its sheet lets it be. It keeps no copy of
// the order: the panel draws the controller's order as it is now, so a table's load or any change
// made behind the open sheet shows at once, and a payment from it pays that order.
class MobileOrderSheet : public Refreshable<QFrame> {
    Q_OBJECT
public:
    MobileOrderSheet(ProviderContainer &container, QPointer<SaleOrderController> controller,
                     std::shared_ptr<TablePosActions> actions, QWidget *parent = nullptr);

    OrderSummaryPanel *panel() const { return m_panel; }
    // As tall as the sheet allows: the sheet's limit (0.94 of the window's height) sets it.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void applyTheme() override;

private:
    OrderSummaryPanel *m_panel;
};

// Opens the order sheet over the window of `context` (0.94 of its height, the screen behind it
// dimmed); completes when it has closed: by its close button, by a drag or a tap outside it,
// after "Hủy đơn" whatever the answer, or after a payment made from it.
QCoro::Task<void> showMobileOrderSheet(QWidget *context, ProviderContainer &container,
                                       QPointer<SaleOrderController> controller,
                                       std::shared_ptr<TablePosActions> actions);

} // namespace qev
