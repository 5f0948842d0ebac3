/*
 * Shows a month calendar in a modal dialog and turns the QVariant the dialog closes with into an
 * optional day or pair of days. Both pickers take their content from one builder, which wires the
 * cancel button itself and leaves the confirming button to the picker, since each closes with a
 * different value. After that the coroutine waits on showDialog. An invalid QVariant means that
 * nothing was chosen and becomes nullopt. The range picker also keeps a small state shared by its
 * click, repaint and save handlers.
 */
#include "common_widgets/date_pickers.h"

#include "common_widgets/dialogs.h"
#include "localization/texts/picker_texts.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace qev {

namespace {

// An invalid day becomes today before the limits are applied, so the result is always a valid day.
// An invalid limit counts as no limit on that side. With first at 10 March, 3 March gives 10
// March.
QDate clampDay(QDate day, QDate first, QDate last) {
    if (!day.isValid()) day = QDate::currentDate();
    if (first.isValid() && day < first) return first;
    if (last.isValid() && day > last) return last;
    return day;
}

// The calendar, its heading and the footer's buttons; `okText` on the button that applies.
struct PickerParts {
    QWidget *content;
    QLabel *heading;
    QCalendarWidget *calendar;
    QPushButton *cancel;
    QPushButton *ok;
};

// The content has no parent here; the dialog it is passed to takes it from there. `ok` is returned
// unconnected, so a caller must connect it or the button does nothing.
PickerParts buildPicker(QWidget *context, const QString &objectName, const QString &heading, QDate initial, QDate first,
                        QDate last, const LocalizedText &okText) {
    auto *content = new QWidget();
    content->setObjectName(objectName);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *title = new QLabel(heading, content);
    title->setObjectName(objectName + QStringLiteral("Heading"));
    title->setProperty("textStyle", QStringLiteral("titleMedium"));
    title->setWordWrap(true);
    // A hidden heading still holds index 0 of the layout, which the range picker counts on when it
    // inserts its hint.
    title->setVisible(!heading.isEmpty());
    layout->addWidget(title);
    auto *calendar = new QCalendarWidget(content);
    calendar->setObjectName(objectName + QStringLiteral("Calendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    // The calendar itself is limited only when both ends are valid, while clampDay below applies
    // each end on its own. The limits are set before the selection, so the selected day already
    // lies within them.
    if (first.isValid() && last.isValid()) calendar->setDateRange(first, last);
    calendar->setSelectedDate(clampDay(initial, first, last));
    calendar->setAccessibleName(heading.isEmpty() ? localizedText(context, texts::pickers::kOk) : heading);
    layout->addWidget(calendar, 1);
    auto *footer = new QHBoxLayout();
    footer->addStretch(1);
    auto *cancel = new QPushButton(localizedText(context, texts::pickers::kCancel), content);
    cancel->setObjectName(objectName + QStringLiteral("Cancel"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    auto *ok = new QPushButton(localizedText(context, okText), content);
    ok->setObjectName(objectName + QStringLiteral("Ok"));
    ok->setDefault(true);
    footer->addWidget(cancel);
    footer->addWidget(ok);
    layout->addLayout(footer);
    // Closing without a value completes the dialog with an invalid QVariant, the same as a
    // dismissal.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content); });
    return {content, title, calendar, cancel, ok};
}

DialogOptions pickerOptions() {
    DialogOptions options;
    options.maxWidth = 420;
    options.padding = 20;
    return options;
}

} // namespace

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, QDate initial, QDate first, QDate last,
                                                 QString heading) {
    const PickerParts parts = buildPicker(context, QStringLiteral("datePicker"), heading, initial, first, last,
                                          texts::pickers::kOk);
    QCalendarWidget *calendar = parts.calendar;
    QWidget *content = parts.content;
    // The selection is read when the button is clicked, so it is the day last selected and not the
    // initial one.
    QObject::connect(parts.ok, &QPushButton::clicked, content,
                     [content, calendar] { closeModal(content, calendar->selectedDate()); });
    // A double click (or Enter) on a day picks it at once.
    QObject::connect(calendar, &QCalendarWidget::activated, content,
                     [content](QDate day) { closeModal(content, day); });
    const QVariant result = co_await showDialog(context, content, pickerOptions());
    // Checked before the conversion: toDate() on an invalid QVariant would give an invalid QDate
    // in place of none.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toDate();
}

// The calendar opens with `initialTo` selected. That selection plays no part in the result, which
// comes from the shared range alone.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> showDateRangePicker(QWidget *context, QDate initialFrom,
                                                                        QDate initialTo, QDate first, QDate last,
                                                                        QString heading) {
    const PickerParts parts = buildPicker(context, QStringLiteral("dateRangePicker"), heading, initialTo, first, last,
                                          texts::pickers::kSave);
    QCalendarWidget *calendar = parts.calendar;
    QWidget *content = parts.content;
    // The range being picked: its start, and its end once the second day is clicked.
    struct Range {
        QDate from;
        QDate to;
    };
    // Held by shared_ptr because the click, repaint and save lambdas all work on the same range.
    // Swapped initial days are put in order first, then each is clamped. Both ends start out
    // valid, so the range begins as a complete one.
    auto range = std::make_shared<Range>(Range{clampDay(std::min(initialFrom, initialTo), first, last),
                                               clampDay(std::max(initialFrom, initialTo), first, last)});
    auto *hint = new QLabel(content);
    hint->setObjectName(QStringLiteral("dateRangePickerHint"));
    hint->setWordWrap(true);
    // Index 1 lies between the heading and the calendar. The cast relies on buildPicker giving the
    // content a QVBoxLayout.
    static_cast<QVBoxLayout *>(content->layout())->insertWidget(1, hint);
    // Redraws everything from the range. A null date clears the formats of all days, without which
    // the previous range would stay coloured. Both ends are included: 3 to 5 March colours three
    // days. While the end is missing no day is coloured, and the hint shows the start followed by
    // a prompt for the end.
    const auto paint = [calendar, hint, range] {
        calendar->setDateTextFormat(QDate(), QTextCharFormat());
        QTextCharFormat inRange;
        inRange.setBackground(calendar->palette().color(QPalette::Highlight).lighter(170));
        inRange.setForeground(calendar->palette().color(QPalette::Text));
        if (range->to.isValid())
            for (QDate d = range->from; d <= range->to; d = d.addDays(1)) calendar->setDateTextFormat(d, inRange);
        const QString pattern = QStringLiteral("dd/MM/yyyy");
        hint->setText(range->to.isValid()
                          ? range->from.toString(pattern) + QStringLiteral(" – ") + range->to.toString(pattern)
                          : range->from.toString(pattern) + QStringLiteral(" – ") +
                                localizedText(hint, texts::pickers::kPickEnd));
    };
    paint();
    // A valid end means the range is complete, so the click starts a new one and drops the old.
    // Otherwise the click sets the end: 10 March and then 7 March gives 7 to 10 March, and the
    // same day twice gives a range of one day.
    QObject::connect(calendar, &QCalendarWidget::clicked, content, [range, paint](QDate day) {
        if (range->to.isValid()) {
            *range = {day, QDate()};
        } else {
            range->to = day;
            if (range->to < range->from) std::swap(range->from, range->to);
        }
        paint();
    });
    // Saving after only the first click gives a range of one day, with the start used as the end
    // too. The list always holds two dates, start first, and the code after the wait reads them by
    // position.
    QObject::connect(parts.ok, &QPushButton::clicked, content, [content, range] {
        const QDate to = range->to.isValid() ? range->to : range->from;
        closeModal(content, QVariantList{range->from, to});
    });
    const QVariant result = co_await showDialog(context, content, pickerOptions());
    if (!result.isValid()) co_return std::nullopt;
    const QVariantList days = result.toList();
    co_return std::make_pair(days.at(0).toDate(), days.at(1).toDate());
}

} // namespace qev
