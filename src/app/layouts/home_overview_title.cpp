/*
 * Draws a bold heading over a smaller line with the dashboard's period and keeps both current. A
 * change of the range provider or of the locale refills only the period line, while retranslate()
 * refills both. Each refill that gets past the container check ends in textsChanged(), so a
 * listener can give the title new room. The colours come from outside through setForeground().
 */
#include "layouts/home_overview_title.h"

#include "core/providers/provider_container.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "localization/texts/layout_texts.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qev {

HomeOverviewTitle::HomeOverviewTitle(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container) {
    setObjectName(QStringLiteral("homeOverviewTitle"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and its twin below the subtitle keep the two lines centred vertically at any
    // height.
    layout->addStretch(1);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("homeOverviewHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont heading = m_heading->font();
    heading.setPixelSize(16);
    heading.setBold(true);
    m_heading->setFont(heading);
    layout->addWidget(m_heading);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("homeOverviewSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    QFont small = m_subtitle->font();
    small.setPixelSize(12);
    m_subtitle->setFont(small);
    layout->addWidget(m_subtitle);
    layout->addStretch(1);

    container.listen(overviewDateRangeProvider, this, [this] { updateSubtitle(); });
    // Called once both labels exist, since it writes to them.
    retranslate();
}

QString HomeOverviewTitle::headingText() const { return m_heading->text(); }

QString HomeOverviewTitle::subtitleText() const { return m_subtitle->text(); }

void HomeOverviewTitle::setForeground(const QColor &color) {
    m_foreground = color;
    applyColors();
}

void HomeOverviewTitle::applyColors() {
    // Until a valid colour is set, the labels keep their default style.
    if (!m_foreground.isValid()) return;
    QColor dimmed = m_foreground;
    // Scales the colour's own alpha, so an opaque colour drops to 0.72 and one at 0.5 to 0.36.
    dimmed.setAlphaF(m_foreground.alphaF() * 0.72);
    m_heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(m_foreground)));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(dimmed)));
}

void HomeOverviewTitle::retranslate() {
    m_heading->setText(localizedText(this, texts::layout::kOverview));
    // Runs after the heading is set, so its textsChanged() covers both texts.
    updateSubtitle();
}

void HomeOverviewTitle::changeEvent(QEvent *event) {
    // The period's dates follow the language's locale.
    if (event->type() == QEvent::LocaleChange) updateSubtitle();
    Refreshable<QWidget>::changeEvent(event);
}

void HomeOverviewTitle::updateSubtitle() {
    if (!m_container) return;
    const OverviewDateRange range = m_container->read(overviewDateRangeProvider)->state();
    m_subtitle->setText(overviewBarDateSubtitle(range, locale()));
    Q_EMIT textsChanged();
}

} // namespace qev
