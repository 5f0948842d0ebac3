/*
 * Keeps the choices for one order line of a product and turns them into the line to add or save.
 * The constructor seeds them from the product alone or from the line being edited. Each mutator
 * changes its choice first and then calls recalculateLineDiscount(), which reads currentTotal()
 * and so needs the new state in place. The discount list may arrive later through setDiscounts().
 * buildItem() only copies the state out, so waitsForDiscounts() tells whether a chosen discount
 * still lacks its amount.
 */
#include "features/pos/presentation/widgets/product_configurator_state.h"

#include "features/pos/domain/models/order_totals.h"
#include "features/pos/domain/models/pos_line_discount.h"
#include "features/pos/presentation/controllers/order_item_edit.h"

#include <algorithm>

namespace qev {

namespace {

// The unit a new line starts on, or the edited line's unit: by id, else by name.
PosProductUnit initialUnit(const PosProduct &product, const std::optional<PosOrderItem> &line) {
    // The id pass goes over all units before a name is tried, so a unit renamed since the line was
    // saved is still found.
    if (line) {
        const QString id = line->productUnitId.value_or(QString());
        if (!id.isEmpty())
            for (const PosProductUnit &unit : product.units)
                if (unit.productUnitId == id) return unit;
        for (const PosProductUnit &unit : product.units)
            if (unit.unitName == line->unitName) return unit;
    }
    // Reached for a new line, and for an edited line whose unit matches neither by id nor by name.
    for (const PosProductUnit &unit : product.units)
        if (unit.isDefault) return unit;
    if (!product.units.isEmpty()) return product.units.first();
    return PosProductUnit{};
}

} // namespace

ProductConfiguratorState::ProductConfiguratorState(PosProduct product, std::optional<PosOrderItem> initialItem,
                                                   bool vietnamese)
    : m_product(std::move(product)), m_editMode(initialItem.has_value()), m_vietnamese(vietnamese) {
    // Set before the early return because a new line needs a unit too. It reads m_product, since
    // `product` has been moved from.
    m_selectedUnit = initialUnit(m_product, initialItem);
    if (!initialItem) return;
    // The saved values go straight into the fields rather than through the mutators, which would
    // set m_changed and replace the saved discount.
    m_quantity = quantityWithinLimits(initialItem->quantity);
    m_noteText = initialItem->note.value_or(QString());
    m_selectedDiscountIds = initialItem->discountIds;
    m_lineDiscount = initialItem->discountAmount;
    // Each topping of the line finds its option by id, else by group and option name; one that
    // left the catalog is dropped.
    for (const PosToppingOption &topping : initialItem->toppings) {
        // The inner break only leaves the options of one group; `found` also stops the walk over
        // the groups.
        bool found = false;
        for (const PosTopping &group : m_product.toppings) {
            for (const PosToppingOption &option : group.options) {
                const bool sameId = !option.id.isEmpty() && option.id == topping.id;
                const bool sameNames = option.toppingName == topping.toppingName &&
                                       option.toppingOptionName == topping.toppingOptionName;
                if (sameId || sameNames) {
                    // The catalog option's id is kept, not the saved one, so a topping matched by
                    // names is from here on known by its current id. The check keeps an id from
                    // being listed twice.
                    if (!m_selectedOptionIds.contains(option.id)) m_selectedOptionIds.append(option.id);
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
    }
}

QList<PosProductUnit> ProductConfiguratorState::unitChoices() const {
    if (m_product.units.isEmpty()) return {m_selectedUnit};
    return m_product.units;
}

QString ProductConfiguratorState::unitTitle(const PosProductUnit &unit) const {
    if (unit.unitName.trimmed().isEmpty()) return choose("Chưa chọn", "Not selected");
    return unit.unitName;
}

QString ProductConfiguratorState::unitExtraText(const PosProductUnit &unit) const {
    // With a base price of 20000, a unit at 25000 shows the difference of 5000, while one at 20000
    // or at 15000 takes the text below.
    const Money extra = unit.price - baseUnitPrice();
    if (extra > 0) return QStringLiteral("+") + formatVnd(extra);
    return QStringLiteral("Miễn phí");
}

Money ProductConfiguratorState::baseUnitPrice() const {
    if (m_product.units.isEmpty()) return m_selectedUnit.price;
    for (const PosProductUnit &unit : m_product.units)
        if (unit.isDefault) return unit.price;
    return m_product.units.first().price;
}

QList<ProductConfiguratorState::ToppingGroup> ProductConfiguratorState::toppingGroups() const {
    QList<ToppingGroup> groups;
    for (int i = 0; i < m_product.toppings.size(); ++i) {
        const PosTopping &group = m_product.toppings.at(i);
        if (group.options.isEmpty()) continue;
        const QString name = group.toppingName.trimmed();
        // `i` stays the position in the product, which selectToppingOption() expects, while the
        // number counts shown groups. If the first group has no options and the second no name,
        // the entry is {1, "Topping 1"}.
        groups.append({i, name.isEmpty() ? QStringLiteral("Topping %1").arg(groups.size() + 1) : group.toppingName});
    }
    return groups;
}

QString ProductConfiguratorState::optionTitle(const PosToppingOption &option) {
    return option.toppingOptionName.trimmed().isEmpty() ? option.toppingName : option.toppingOptionName;
}

QList<PosToppingOption> ProductConfiguratorState::selectedToppings() const {
    QList<PosToppingOption> chosen;
    // Walking the catalog rather than the chosen ids gives catalog order and current option
    // prices.
    for (const PosTopping &group : m_product.toppings)
        for (const PosToppingOption &option : group.options)
            if (m_selectedOptionIds.contains(option.id)) chosen.append(option);
    return chosen;
}

Money ProductConfiguratorState::currentTotal() const {
    // Toppings are charged per piece: a unit of 30000 with toppings of 5000 and 2000, quantity 2,
    // gives 74000.
    Money unit = m_selectedUnit.price;
    for (const PosToppingOption &option : selectedToppings()) unit += option.price;
    return unit.times(m_quantity);
}

Money ProductConfiguratorState::finalTotal() const { return std::max(Money(), currentTotal() - m_lineDiscount); }

void ProductConfiguratorState::selectUnit(const PosProductUnit &unit) {
    m_selectedUnit = unit;
    recalculateLineDiscount();
}

void ProductConfiguratorState::selectToppingOption(int groupIndex, int optionIndex) {
    // An index out of range leaves everything as it was, m_changed included.
    if (groupIndex < 0 || groupIndex >= m_product.toppings.size()) return;
    const PosTopping &group = m_product.toppings.at(groupIndex);
    if (optionIndex < 0 || optionIndex >= group.options.size()) return;
    const QString id = group.options.at(optionIndex).id;
    // Read before the loop below, which clears the whole group and would make the answer false
    // every time.
    const bool wasSelected = m_selectedOptionIds.contains(id);
    for (const PosToppingOption &option : group.options) m_selectedOptionIds.removeAll(option.id);
    if (!wasSelected) m_selectedOptionIds.append(id);
    recalculateLineDiscount();
}

void ProductConfiguratorState::toggleDiscount(const QString &discountId) {
    // removeOne() returns false when the id was not chosen, and only then is it added.
    if (!m_selectedDiscountIds.removeOne(discountId)) m_selectedDiscountIds.append(discountId);
    recalculateLineDiscount();
}

void ProductConfiguratorState::changeQuantity(int step) {
    m_quantity = steppedQuantity(m_quantity, step);
    recalculateLineDiscount();
}

void ProductConfiguratorState::setDiscounts(std::optional<QList<PosDiscount>> discounts, bool failed) {
    m_discounts = std::move(discounts);
    // A list that is present outweighs `failed`, so the failure flag is set only when there is
    // nothing to calculate with.
    m_discountsFailed = failed && !m_discounts;
    // Without this check the list's arrival would overwrite the saved discount of an edited line
    // nobody has touched.
    if (m_changed) recalculateLineDiscount();
}

bool ProductConfiguratorState::waitsForDiscounts() const {
    return m_changed && !m_selectedDiscountIds.isEmpty() && !m_discounts && !m_discountsFailed;
}

void ProductConfiguratorState::recalculateLineDiscount() {
    m_changed = true;
    // Without the list (still loading, or failed) no money is taken off; the list's arrival
    // works it out.
    if (m_selectedDiscountIds.isEmpty() || !m_discounts) {
        // Only the amount is cleared. The chosen ids stay, so setDiscounts() can still work out
        // their amount later.
        m_lineDiscount = 0;
        return;
    }
    m_lineDiscount = tablePosLineDiscountFor(m_selectedDiscountIds, *m_discounts, currentTotal());
}

PosOrderItem ProductConfiguratorState::buildItem() const {
    PosOrderItem item;
    item.productId = m_product.productId;
    item.productName = m_product.productName;
    item.productCode = m_product.productCode;
    item.productType = QStringLiteral("1");
    if (m_product.units.isEmpty()) {
        item.unitName = choose("Giá tùy chỉnh", "Custom price");
    } else {
        // A blank unit name is stored as the title the cashier saw, in the language chosen for the
        // configurator.
        item.unitName = unitTitle(m_selectedUnit);
    }
    item.unitPrice = m_selectedUnit.price;
    item.productUnitId = m_selectedUnit.productUnitId;
    item.quantity = m_quantity;
    item.toppings = selectedToppings();
    const QString note = m_noteText.trimmed();
    if (!note.isEmpty()) item.note = note;
    // Taken as it stands: every mutator has already refreshed it, and an untouched edited line
    // passes on its saved amount.
    item.discountAmount = m_lineDiscount;
    item.discountIds = m_selectedDiscountIds;
    return item;
}

} // namespace qev
