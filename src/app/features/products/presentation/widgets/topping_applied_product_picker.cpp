// PLACEHOLDER: the shared product picker is being built; until it is here, choosing applied
// products says so and keeps the choice.
#include "features/products/presentation/widgets/topping_applied_product_picker.h"

#include "common_widgets/snack_bar.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

namespace qev {

QCoro::Task<std::optional<QStringList>> showToppingAppliedProductPicker(QWidget *context, QStringList chosen) {
    Q_UNUSED(chosen)
    if (context) showSnackBar(context, localizedText(context, texts::placeholder::kNotReady));
    co_return std::nullopt;
}

} // namespace qev
