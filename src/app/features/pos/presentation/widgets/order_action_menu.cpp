#include "features/pos/presentation/widgets/order_action_menu.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

OrderActionMenu::OrderActionMenu(const QStringList &entries, const QColor &errorColor,
                                 std::function<void(QString)> onChosen, QWidget *parent, int entryHeight)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("orderActionMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    const AppColors c = ThemeGroupedX::theme(parent).colors();
    setStyleSheet(QStringLiteral("QFrame#orderActionMenu { background: %1; border: 1px solid %2;"
                                 " border-radius: 8px; }"
                                 "QPushButton { text-align: left; border: none; padding: 10px 18px;"
                                 " background: transparent; color: %3; }"
                                 "QPushButton:hover, QPushButton:focus { background: %4; }")
                      .arg(cssColor(c.surface), cssColor(c.borderVariant), cssColor(c.textPrimary),
                           cssColor(compositeColor(c.surface, themelerp::withOpacity(c.primary, 0.08)))));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    for (const QString &entry : entries) {
        auto *button = new QPushButton(entry, this);
        button->setObjectName(QStringLiteral("orderMenuEntry_") + entry);
        button->setMinimumWidth(180);
        if (entry == QStringLiteral("Hủy đơn"))
            button->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(errorColor)));
        connect(button, &QPushButton::clicked, this, [this, entry, onChosen] {
            close();
            onChosen(entry);
        });
        layout->addWidget(button);
    }
    if (entryHeight <= 0) return;
    // The app's style sheet sets a button's minimum height when it is polished: the entries take
    // their own height after that.
    ensurePolished();
    for (QPushButton *button : findChildren<QPushButton *>()) button->setFixedHeight(entryHeight);
}

void OrderActionMenu::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void showOrderActionMenu(QWidget *anchor, const QStringList &entries, std::function<void(QString)> onChosen,
                         int entryHeight) {
    const QColor error = ThemeGroupedX::theme(anchor).colors().error;
    auto *menu = new OrderActionMenu(entries, error, std::move(onChosen), anchor, entryHeight);
    menu->adjustSize();
    menu->move(anchor->mapToGlobal(QPoint(anchor->width() - menu->width(), anchor->height())));
    menu->show();
    if (auto *first = menu->findChild<QPushButton *>()) first->setFocus(Qt::PopupFocusReason);
}

} // namespace qev
