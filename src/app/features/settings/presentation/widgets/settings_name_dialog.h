#pragma once

#include "localization/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace qev {

// The one-field dialogs of the store setup editors and lists: a title, a focused name field with
// its hint and, for the edit dialogs, "Xóa" in red between "Hủy" / "Cancel" and "Lưu" / "Save".
// Enter in the field acts as "Lưu" / "Save". The table lists add an area choice over the field.
struct NameDialogOptions {
    LocalizedText title;
    LocalizedText hint;
    QString initialName = {};
    bool deletable = false;
    // Entries (id, name) of an area choice shown over the field, preset to `areaId` (else the
    // first entry); none: no choice.
    QList<std::pair<QString, QString>> areas = {};
    QString areaId = {};
    std::optional<LocalizedText> areaLabel = std::nullopt;
};

struct NameDialogAnswer {
    bool remove = false; // "Xóa": delete rather than save
    QString name;        // the field's text, trimmed
    QString areaId;      // the chosen area, when there is a choice
};

// None when cancelled or dismissed.
QCoro::Task<std::optional<NameDialogAnswer>> askForName(QWidget *context, NameDialogOptions options);

} // namespace qev
