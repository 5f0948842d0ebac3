#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace qev {

// The application's date picker and date-range picker: a month calendar (QCalendarWidget) in a
// dialog over `context`'s window, awaited as a task. Days outside `first` to `last` cannot be
// chosen; the initial day (or range) is moved inside them. Cancelling or dismissing gives none.

// One day; `heading` stands above the calendar.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, QDate initial, QDate first, QDate last,
                                                 QString heading = {});

// A range of whole days: the first click picks its start, the second its end (an end before the
// start makes them trade places), and "Save" gives the range.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> showDateRangePicker(QWidget *context, QDate initialFrom,
                                                                        QDate initialTo, QDate first, QDate last,
                                                                        QString heading = {});

} // namespace qev
