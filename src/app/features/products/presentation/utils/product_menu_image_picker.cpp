#include "features/products/presentation/utils/product_menu_image_picker.h"

#include "core/utils/async.h"

namespace qev {

QCoro::Task<void> waitForModalRouteDismissed() {
    // The first turn lets the sheet's closing run; the second lets the frame without it be drawn.
    co_await delay(std::chrono::milliseconds(0));
    co_await delay(std::chrono::milliseconds(0));
}

} // namespace qev
