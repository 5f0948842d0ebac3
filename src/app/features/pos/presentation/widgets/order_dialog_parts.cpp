#include "features/pos/presentation/widgets/order_dialog_parts.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/ui_refresh.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace qev {

namespace orderdialog {

namespace {

// The close icon, drawn in the theme's text colour of now.
class CloseButton : public Refreshable<QToolButton> {
public:
    explicit CloseButton(QWidget *parent) : Refreshable<QToolButton>(parent) { applyTheme(); }

protected:
    void applyTheme() override {
        setIcon(posIcon(PosIcon::close, ThemeGroupedX::theme(this).colors().textPrimary, 22));
    }
};

// A small icon in a colour of the theme of now.
class ThemedIconLabel : public Refreshable<QLabel> {
public:
    ThemedIconLabel(PosIcon icon, QColor AppColors::*color, int size, QWidget *parent)
        : Refreshable<QLabel>(parent), m_icon(icon), m_color(color), m_size(size) {
        applyTheme();
    }

protected:
    void applyTheme() override {
        setPixmap(posIcon(m_icon, ThemeGroupedX::theme(this).colors().*m_color, m_size).pixmap(m_size, m_size));
    }

private:
    PosIcon m_icon;
    QColor AppColors::*m_color;
    int m_size;
};

// A footer button in the colours of the theme of now: a dialog is built before it joins the
// window whose theme it shows.
class FooterButton : public Refreshable<QPushButton> {
public:
    FooterButton(const QString &text, QWidget *parent, bool primary, bool destructive)
        : Refreshable<QPushButton>(text, parent), m_primary(primary), m_destructive(destructive) {
        applyTheme();
    }

protected:
    void applyTheme() override {
        const AppColors c = ThemeGroupedX::theme(this).colors();
        if (m_primary) {
            setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                         " padding: 8px 18px; font-weight: 600; }"
                                         "QPushButton:disabled { background: %3; color: %4; }"
                                         "QPushButton:focus { border: 2px solid %5; }")
                              .arg(cssColor(c.primary), cssColor(c.onPrimary), cssColor(c.divider),
                                   cssColor(c.textDisabled), cssColor(c.primaryContainer)));
            return;
        }
        // Hovered or focused, a faint tint of the primary colour, under which its text stays readable.
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid"
                                     " transparent; border-radius: 8px; padding: 8px 14px; font-weight: 600; }"
                                     "QPushButton:hover, QPushButton:focus { background: %2; }"
                                     "QPushButton:disabled { color: %3; }")
                          .arg(cssColor(m_destructive ? c.error : c.primary),
                               cssColor(compositeColor(c.surface, themelerp::withOpacity(c.primary, 0.08))),
                               cssColor(c.textDisabled)));
    }

private:
    bool m_primary;
    bool m_destructive;
};

} // namespace

QToolButton *closeButton(QWidget *parent, const QString &name) {
    auto *button = new CloseButton(parent);
    button->setObjectName(name);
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

QLabel *iconLabel(PosIcon icon, QColor AppColors::*color, int size, QWidget *parent) {
    auto *label = new ThemedIconLabel(icon, color, size, parent);
    hideFromAccessibility(label); // beside the text it illustrates
    label->setFixedSize(size, size);
    return label;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent, bool primary, bool destructive) {
    auto *button = new FooterButton(text, parent, primary, destructive);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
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
