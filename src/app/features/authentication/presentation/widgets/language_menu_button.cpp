#include "features/authentication/presentation/widgets/language_menu_button.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/sign_in_icons.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/authentication/presentation/controllers/app_language.h"
#include "localization/app_localizations.h"
#include "localization/localization_notifier.h"
#include "localization/texts/sign_in_texts.h"

#include <QMenu>
#include <QPainter>

namespace qev {

namespace {

constexpr int kChevronRoom = 26;

// The badges in the menu: room for the code at the body text's size, left of the name.
constexpr int kBadgeSize = 30;
constexpr int kBadgeInset = 8;

// The language menu. Each item's round badge with the language's code is painted here, at the
// size of body text: a menu draws item icons at the small icon size, where two capitals cannot
// be read.
class LanguageMenu : public QMenu {
public:
    struct Badge {
        QAction *action;
        QString code;
    };

    LanguageMenu(QWidget *parent, const QColor &fill, const QColor &text, int textPixels)
        : QMenu(parent), m_fill(fill), m_text(text), m_textPixels(textPixels) {
        // The items leave the room at their left to the badges, and are tall enough for them.
        setStyleSheet(QStringLiteral("QMenu::item { padding: 8px 16px 8px %1px; }"
                                     " QMenu::indicator { width: 0px; height: 0px; }")
                          .arg(kBadgeInset + kBadgeSize + 10));
    }

    void addBadge(QAction *action, const QString &code) { m_badges.append({action, code.toUpper()}); }

protected:
    void paintEvent(QPaintEvent *event) override {
        QMenu::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = this->font();
        font.setPixelSize(m_textPixels);
        font.setBold(true);
        p.setFont(font);
        for (const Badge &badge : std::as_const(m_badges)) {
            const QRect item = actionGeometry(badge.action);
            const QRectF circle(item.left() + kBadgeInset, item.center().y() + 0.5 - kBadgeSize / 2.0, kBadgeSize,
                                kBadgeSize);
            p.setPen(Qt::NoPen);
            p.setBrush(m_fill);
            p.drawEllipse(circle);
            p.setPen(m_text);
            p.drawText(circle, Qt::AlignCenter, badge.code);
        }
    }

private:
    QColor m_fill;
    QColor m_text;
    int m_textPixels;
    QList<Badge> m_badges;
};

} // namespace

LanguageMenuButton::LanguageMenuButton(ProviderContainer *container, QWidget *parent)
    : Refreshable<QToolButton>(parent), m_container(container) {
    setObjectName(QStringLiteral("loginLanguageMenu"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setOpensMenu(this);
    pressOnEnter(this);
    connect(this, &QToolButton::clicked, this, &LanguageMenuButton::showLanguageMenu);
    retranslate();
    applyTheme();
}

void LanguageMenuButton::retranslate() {
    setText(AppLocales::getLocaleName(currentLocale()));
    setToolTip(localizedText(this, texts::signin::kLanguage));
    // The button shows the language in force; a screen reader says what it chooses too.
    setAccessibleName(toolTip() + QStringLiteral(": ") + text());
    updateGeometry();
}

QWidget *LanguageMenuButton::themeContext() {
    const ThemeScope *page = ThemeScope::nearest(this);
    QWidget *outside = page ? page->root()->parentWidget() : nullptr;
    return outside ? outside : this;
}

void LanguageMenuButton::applyTheme() {
    // The pill sits on the page and takes its look; the menu it opens follows the window's theme.
    const AppColors colors = AppThemeData(this).colors();
    setIcon(signInIcon(SignInIcon::globe, colors.textSecondary, 18));
    setIconSize(QSize(18, 18));
    setStyleSheet(QStringLiteral("QToolButton#loginLanguageMenu { border: 1px solid %1; border-radius: 17px;"
                                 " padding: 6px %2px 6px 12px; color: %3; }"
                                 "QToolButton#loginLanguageMenu:hover { background-color: %4; }")
                      .arg(cssColor(colors.borderVariant))
                      .arg(kChevronRoom)
                      .arg(cssColor(colors.textPrimary), cssColor(colors.surfaceVariant)));
}

AppLocale LanguageMenuButton::currentLocale() const {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
    return localizations ? localizations->locale() : AppLocales::vietnamese();
}

QSize LanguageMenuButton::sizeHint() const {
    const QSize base = QToolButton::sizeHint();
    return {base.width(), qMax(base.height(), 34)};
}

void LanguageMenuButton::paintEvent(QPaintEvent *event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    const QRectF chevron(width() - kChevronRoom + 4, (height() - 16) / 2.0, 16, 16);
    paintSignInIcon(painter, SignInIcon::chevronDown, chevron, AppThemeData(this).colors().textSecondary);
}

void LanguageMenuButton::showLanguageMenu() {
    if (m_menu) return;
    // The menu belongs to the window's theme, not to the page's fixed look.
    QWidget *context = themeContext();
    const AppThemeData theme(context);
    const AppColors colors = theme.colors();
    const AppLocale current = currentLocale();
    auto *menu = new LanguageMenu(context, colors.primaryContainer, colors.onPrimaryContainer,
                                  int(theme.typo().bodyMedium.fontSize));
    menu->setObjectName(QStringLiteral("loginLanguageMenuPopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AppLocale &locale : AppLocales::supportedLocales()) {
        QAction *action = menu->addAction(AppLocales::getLocaleName(locale));
        menu->addBadge(action, locale.languageCode());
        action->setObjectName(QStringLiteral("language_") + locale.languageCode());
        action->setCheckable(true);
        action->setChecked(locale == current);
        if (locale == current) menu->setActiveAction(action);
        connect(action, &QAction::triggered, this, [this, locale] {
            if (!m_container) return;
            startDetached(changeAppLanguage(m_container->read(localizationNotifierProvider), locale),
                          QStringLiteral("Changing the language"));
        });
    }
    m_menu = menu;
    popupMenuFrom(this, menu, mapToGlobal(QPoint(0, height() + 4)));
}

} // namespace qev
