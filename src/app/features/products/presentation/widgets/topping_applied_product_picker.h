#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

class QWidget;

namespace qev {

// Lets the user choose the products a topping applies to, starting from `chosen`; completes with
// the chosen ids in the order they were chosen, or none when the page went without answering
// (the callers then keep their choice).
QCoro::Task<std::optional<QStringList>> showToppingAppliedProductPicker(QWidget *context, QStringList chosen);

} // namespace qev
