#pragma once

#include "common_widgets/ui_refresh.h"

#include <QFrame>
#include <QList>

#include <functional>

class QCheckBox;
class QLabel;

namespace qev {

// The check list of the five back-office roles, always in the order 3, 8, 1, 4, 5, under the
// heading "Phân quyền" with its required mark. It keeps no selection of its own: it shows the set
// its owner gives it and reports each toggle, and the owner changes the set and shows it again.
// Ids outside the five get no row.
class StaffBoRoleCheckboxes : public Refreshable<QFrame> {
    Q_OBJECT
public:
    StaffBoRoleCheckboxes(std::function<void(qint64 roleId, bool ticked)> onRoleChanged, QWidget *parent = nullptr);

    void setSelectedRoleIds(const QList<qint64> &ids);
    QList<QCheckBox *> boxes() const { return m_boxes; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    std::function<void(qint64, bool)> m_onRoleChanged;
    QLabel *m_heading;
    QList<QCheckBox *> m_boxes;
    QList<QFrame *> m_dividers;
};

} // namespace qev
