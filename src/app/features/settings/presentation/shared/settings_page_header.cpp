/*
 * Builds a back control and a title in one row and restyles that same row for mobile or wider
 * windows instead of keeping two layouts. The constructor creates the widgets first, then calls
 * follow, retranslate and applyTheme, which all work on them. Later resizes and shows go through
 * follow, and both the button and the back keys end in the same callback.
 */
#include "features/settings/presentation/shared/settings_page_header.h"

#include "common_widgets/back_keys.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "localization/texts/settings_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace qev {

namespace {
constexpr int kBarHeight = 48;
// On mobile the margins of 4 above and below bring this to 4 + 40 + 4 = 48, the bar height.
constexpr int kBackSize = 40;
} // namespace

SettingsPageHeader::SettingsPageHeader(QString title, std::function<void()> onBack, QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(std::move(title)), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("settingsPageHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("settingsBackButton"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(kBackSize, kBackSize);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a header without a callback ignores the press;
        // the back keys below check the same.
        if (m_onBack) m_onBack();
    });
    new BackKeys(this, [this] {
        if (m_onBack) m_onBack();
    });
    m_row->addWidget(m_back);
    m_titleLabel = new ElidedLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("settingsPageTitle"));
    m_row->addWidget(m_titleLabel, 1);
    // As wide as the back control, so a mobile title is centred over the whole bar.
    m_balance = new QWidget(this);
    m_balance->setFixedSize(kBackSize, 1);
    m_row->addWidget(m_balance);
    m_titleLabel->setText(m_title);
    // Forced, because m_mobile starts as false: in a wide window the form would seem unchanged and
    // the margins, font and hidden spacer would never be set.
    follow(true);
    retranslate();
    applyTheme();
}

void SettingsPageHeader::setTitle(const QString &title) {
    m_title = title;
    m_titleLabel->setText(title);
}

void SettingsPageHeader::follow(bool force) {
    const bool mobile = SettingsViewport::of(this) == SettingsDeviceType::mobile;
    if (!force && mobile == m_mobile) return;
    m_mobile = mobile;
    // Hidden on wider windows, where a layout gives a hidden widget no room and the title reaches
    // the right margin.
    m_balance->setVisible(mobile);
    m_titleLabel->setAlignment(mobile ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    QFont font = m_titleLabel->font();
    font.setPixelSize(mobile ? 17 : 24);
    font.setWeight(mobile ? QFont::DemiBold : QFont::Bold);
    m_titleLabel->setFont(font);
    m_row->setContentsMargins(mobile ? 4 : 12, mobile ? 4 : 20, mobile ? 4 : 16, mobile ? 4 : 8);
    setMinimumHeight(mobile ? kBarHeight : 0);
}

void SettingsPageHeader::retranslate() {
    const QString back = localizedText(this, texts::settings::kBack);
    // The button shows only an icon, so its name is given as tooltip and accessible name.
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
}

void SettingsPageHeader::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, colors.textPrimary, 22));
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    m_titleLabel->setPalette(palette);
}

bool SettingsPageHeader::event(QEvent *event) {
    // A resize restyles only when the form changes; a show always does.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow(event->type() == QEvent::Show);
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
