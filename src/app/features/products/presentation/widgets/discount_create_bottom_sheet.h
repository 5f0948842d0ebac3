#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qev {

class CatalogFormHeader;
class DiscountTypeSwitch;

// Opens the sheet for a new discount over `context`'s window. Completes with true once a
// discount was created, with none when the sheet was closed any other way.
QCoro::Task<std::optional<bool>> showDiscountCreateBottomSheet(QWidget *context);

// The sheet's content: "Cancel", the title and "Save" in a header row; the name; the value
// (starting at "0"); the type, a percentage at first. Save checks what was typed (see
// discountvalues::checkInput) and the session, then creates the discount; a failure keeps the
// sheet open with what was typed. While it saves, Cancel, Save and the type are disabled.
// Owned by the sheet that shows it.
class DiscountCreateSheetBody : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit DiscountCreateSheetBody(QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }

Q_SIGNALS:
    // After each Save that ended (refused, failed or done), for whoever waits on it.
    void submitEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> submit();
    // Whether a save that waited may go on, once its guard said the sheet exists: the sheet was not
    // closed meanwhile.
    bool stillShown();
    void setSaving(bool saving);

    bool m_saving = false;
    QPushButton *m_cancel;
    QPushButton *m_save;
    CatalogFormHeader *m_header;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_valueLabel;
    QLineEdit *m_value;
    DiscountTypeSwitch *m_type;
};

} // namespace qev
