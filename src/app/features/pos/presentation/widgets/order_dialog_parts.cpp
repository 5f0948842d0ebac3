#include "features/pos/presentation/widgets/order_dialog_parts.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace qev {

namespace orderdialog {

QToolButton *closeButton(QWidget *parent, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(posIcon(PosIcon::close, ThemeGroupedX::theme(parent).colors().textPrimary, 22));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Đóng"));
    button->setAccessibleName(QStringLiteral("Đóng"));
    return button;
}

QLabel *title(const QString &text, QWidget *parent, int pointSize) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;").arg(pointSize));
    return label;
}

QLabel *sectionTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    return label;
}

QLabel *iconLabel(PosIcon icon, const QColor &color, int size, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setPixmap(posIcon(icon, color, size).pixmap(size, size));
    hideFromAccessibility(label); // beside the text it illustrates
    label->setFixedSize(size, size);
    return label;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent, bool primary, bool destructive) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    const AppColors c = ThemeGroupedX::theme(parent).colors();
    if (primary) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                           " padding: 8px 18px; font-weight: 600; }"
                           "QPushButton:disabled { background: %3; color: %4; }"
                           "QPushButton:focus { border: 2px solid %5; }")
                .arg(cssColor(c.primary), cssColor(c.onPrimary), cssColor(c.divider), cssColor(c.textDisabled),
                     cssColor(c.primaryContainer)));
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid"
                                             " transparent; border-radius: 8px; padding: 8px 14px; font-weight: 600; }"
                                             "QPushButton:hover, QPushButton:focus { background: %2; }"
                                             "QPushButton:disabled { color: %3; }")
                                  .arg(cssColor(destructive ? c.error : c.primary), cssColor(c.surfaceVariant),
                                       cssColor(c.textDisabled)));
    }
    return button;
}

QString borderedStyle(const QString &selector, const QWidget *themed, int radius, const QString &padding) {
    const AppColors c = ThemeGroupedX::theme(themed).colors();
    return QStringLiteral("%1 { border: 1px solid %2; border-radius: %3px; padding: %4; background: %5; }"
                          "%1:hover, %1:focus { border: 2px solid %6; }")
        .arg(selector, cssColor(c.borderVariant), QString::number(radius), padding, cssColor(c.surface),
             cssColor(c.primary));
}

QCoro::Task<QVariant> show(QWidget *context, QWidget *content, int maxWidth, QWidget *focus) {
    DialogOptions options;
    options.maxWidth = maxWidth;
    options.widthFactor = 1;
    QCoro::Task<QVariant> shown = showDialog(context, content, options);
    if (focus) focus->setFocus(Qt::PopupFocusReason);
    const QVariant answer = co_await std::move(shown);
    co_return answer;
}

} // namespace orderdialog

} // namespace qev
