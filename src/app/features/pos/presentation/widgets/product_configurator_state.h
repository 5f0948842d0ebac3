#pragma once

#include "features/pos/domain/models/pos_discount.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/domain/models/pos_product.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// What the product configurator holds while it is open: the chosen unit, at most one option per
// topping group, any number of the store's discounts, the quantity and the note; and the line it
// gives. The view shows these values and turns the cashier's taps into the calls below; this class
// holds no widget.
//
// The line discount is worked out at once from the loaded discount list on every change, and
// again when the line is made, so a line added right after a change never carries the discount of
// an earlier choice. An edited line keeps the discount it was saved with until something changes.
class ProductConfiguratorState {
public:
    static constexpr int kMinQuantity = 1;
    static constexpr int kMaxQuantity = 999;

    // A topping group the configurator shows (a group without options is left out).
    struct ToppingGroup {
        int groupIndex = 0; // in the product's toppings
        QString title;      // the group's name, else "Topping <n>" counted among the shown groups
    };

    // `vietnamese` picks the language of the texts given in both.
    ProductConfiguratorState(PosProduct product, std::optional<PosOrderItem> initialItem, bool vietnamese = true);

    const PosProduct &product() const { return m_product; }
    bool isEditMode() const { return m_editMode; }

    // The unit cards: the product's units, or one blank unit for a product without units.
    QList<PosProductUnit> unitChoices() const;
    const PosProductUnit &selectedUnit() const { return m_selectedUnit; }
    // The card's title: the unit's name, or "Chưa chọn" / "Not selected" when blank.
    QString unitTitle(const PosProductUnit &unit) const;
    // Under the card: "+5.000đ" above the base price, else "Miễn phí".
    QString unitExtraText(const PosProductUnit &unit) const;
    // Shown after "Giá gốc ": the default unit's price, else the first unit's, else the chosen one's.
    Money baseUnitPrice() const;

    QList<ToppingGroup> toppingGroups() const;
    // An option's title: its name, else its group's name.
    static QString optionTitle(const PosToppingOption &option);
    bool isOptionSelected(const QString &optionId) const { return m_selectedOptionIds.contains(optionId); }
    // The chosen options of every group, in catalog order.
    QList<PosToppingOption> selectedToppings() const;

    const QStringList &selectedDiscountIds() const { return m_selectedDiscountIds; }
    bool isDiscountSelected(const QString &id) const { return m_selectedDiscountIds.contains(id); }

    double quantity() const { return m_quantity; }
    const QString &noteText() const { return m_noteText; }
    void setNoteText(const QString &text) { m_noteText = text; }

    // (unit price + chosen toppings) x quantity.
    Money currentTotal() const;
    Money lineDiscountAmount() const { return m_lineDiscount; }
    // currentTotal() - the line discount, never below 0: the total of the line it gives.
    Money finalTotal() const;

    // Changes, each followed by the line discount worked out again.
    void selectUnit(const PosProductUnit &unit);
    // Chooses the option of the group, or clears the group when the option was the chosen one.
    void selectToppingOption(int groupIndex, int optionIndex);
    void toggleDiscount(const QString &discountId);
    void changeQuantity(int step);

    // The store's discounts as loaded, or none with `failed` when they cannot be had (every
    // discount then counts 0). After a change the line discount follows the new list.
    void setDiscounts(std::optional<QList<PosDiscount>> discounts, bool failed = false);
    // A change chose discounts whose list has not arrived yet: the line is not ready to be made.
    bool waitsForDiscounts() const;

    // The line: product, unit (or "Giá tùy chỉnh" / "Custom price" for a product without units,
    // "Chưa chọn" / "Not selected" for a blank unit name), the unit's current price, the chosen
    // toppings, quantity, trimmed note (none when blank), the line discount and its ids.
    PosOrderItem buildItem() const;

private:
    QString choose(const char *vi, const char *en) const { return QString::fromUtf8(m_vietnamese ? vi : en); }
    void recalculateLineDiscount();

    PosProduct m_product;
    bool m_editMode = false;
    bool m_vietnamese = true;
    PosProductUnit m_selectedUnit;
    double m_quantity = 1;
    QString m_noteText;
    QStringList m_selectedOptionIds;   // in the order chosen
    QStringList m_selectedDiscountIds; // in the order chosen
    Money m_lineDiscount;
    std::optional<QList<PosDiscount>> m_discounts;
    bool m_discountsFailed = false;
    // Something was chosen since the configurator opened (an edited line keeps its saved discount
    // until then).
    bool m_changed = false;
};

} // namespace qev
