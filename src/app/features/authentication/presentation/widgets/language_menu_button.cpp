#include "features/authentication/presentation/widgets/language_menu_button.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/sign_in_icons.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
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

// A round badge with the language's code in capitals.
QIcon codeBadge(const QString &code, const QColor &fill, const QColor &text) {
    return paintedIcon(24, [code, fill, text](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(0, 0, 24, 24));
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(text);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, code.toUpper());
    });
}

} // namespace

LanguageMenuButton::LanguageMenuButton(ProviderContainer *container, QWidget *parent)
    : Refreshable<QToolButton>(parent), m_container(container) {
    setObjectName(QStringLiteral("loginLanguageMenu"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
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

void LanguageMenuButton::applyTheme() {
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
    const AppColors colors = AppThemeData(this).colors();
    const AppLocale current = currentLocale();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("loginLanguageMenuPopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AppLocale &locale : AppLocales::supportedLocales()) {
        QAction *action = menu->addAction(
            codeBadge(locale.languageCode(), colors.primaryContainer, colors.onPrimaryContainer),
            AppLocales::getLocaleName(locale));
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
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

} // namespace qev
