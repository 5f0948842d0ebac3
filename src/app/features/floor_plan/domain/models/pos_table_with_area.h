#pragma once

#include "features/floor_plan/domain/models/pos_table.h"

#include <QString>

namespace qev {

// One table of the store together with its area, for flat table lists.
struct PosTableWithArea {
    PosTable table;
    QString areaId;
    QString areaName;
    qint64 areaPosition = 0;
    qint64 tablePosition = 0;
};

} // namespace qev
