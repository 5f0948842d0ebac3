#pragma once

#include <QList>
#include <QString>

namespace qev {

// The records of the back office's discount catalog, as DiscountRemoteDataSource reads them.
// "discountType" is "PERCENT" (the value is a percentage) or "AMOUNT" (whole currency units);
// a discount the back office sends without a type reads as "PERCENT".

// One row of the discount list.
struct DiscountListRow {
    QString discountId; // never empty
    QString discountName;
    double value = 0;
    QString discountType;

    bool operator==(const DiscountListRow &) const = default;
};

// One discount as the edit screen loads it.
struct DiscountDetail {
    QString discountName;
    double value = 0;
    QString discountType;

    bool operator==(const DiscountDetail &) const = default;
};

// The first page of a discount search, and how many discounts the back office counts in all
// (rows it sent that could not be read still count).
struct DiscountSearchResult {
    QList<DiscountListRow> rows;
    qint64 total = 0;

    bool operator==(const DiscountSearchResult &) const = default;
};

} // namespace qev
