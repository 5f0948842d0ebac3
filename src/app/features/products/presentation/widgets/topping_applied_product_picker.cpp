#include "features/products/presentation/widgets/topping_applied_product_picker.h"

#include "features/products/presentation/widgets/product_picker_screen.h"
#include "localization/texts/topping_texts.h"

namespace qev {

QCoro::Task<std::optional<QStringList>> showToppingAppliedProductPicker(QWidget *context, QStringList chosen) {
    // The catalog's own picker, titled for the topping; prices mean nothing for a topping's products.
    return showProductPicker(context, std::move(chosen),
                             ProductPickerSettings{texts::toppings::kAppliedProducts, false});
}

} // namespace qev
