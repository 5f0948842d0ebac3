#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/domain/slot_picker_catalog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace qev {

class SlotPickerModel;

// What the slot picker chose: an item for the slot, or to empty it.
struct SlotPickerOutcome {
    bool clear = false;
    QJsonObject item; // {item_id, item_type, position, item_name} unless clearing
};

// The slot picker's content: the chips "Sản phẩm" and "Giảm giá", a search field, the list of
// the chosen kind (a name over its code or value), and the actions "Xóa khỏi ô" (in red, only for
// a slot that holds an item) and "Hủy" / "Cancel". Picking a row closes it with the new item.
class MenuSlotPicker : public Refreshable<QWidget> {
    Q_OBJECT
public:
    MenuSlotPicker(std::shared_ptr<const SlotPickerCatalog> catalog, int slot, bool slotHoldsItem,
                   QWidget *parent = nullptr);

    bool showsDiscounts() const { return m_discounts; }
    void showDiscounts(bool discounts);
    QListView *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // Picks the row shown at `row` (as a tap on it does).
    void pick(int row);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refilter();

    std::shared_ptr<const SlotPickerCatalog> m_catalog;
    int m_slot;
    bool m_discounts = false;
    QPushButton *m_productsChip;
    QPushButton *m_discountsChip;
    QLineEdit *m_search;
    QListView *m_list;
    SlotPickerModel *m_model;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel;
    QLabel *m_title;
};

// Opens the picker over the window of `context`; none when cancelled or dismissed.
QCoro::Task<std::optional<SlotPickerOutcome>> pickSlotItem(QWidget *context,
                                                           std::shared_ptr<const SlotPickerCatalog> catalog, int slot,
                                                           bool slotHoldsItem);

} // namespace qev
