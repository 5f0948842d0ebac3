#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

namespace qev {

// The sale screen's order menu ("Thao tác đơn"): a small pop-up list of the order's actions,
// "Hủy đơn" in the theme's error colour. It closes itself (and is deleted) on a choice, Escape
// or a click outside.
class OrderActionMenu : public QFrame {
    Q_OBJECT
public:
    // `entryHeight` 0 lets each entry take its natural height.
    OrderActionMenu(const QStringList &entries, const QColor &errorColor, std::function<void(QString)> onChosen,
                    QWidget *parent, int entryHeight = 0);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Opens the menu under `anchor`, right-aligned with it, with the focus on its first entry.
void showOrderActionMenu(QWidget *anchor, const QStringList &entries, std::function<void(QString)> onChosen,
                         int entryHeight = 0);

} // namespace qev
