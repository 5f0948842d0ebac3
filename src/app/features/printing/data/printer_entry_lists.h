/*
 * Converts printer lists and a chosen printer between their records and the JSON kept through
 * PrinterPreferences. The readers accept the optional results of its JSON getters, so a missing or
 * unreadable value arrives as nullopt and becomes an empty list or no printer.
 */
#pragma once

#include "features/printing/data/models/printer_records.h"
#include "features/printing/data/printer_preferences.h"

#include <QJsonArray>
#include <QList>

#include <optional>

namespace qev {

// Stored printer lists: elements that are not objects are skipped, the rest read in order.
template<typename Entry>
QList<Entry> entriesFromJson(const std::optional<QJsonArray> &array) {
    QList<Entry> out;
    if (!array) return out;
    for (const QJsonValue &item : *array)
        if (item.isObject()) out << Entry::fromJson(item.toObject());
    return out;
}

template<typename Entry>
QJsonArray entriesToJson(const QList<Entry> &entries) {
    QJsonArray array;
    for (const Entry &entry : entries) array.append(entry.toJson());
    return array;
}

inline std::optional<PosInvoicePrinterSnapshot> chosenPrinterFromJson(const std::optional<QJsonObject> &json) {
    if (!json) return std::nullopt;
    return PosInvoicePrinterSnapshot::fromJson(*json);
}

// No snapshot removes the key.
inline QCoro::Task<void> saveChosenPrinter(PrinterPreferences &prefs, QString key,
                                           std::optional<PosInvoicePrinterSnapshot> snapshot) {
    // Naming the task lets the temporaries of this expression, such as the entry list, end before
    // the co_await below; GCC 12 would destroy them twice inside it.
    QCoro::Task<void> writing = snapshot ? prefs.write({{key, PrinterPreferences::jsonText(snapshot->toJson())}})
                                         : prefs.remove(key);
    co_await std::move(writing);
}

} // namespace qev
